// The "Splash" scene, the first of a run: it creates the long-lived objects (game data, audio,
// ad facade; see long_lived_objects.h) and moves on to "MainMenu" after 3 seconds.
#pragma once

namespace scenes {

inline constexpr const char* kSplashScene = "Splash";

void BuildSplashScene();

}  // namespace scenes
