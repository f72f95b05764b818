// Shared set-up for the ad tests: an engine on a simulated clock (1/64 s frames, so waits land on
// exact seconds), a temporary settings store, a null device, the local ad network (or a test's
// own service) stepped by its engine system, a controller, and a capture of every log line.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/controller/ad_constants.h"
#include "ads/controller/ad_controller.h"
#include "ads/controller/ads_ids.h"
#include "ads/controller/ads_manager_brikora.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/wall_clock.h"
#include "platform/local_ads/local_ad_network.h"
#include "platform/services/services.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "telemetry/analytics/halvex_remote_config.h"
#include "tests/save/log_capture.h"
#include "tests/storage/temp_dir.h"

namespace ads_test {

class AdsTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 64.f;
  eng::Engine engine;
  TempDir dir;
  eng::NullDevice* device = nullptr;
  eng::LocalAdNetwork* net = nullptr;
  AdController* ads = nullptr;
  AdsManager_Brikora* facade = nullptr;
  LogCapture log;

  void SetUp() override {
    eng::SetDataDir(dir.path());
    auto d = std::make_unique<eng::NullDevice>();
    device = d.get();
    eng::Services::SetDevice(std::move(d));
    engine.AddSystem(std::make_unique<eng::LocalAdNetworkSystem>());
    eng::WallClock::Set(1.8e9);
    // The controller drops plain lines; the tests read them all.
    eng::Log::SetVerbose(true);
    eng::Log::SetQuiet(true);
  }
  void TearDown() override { engine.Shutdown(); }

  // Installs the local network with `b`, makes the controller (configured by `setup` before it
  // wakes) and the facade, starts the controller and waits for the service to be initialised.
  void Start(eng::LocalAdBehaviour b = eng::LocalAdBehaviour::Defaults(),
             const std::function<void(AdController&)>& setup = {}, bool overlay = false) {
    auto n = std::make_unique<eng::LocalAdNetwork>(std::move(b), overlay);
    net = n.get();
    eng::Services::SetAdMediation(std::move(n));
    StartController(setup);
  }
  void StartController(const std::function<void(AdController&)>& setup = {}) {
    engine.BeginBuild();
    eng::GameObject* obj = eng::CreateGameObject("AdController");
    ads = obj->AddComponent<AdController>();
    if (setup) setup(*ads);
    facade = eng::CreateGameObject("AdsManager")->AddComponent<AdsManager_Brikora>();
    engine.EndBuild();
    ads->StartAdController();
    ASSERT_TRUE(RunUntil([&] { return ads->isSdkInitialized; }, 2.f));
  }

  void Frame() { engine.RunFrame(kDt); }
  void RunFor(float seconds) {
    for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) Frame();
  }
  bool RunUntil(const std::function<bool()>& pred, float limit) {
    for (int i = 0, n = int(limit / kDt + 0.5f); i < n; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  bool Logged(const std::string& line) const { return log.Has(eng::LogLevel::Log, line); }
  int CountLogged(const std::string& line) const {
    int n = 0;
    for (const auto& l : log.lines) n += l.second == line;
    return n;
  }
};

}  // namespace ads_test
