// AdSwitches: the run-wide ad switches that the device tier decides before the ad service starts
// (which formats may show, whether the device is low-end or ad-limited, the minimum gap between
// full-screen ads). AdConstants derives from it, so AdConstants::showBannerAd and the rest name
// these same fields. The values belong to the running engine (see run_field.h). Main thread only.
#pragma once
#include <cstdint>

#include "platform/core/run_field.h"

// The switches' values for one run (each engine starts with these).
struct AdSwitchValues {
  bool isLowEndDevice = false;
  bool limitAds = false;
  bool showBannerAd = true;
  bool showAdaptiveBannerAd = true;
  bool showNativeBannerAd = true;
  bool showStaticAd = true;
  bool showInterstitialAd = true;
  bool showRewardedAd = true;
  bool showRewardedInterstitialAd = true;
  bool showApplovinAppOpen = true;
  bool showAdmobAppOpen = true;
  int32_t adDelay = 1;  // seconds between full-screen ads (interstitial, app-open)
};

struct AdSwitches {
  template <auto M>
  using F = eng::RunField<M>;
  static inline F<&AdSwitchValues::isLowEndDevice> isLowEndDevice;
  static inline F<&AdSwitchValues::limitAds> limitAds;
  static inline F<&AdSwitchValues::showBannerAd> showBannerAd;
  static inline F<&AdSwitchValues::showAdaptiveBannerAd> showAdaptiveBannerAd;
  static inline F<&AdSwitchValues::showNativeBannerAd> showNativeBannerAd;
  static inline F<&AdSwitchValues::showStaticAd> showStaticAd;
  static inline F<&AdSwitchValues::showInterstitialAd> showInterstitialAd;
  static inline F<&AdSwitchValues::showRewardedAd> showRewardedAd;
  static inline F<&AdSwitchValues::showRewardedInterstitialAd> showRewardedInterstitialAd;
  static inline F<&AdSwitchValues::showApplovinAppOpen> showApplovinAppOpen;
  static inline F<&AdSwitchValues::showAdmobAppOpen> showAdmobAppOpen;
  static inline F<&AdSwitchValues::adDelay> adDelay;  // seconds between full-screen ads

  // Back to the values a run starts with.
  static void ResetSwitches() { eng::Engine::CurrentRunStateOrDetached<AdSwitchValues>() = AdSwitchValues{}; }
};
