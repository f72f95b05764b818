// AdsIds: the ad unit identifiers and the service's account key, settings of the build (CMake
// cache entries BRIKORA_AD_UNIT_* and BRIKORA_AD_SDK_KEY). An empty identifier switches its
// format off. Tests may swap the set through Units(); the set in use belongs to the running
// engine, so a new engine starts with the build's.
#pragma once
#include <string>

class AdsIds {
 public:
  struct Set {
    std::string interstitial, rewarded, banner, mrec, appOpen, sdkKey;
  };
  static Set& Units();  // the identifiers in use
  static Set Build();   // the identifiers the build was made with
  static void ResetToBuild() { Units() = Build(); }

  static std::string InterstitialAdUnitId() { return Units().interstitial; }
  static std::string RewardedAdUnitId() { return Units().rewarded; }
  static std::string BannerAdUnitId() { return Units().banner; }
  static std::string MRECBannerAdUnitId() { return Units().mrec; }
  static std::string AppOpenAdUnitId_MAX() { return Units().appOpen; }
  static std::string SDKKey() { return Units().sdkKey; }
};
