// Shared set-up for the telemetry tests: an engine, null services that a test can script (and
// read back), a temporary data folder for the settings store, a log capture, and the global
// state these components touch (remote values, log level) put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/services/services.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "telemetry/analytics/halvex_analysis_manager.h"
#include "telemetry/analytics/halvex_remote_config.h"
#include "tests/save/log_capture.h"
#include "tests/storage/temp_dir.h"

namespace telemetry_test {

class TelemetryTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  TempDir dir;
  eng::NullAnalytics* analytics = nullptr;
  eng::NullRemoteConfig* remote = nullptr;
  eng::NullDevice* device = nullptr;

  void SetUp() override {
    eng::SetDataDir(dir.path());
    auto a = std::make_unique<eng::NullAnalytics>();
    analytics = a.get();
    eng::Services::SetAnalytics(std::move(a));
    auto r = std::make_unique<eng::NullRemoteConfig>();
    remote = r.get();
    eng::Services::SetRemoteConfig(std::move(r));
    auto d = std::make_unique<eng::NullDevice>();
    device = d.get();
    eng::Services::SetDevice(std::move(d));
  }
  void TearDown() override { engine.Shutdown(); }

  void Frame(float dt = 1.f / 60.f) { engine.RunFrame(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Builds objects with their fields set before they wake, as a scene does.
  void Build(const std::function<void()>& fn) {
    engine.BeginBuild();
    fn();
    engine.EndBuild();
  }
  // A manager on its own object, configured by `setup` before it wakes.
  HalvexAnalysisManager* MakeManager(const std::function<void(HalvexAnalysisManager&)>& setup = {}) {
    HalvexAnalysisManager* m = nullptr;
    Build([&] {
      m = eng::CreateGameObject("Analytics")->AddComponent<HalvexAnalysisManager>();
      if (setup) setup(*m);
    });
    return m;
  }
  // Serves these values (key → text) on the next fetch.
  void ServeRemote(const eng::RemoteValues& values) {
    remote->serveFetched = true;
    remote->fetched = values;
  }
  static eng::RemoteValues Values(std::initializer_list<std::pair<const char*, const char*>> kv) {
    eng::RemoteValues out;
    for (auto& [k, v] : kv) out[k] = eng::RemoteValue(v);
    return out;
  }
};

}  // namespace telemetry_test
