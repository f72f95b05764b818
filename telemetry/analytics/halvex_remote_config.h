// HalvexRemoteConfig: the remote values the game reads, with the built-in defaults that hold
// until a fetch succeeds. The analytics manager fetches and activates; FetchRemoteVariables then
// refreshes these values from the service and applies the device logging switch. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/run_field.h"

class HalvexRemoteConfig {
 public:
  HalvexRemoteConfig() = delete;

  // Remote key → field, type, default (read in this order when refreshed).
  // "Ad_AllScreen"                → Ad_AllScreen     bool  false: extra interstitials on selection screens
  // "Delvic2_60s_Street_Varnholt" → timerAD          int32 60 s:  free-reward offer countdown
  // "Use_AppOpen_Ad"              → Use_AppOpen_Ad   bool  true:  app-open ads on or off
  // "Rate_us_popup"               → Rate_us_popup    int32 60 s:  interval of the rate prompt
  // "adDelayTime_sdk"             → adDelayTime_sdk  int32 10 s:  interstitial and app-open capping
  // "deviceIds"                   → deviceIds        list  empty: devices that get full logging
  struct Defaults {
    static constexpr bool Ad_AllScreen = false;
    static constexpr int32_t timerAD = 60;
    static constexpr bool Use_AppOpen_Ad = true;
    static constexpr int32_t Rate_us_popup = 60;
    static constexpr int32_t adDelayTime_sdk = 10;
  };
  // The times a fetched value may hold; outside them the default is used, with a warning.
  struct Limits {
    static constexpr int32_t kMinOfferSeconds = 5;   // free-reward offer countdown
    static constexpr int32_t kMinPromptSeconds = 5;  // rate prompt interval
    static constexpr int32_t kMaxSeconds = 86400;    // any of the three times, a day
  };
  // The run's values (each engine starts from the defaults; see run_field.h).
  struct Values {
    bool Ad_AllScreen = Defaults::Ad_AllScreen;
    int32_t timerAD = Defaults::timerAD;
    bool Use_AppOpen_Ad = Defaults::Use_AppOpen_Ad;
    int32_t Rate_us_popup = Defaults::Rate_us_popup;
    int32_t adDelayTime_sdk = Defaults::adDelayTime_sdk;
    std::vector<std::string> deviceIds{};
  };
  static inline eng::RunField<&Values::Ad_AllScreen> Ad_AllScreen;
  static inline eng::RunField<&Values::timerAD> timerAD;
  static inline eng::RunField<&Values::Use_AppOpen_Ad> Use_AppOpen_Ad;
  static inline eng::RunField<&Values::Rate_us_popup> Rate_us_popup;
  static inline eng::RunField<&Values::adDelayTime_sdk> adDelayTime_sdk;
  static inline eng::RunField<&Values::deviceIds> deviceIds;

  // Reads the six values from the active remote values (each keeps its current value when the
  // service lacks it or holds a value of the wrong form; a time outside Limits takes its
  // default), then SetLogStatus().
  static void FetchRemoteVariables();
  // Full logging when this install's identifier is listed in deviceIds, warnings only otherwise.
  static void SetLogStatus();

  // Back to the built-in defaults (a new engine starts with them already).
  static void ResetToDefaults();
};
