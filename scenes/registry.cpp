// Scene registry: the build order of the game's scenes.
#include "scenes/scenes.h"

#include "platform/core/scene.h"
#include "scenes/showcase/showcase.h"
#include "scenes/uishowcase/uishowcase.h"

void RegisterAllScenes() {
  // An empty scene, handy for tools and tests that build their own objects.
  eng::SceneManager::Register("Empty", [] {});
  showcase::RegisterShowcaseScene();
  uishowcase::RegisterUIShowcaseScene();
}

std::string DefaultSceneName() {
  if (eng::SceneManager::Exists("Showcase")) return "Showcase";
  return "Empty";
}
