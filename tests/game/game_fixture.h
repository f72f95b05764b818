// Shared set-up for the game-scene tests: an engine with scene loading and tweens, helpers to
// build objects with their fields set before they wake, a counting ad controller, and clocks.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/controller/ad_controller.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "platform/ui/graphic.h"
#include "platform/ui/tween_system.h"
#include "scenes/game/game_scene.h"
#include "telemetry/analytics/halvex_remote_config.h"
#include "tests/storage/temp_dir.h"

namespace game_test {

class SceneTickSystem : public eng::EngineSystem {
 public:
  void PreUpdate() override { eng::SceneManager::Tick(); }
};

// Counts what the facade forwards; a rewarded video is "ready" when told so and pays at once.
// It takes the controller's place even where the scene already made the real one.
class CountingAdController : public AdController {
 public:
  void Awake() override { instance = this; }
  int interstitials = 0;
  int rewardedShown = 0;
  int mrecHides = 0;
  bool rewardedReady = false;
  bool payReward = true;
  void ShowAd(AdType type, const std::string&, std::function<void()>) override {
    if (type == INTERSTITIAL) ++interstitials;
  }
  void HideBannerAd(BannerAdTypes type) override {
    if (type == NATIVE) ++mrecHides;
  }
  void ShowRewardedAd(std::function<void()> action, const std::string&) override {
    ++rewardedShown;
    if (payReward && action) action();
  }
  bool IsRewardedAdAvailable() override { return rewardedReady; }
};

class GameTest : public ::testing::Test {
 protected:
  eng::Engine engine;

  void SetUp() override {
    engine.AddSystem(std::make_unique<SceneTickSystem>());
    engine.AddSystem(std::make_unique<eng::TweenSystem>());
  }
  void TearDown() override {
    engine.Shutdown();
  }

  static constexpr float kDt = 1.f / 60.f;
  void Frame(float dt = kDt) { engine.RunFrame(dt); }
  // Runs frames for `seconds` of real time.
  void RunFor(float seconds, float dt = kDt) {
    int n = int(seconds / dt + 0.5f);
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Runs frames until pred holds (checked after each frame) or `limit` real seconds pass;
  // returns the real time it took, or a negative value when it never held.
  float RunUntil(const std::function<bool()>& pred, float limit, float dt = kDt) {
    double start = engine.unscaledTime();
    while (engine.unscaledTime() - start < limit) {
      Frame(dt);
      if (pred()) return float(engine.unscaledTime() - start);
    }
    return -1.f;
  }
  // Builds objects with their components' fields set before Awake/OnEnable, as a scene does.
  void Build(const std::function<void()>& fn) {
    engine.BeginBuild();
    fn();
    engine.EndBuild();
  }
  static eng::GameObject* Obj(const std::string& name, eng::GameObject* parent = nullptr, bool active = true) {
    eng::GameObject* g = eng::CreateGameObject(name, parent ? &parent->transform() : nullptr);
    g->SetActive(active);
    return g;
  }
  // A hidden panel whose first child carries a text.
  static eng::GameObject* TextPanel(const std::string& name, eng::Text** text = nullptr) {
    eng::GameObject* p = Obj(name, nullptr, false);
    eng::Text* t = Obj(name + " Text", p)->AddComponent<eng::Text>();
    if (text) *text = t;
    return p;
  }
};

// The assembled game scene's systems (physics included) over a data folder of the test's own,
// with fresh settings; the scene itself is loaded by the test.
class GameSceneFixture : public GameTest {
 protected:
  TempDir dir;

  void SetUp() override {
    eng::SetDataDir(dir.path());
    GameTest::SetUp();
    engine.AddSystem(std::make_unique<eng::PhysicsSystem>());
    RegisterGameScenes();
  }
};

}  // namespace game_test
