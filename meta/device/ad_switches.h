// AdSwitches: the run-wide ad switches that the device tier decides before the ad service starts
// (which formats may show, whether the device is low-end or ad-limited, the minimum gap between
// full-screen ads). AdConstants derives from it, so AdConstants::showBannerAd and the rest name
// these same fields. Main thread only.
#pragma once
#include <cstdint>

struct AdSwitches {
  static inline bool isLowEndDevice = false;
  static inline bool limitAds = false;
  static inline bool showBannerAd = true;
  static inline bool showAdaptiveBannerAd = true;
  static inline bool showNativeBannerAd = true;
  static inline bool showStaticAd = true;
  static inline bool showInterstitialAd = true;
  static inline bool showRewardedAd = true;
  static inline bool showRewardedInterstitialAd = true;
  static inline bool showApplovinAppOpen = true;
  static inline bool showAdmobAppOpen = true;
  static inline int32_t adDelay = 1;  // seconds between full-screen ads (interstitial, app-open)

  // The values the class starts with (tests; a new run starts with them anyway).
  static void ResetSwitches() {
    isLowEndDevice = limitAds = false;
    showBannerAd = showAdaptiveBannerAd = showNativeBannerAd = showStaticAd = true;
    showInterstitialAd = showRewardedAd = showRewardedInterstitialAd = true;
    showApplovinAppOpen = showAdmobAppOpen = true;
    adDelay = 1;
  }
};
