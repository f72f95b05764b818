// AdConstants: the switches, delays and flags that decide whether an ad may load or show, the
// stored keys behind them ("ADS_KEY", "RATE_KEY", "CP_Menu", "GameSession", "AppOpenSplash") and
// the small helpers the ad code and the game share (internet status, installed-package test,
// log colouring). The device tier step overwrites the switches and adDelay before ads start.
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

  static inline States currentState = OnGameOver;
  static inline std::string packageName = "com.halvex.skyislands";  // another app of ours (cross-promotion)
  static inline bool shouldShowRateMenu = false;
  static inline bool isfirstTime = false;
  static inline bool isAdmobSDKInitilized = false;
  // isLowEndDevice, limitAds, the show… switches and adDelay come from AdSwitches.
  static inline int32_t AdDelayReward = 2;   // seconds: rewarded availability
  static inline bool sawRewarded = false;    // the service reported the reward of the current video
  static inline bool resumeFromAds = false;  // an interstitial or rewarded video is in front
  static inline bool appOpenInFront = false; // an app-open ad is in front (shown until closed or failed)
  static inline bool IsAdWasShowing = false; // the next app-open request consumes it instead of showing
  static inline bool isUiOverNgui = false;
  static inline bool showAppOpenAfterAd = false;
  static inline int32_t firstAppOpenSession = 2;

  // Back to the values above (tests; a new run of the app starts with them).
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
