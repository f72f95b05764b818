// HalvexRemoteConfig: refreshing the static values and the device logging switch.
#include "telemetry/analytics/halvex_remote_config.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/services/services.h"
#include "telemetry/analytics/halvex_analysis_manager.h"

namespace {
// A time in seconds read from the service, or `fallback` with a warning when it lies outside
// [lo, hi]: a countdown of 0 s would reopen its panel on the frame after every close.
int32_t FetchSeconds(const char* key, int32_t current, int32_t fallback, int32_t lo, int32_t hi) {
  const int32_t v = HalvexAnalysisManager::FetchValue<int32_t>(key, current);
  if (v >= lo && v <= hi) return v;
  eng::Log::Warning(std::string("Remote Config key '") + key + "' holds " + std::to_string(v) + " s, outside " +
                    std::to_string(lo) + ".." + std::to_string(hi) + " s; the default " + std::to_string(fallback) +
                    " s is used");
  return fallback;
}
}  // namespace

void HalvexRemoteConfig::FetchRemoteVariables() {
  using M = HalvexAnalysisManager;
  Ad_AllScreen = M::FetchValue<bool>("Ad_AllScreen", Ad_AllScreen);
  timerAD = FetchSeconds("Delvic2_60s_Street_Varnholt", timerAD, Defaults::timerAD, Limits::kMinOfferSeconds,
                         Limits::kMaxSeconds);
  Use_AppOpen_Ad = M::FetchValue<bool>("Use_AppOpen_Ad", Use_AppOpen_Ad);
  Rate_us_popup = FetchSeconds("Rate_us_popup", Rate_us_popup, Defaults::Rate_us_popup, Limits::kMinPromptSeconds,
                               Limits::kMaxSeconds);
  adDelayTime_sdk = FetchSeconds("adDelayTime_sdk", adDelayTime_sdk, Defaults::adDelayTime_sdk, 0, Limits::kMaxSeconds);
  deviceIds = M::FetchValue<std::vector<std::string>>("deviceIds", deviceIds);
  SetLogStatus();
}

void HalvexRemoteConfig::SetLogStatus() {
  const std::string id = eng::Services::Device().UniqueId();
  const bool found = std::find(deviceIds.begin(), deviceIds.end(), id) != deviceIds.end();
  if (found) {
    eng::Log::SetMinimumLevel(eng::LogLevel::Log);
    eng::Log::Info("Id Found Enabling All logs.");
  } else {
    eng::Log::Info("Id not Found Disable All logs.");
    eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  }
}

void HalvexRemoteConfig::ResetToDefaults() { eng::Engine::CurrentRunStateOrDetached<Values>() = Values{}; }
