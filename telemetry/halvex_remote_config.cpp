// HalvexRemoteConfig: refreshing the static values and the device logging switch.
#include "telemetry/halvex_remote_config.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/services/services.h"
#include "telemetry/halvex_analysis_manager.h"

// Refreshes the static values from the analytics manager, passing each current value as its own
// fallback, and sets the log level from the result. SetLogStatus must run after deviceIds is read,
// since it searches that list for this device's identifier.
void HalvexRemoteConfig::FetchRemoteVariables() {
  using M = HalvexAnalysisManager;
  Ad_AllScreen = M::FetchValue<bool>("Ad_AllScreen", Ad_AllScreen);
  timerAD = M::FetchValue<int32_t>("Delvic2_60s_Street_Varnholt", timerAD);
  Use_AppOpen_Ad = M::FetchValue<bool>("Use_AppOpen_Ad", Use_AppOpen_Ad);
  Rate_us_popup = M::FetchValue<int32_t>("Rate_us_popup", Rate_us_popup);
  adDelayTime_sdk = M::FetchValue<int32_t>("adDelayTime_sdk", adDelayTime_sdk);
  deviceIds = M::FetchValue<std::vector<std::string>>("deviceIds", deviceIds);
  SetLogStatus();
}

void HalvexRemoteConfig::SetLogStatus() {
  const std::string id = eng::Services::Device().UniqueId();
  const bool found = std::find(deviceIds.begin(), deviceIds.end(), id) != deviceIds.end();
  if (found) {
    // The level drops before the message is logged, so the line passes even if an earlier call had
    // left the level at Warning.
    eng::Log::SetMinimumLevel(eng::LogLevel::Log);
    eng::Log::Info("Id Found Enabling All logs.");
  } else {
    // Logged before the level rises, because Warning would filter this Info line out.
    eng::Log::Info("Id not Found Disable All logs.");
    eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  }
}

// Leaves the log level as the last SetLogStatus() set it.
void HalvexRemoteConfig::ResetToDefaults() {
  Ad_AllScreen = Defaults::Ad_AllScreen;
  timerAD = Defaults::timerAD;
  Use_AppOpen_Ad = Defaults::Use_AppOpen_Ad;
  Rate_us_popup = Defaults::Rate_us_popup;
  adDelayTime_sdk = Defaults::adDelayTime_sdk;
  deviceIds.clear();
}
