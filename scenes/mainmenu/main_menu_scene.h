// The "MainMenu" scene: coin counter and coins-for-a-video, the profile card (avatar and name),
// play, settings with the music slider, exit confirmation, links, the daily reward calendar and
// the first-run flag, name and avatar panels, all wired to MainMenu and DailyReward.
#pragma once

namespace scenes {

inline constexpr const char* kMainMenuScene = "MainMenu";
// The scene the main menu's play control leads to.
inline constexpr const char* kToolSelectionScene = "ToolSelection";

void BuildMainMenuScene();

}  // namespace scenes
