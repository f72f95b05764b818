// The two screens between the main menu and the game: the tool shop "ToolSelection" (the five
// tools turning on a stand, with buy, video unlock and select) and the selection screen
// "CharacterSelection" (four panels stepped through, the last one loading "Game").
#pragma once

namespace scenes {

inline constexpr const char* kToolShopScene = "ToolSelection";
inline constexpr const char* kCharacterSelectionScene = "CharacterSelection";

void BuildToolSelectionScene();
void BuildCharacterSelectionScene();

}  // namespace scenes
