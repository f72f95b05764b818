// Scene registry: the build order of the game's scenes.
#include "scenes/registry/scenes.h"

#include "platform/core/scene.h"
#include "scenes/adstest/ads_test_scene.h"
#include "scenes/game/game_scene.h"
#include "scenes/mainmenu/main_menu_scene.h"
#include "scenes/shop/shop_scenes.h"
#include "scenes/portaldemo/portal_demo_scene.h"
#include "scenes/showcase/showcase.h"
#include "scenes/splash/splash_scene.h"
#include "scenes/uishowcase/uishowcase.h"
#include "scenes/world/world_scene.h"

void RegisterAllScenes() {
  // The game's own scenes in the order a player meets them, then the engine's showcases and
  // viewers. RegisterGameScenes adds "Game" (and names "MainMenu" again, keeping its place).
  eng::SceneManager::Register(scenes::kSplashScene, scenes::BuildSplashScene);
  eng::SceneManager::Register(scenes::kMainMenuScene, scenes::BuildMainMenuScene);
  eng::SceneManager::Register(scenes::kToolShopScene, scenes::BuildToolSelectionScene);
  eng::SceneManager::Register(scenes::kCharacterSelectionScene, scenes::BuildCharacterSelectionScene);
  RegisterGameScenes();
  portaldemo::RegisterPortalDemoScene();
  showcase::RegisterShowcaseScene();
  uishowcase::RegisterUIShowcaseScene();
  worldscene::RegisterWorldViewerScene();
  scenes::RegisterAdsTestScene();
  // An empty scene, handy for tools and tests that build their own objects.
  eng::SceneManager::Register("Empty", [] {});
}

std::string DefaultSceneName() {
  if (eng::SceneManager::Exists("Splash")) return "Splash";
  if (eng::SceneManager::Exists("Showcase")) return "Showcase";
  return "Empty";
}
