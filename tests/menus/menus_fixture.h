// Shared set-up for the menu tests: the real scenes in a temporary data folder, a counting ad
// controller that outlives scene changes, presses by object name and a settable wall clock.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "ads/controller/ads_manager_brikora.h"
#include "platform/core/object.h"
#include "platform/core/wall_clock.h"
#include "platform/physics/physics.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "platform/ui/selectable.h"
#include "scenes/mainmenu/loading_panel.h"
#include "scenes/registry/scenes.h"
#include "tests/game/game_fixture.h"
#include "tests/storage/temp_dir.h"

namespace menus_test {

// 2027-01-05T10:00:00Z: a whole second, so a claim's stored time equals the clock.
inline constexpr double kMonday = 1799143200.0;

class MenuTest : public game_test::GameTest {
 protected:
  TempDir dir;
  game_test::CountingAdController* ads = nullptr;

  void SetUp() override {
    eng::SetDataDir(dir.path());
    GameTest::SetUp();
    engine.AddSystem(std::make_unique<eng::PhysicsSystem>());
    RegisterAllScenes();
    engine.SetWallClock(kMonday);
  }

  // An ad controller with the facade, kept across scene changes; rewarded videos are ready.
  void WithAds() {
    eng::GameObject* g = eng::CreateGameObject("Ads");
    ads = g->AddComponent<game_test::CountingAdController>();
    ads->rewardedReady = true;
    g->AddComponent<AdsManager_Brikora>();
    eng::DontDestroyOnLoad(g);
  }
  void Load(const std::string& scene) {
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow(scene));
    Frame();
  }
  std::string Scene() const { return eng::SceneManager::ActiveSceneName(); }
  static eng::GameObject* Shown(const std::string& name) {
    eng::GameObject* g = eng::Find(name);
    return g && g->activeInHierarchy() ? g : nullptr;
  }
  // Presses a showing button by its object's name, as a tap would.
  static bool Press(const std::string& name) {
    eng::GameObject* g = Shown(name);
    eng::Button* b = g ? g->GetComponent<eng::Button>() : nullptr;
    if (!b) return false;
    b->Press();
    return true;
  }
  // Lets a fake loading overlay (pause and fill) run to its end.
  void RunOverlay() { RunFor(scenes::kLoadingPauseSeconds + scenes::kLoadingFillSeconds + 0.2f); }
  // Moves the wall clock to `seconds` after kMonday.
  void ClockAt(double seconds) { engine.SetWallClock(kMonday + seconds); }
};

}  // namespace menus_test
