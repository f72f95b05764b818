// A minimal "MainMenu": the title, the coin count and a play control that leads to "Game"
// through its loading panel. The menus of the full game replace it.
#pragma once

namespace scenes {

inline constexpr const char* kMainMenuScene = "MainMenu";

void BuildMainMenuScene();

}  // namespace scenes
