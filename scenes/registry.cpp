// Scene registry: the build order of the game's scenes.
#include "scenes/scenes.h"

#include "platform/core/scene.h"
#include "scenes/game/game_scene.h"
#include "scenes/showcase/showcase.h"
#include "scenes/uishowcase/uishowcase.h"
#include "scenes/world/world_scene.h"

void RegisterAllScenes() {
  // The game's own scenes first ("MainMenu", "Game"), then the engine's showcases and viewers.
  RegisterGameScenes();
  showcase::RegisterShowcaseScene();
  uishowcase::RegisterUIShowcaseScene();
  worldscene::RegisterWorldViewerScene();
  // An empty scene, handy for tools and tests that build their own objects.
  eng::SceneManager::Register("Empty", [] {});
}

std::string DefaultSceneName() {
  if (eng::SceneManager::Exists("MainMenu")) return "MainMenu";
  if (eng::SceneManager::Exists("Showcase")) return "Showcase";
  return "Empty";
}
