// The game scene "Game": the player rig with its held tools, the voxel world, the animals near
// the start, the managers and the HUD, wired together. RegisterGameScenes also registers the
// minimal "MainMenu" that leads to it.
#pragma once

namespace scenes {

inline constexpr const char* kGameScene = "Game";
// The layer the animals are on (named "Animal"); the action ray looks for it.
inline constexpr int kAnimalLayer = 9;

void BuildGameScene();

}  // namespace scenes

// Registers "MainMenu" and "Game" with eng::SceneManager.
void RegisterGameScenes();
