// Every scene of the game, registered in build order.
#pragma once
#include <string>

// Registers every scene with eng::SceneManager (idempotent).
void RegisterAllScenes();
// The scene `brikora` starts in when no --scene is given.
std::string DefaultSceneName();
