// HalvexRemoteConfig: the remote values the game reads, with the built-in defaults that hold
// until a fetch succeeds. Fetching replaces them (the analytics manager drives it); until then
// every reader sees the defaults below. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
  static inline bool Ad_AllScreen = false;
  static inline int32_t timerAD = 60;
  static inline bool Use_AppOpen_Ad = true;
  static inline int32_t Rate_us_popup = 60;
  static inline int32_t adDelayTime_sdk = 10;
  static inline std::vector<std::string> deviceIds{};

  // Back to the built-in defaults (tests; a fresh start of the game has them already).
  static void ResetToDefaults();
};
