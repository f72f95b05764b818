// AdConstants: the switches, delays and flags that decide whether an ad may load or show, the
// stored keys behind them ("ADS_KEY", "RATE_KEY", "CP_Menu", "GameSession", "AppOpenSplash") and
// the small helpers the ad code and the game share (internet status, installed-package test,
// log colouring). The device tier step overwrites the switches and adDelay before ads start.
// Every field's value belongs to the running engine (see run_field.h).
#pragma once
#include <cstdint>
#include <string>

#include "meta/device/ad_switches.h"

class AdConstants : public AdSwitches {
 public:
  enum States : int32_t {
    OnGameOver = 0,
    OnPlaying = 1,
    OnBecomeActive = 2,
    OnPause = 3,
    OnMainMenu = 4,
    OnMoreGames = 5,
    OnHalfSummaryMenu = 6,
    Default = 7,
    OnRewarded = 8,
    OnRewardedInterstitial = 9,
  };
  enum RewardedAdsShowState : int32_t { None = 0, Rewarded = 1, RewardedInterstitial = 2 };

  // The run's values of the fields below (each engine starts with these).
  struct Values {
    States currentState = OnGameOver;
    std::string packageName = "com.halvex.skyislands";  // another app of ours (cross-promotion)
    bool shouldShowRateMenu = false;
    bool isfirstTime = false;
    bool isAdmobSDKInitilized = false;
    int32_t AdDelayReward = 2;   // seconds: rewarded availability
    bool sawRewarded = false;    // the service reported the reward of the current video
    bool resumeFromAds = false;  // an interstitial or rewarded video is in front
    bool appOpenInFront = false; // an app-open ad is in front (shown until closed or failed)
    bool IsAdWasShowing = false; // the next app-open request consumes it instead of showing
    bool isUiOverNgui = false;
    bool showAppOpenAfterAd = false;
    int32_t firstAppOpenSession = 2;
  };
  static inline F<&Values::currentState> currentState;
  static inline F<&Values::packageName> packageName;
  static inline F<&Values::shouldShowRateMenu> shouldShowRateMenu;
  static inline F<&Values::isfirstTime> isfirstTime;
  static inline F<&Values::isAdmobSDKInitilized> isAdmobSDKInitilized;
  // isLowEndDevice, limitAds, the show… switches and adDelay come from AdSwitches.
  static inline F<&Values::AdDelayReward> AdDelayReward;
  static inline F<&Values::sawRewarded> sawRewarded;
  static inline F<&Values::resumeFromAds> resumeFromAds;
  static inline F<&Values::appOpenInFront> appOpenInFront;
  static inline F<&Values::IsAdWasShowing> IsAdWasShowing;
  static inline F<&Values::isUiOverNgui> isUiOverNgui;
  static inline F<&Values::showAppOpenAfterAd> showAppOpenAfterAd;
  static inline F<&Values::firstAppOpenSession> firstAppOpenSession;

  // Back to the values above (a new engine starts with them anyway).
  static void ResetToDefaults();

  static bool shouldDisplayAds();  // "ADS_KEY" (default 1) = 1
  static void disableAds();        // "ADS_KEY" = 0, saved; hides the banner
  static void EnableAds();
  static bool shouldDisplayRateMenu();  // "RATE_KEY" (default 1) = 1
  static void userHasRatedApp();
  static bool shouldDisplayCPMenu();  // "CP_Menu" (default 1) = 1
  static void CountGameSession();
  static int32_t getGameSession();
  static bool CanShowFirstAppOpen();
  static bool GetInternetStatus();
  static bool isInternetReachable();
  static bool checkPackageAppIsPresent(const std::string& package);
  static bool IsCurrentPackageAvailable(const std::string& packageName);
  static std::string Colorize(const std::string& text, const std::string& color, bool bold);
  // The engine manages its memory itself; nothing to collect.
  static void EnableGC() {}
};
