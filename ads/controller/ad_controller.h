// AdController: the one component that talks to the ad mediation service. It starts the service
// once the analytics start-up has finished (StartAdController), then creates, loads, shows and
// hides the banner, the medium rectangle (MREC), interstitials, rewarded videos and app-open
// ads, under the switches, delays and cappings of AdConstants. The game reaches it through the
// facade AdsManager_Brikora. Timestamps are seconds on the run's unscaled clock; delayed
// retries are named delayed calls in game time. Its public operations are virtual so tests can
// stand a counting controller in its place.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/component.h"
#include "platform/core/run_field.h"
#include "platform/core/static_instance.h"
#include "platform/services/ad_mediation.h"
#include "platform/core/ui_event.h"
#include "telemetry/analytics/ad_controller_link.h"

class AdController : public eng::Component, public AdControllerLink {
 public:
  enum AdStatus : int32_t { Test = 0, Live = 1 };
  enum CustomMrecPos : int32_t { Top = 0, Bottom = 1 };

  // --- Settings (the scene sets them) ---
  AdStatus adStatus = Live;             // Test opens the service's debugger after start-up
  bool useBannerAd = true;
  bool isSmartBanner = false;           // banner as wide as the screen (pixels), else 320
  bool isAdaptiveBanner = false;
  bool showBannerOnIntialization = false;
  bool shouldHaveBannerBg = false;      // opaque black banner background
  eng::AdPosition bannerPosition = eng::AdPosition::TopCenter;
  bool customMrecPosition = false;
  eng::AdPosition NativeBannerPos = eng::AdPosition::BottomCenter;
  CustomMrecPos MrecPosition = Bottom;
  bool useBannerHeightForMrecOffset = false;
  float mrecOffset = 70.f;              // density-independent units
  bool shouldResetIntersititialTimeOnReward = false;
  bool dontDestroyOnLoad = true;

  // --- State ---
  static constexpr double kMinTime = -std::numeric_limits<double>::infinity();  // "the minimum date"
  bool showMaxOpenAdOnSplashSecondTime = false;
  bool isSdkInitialized = false;
  int32_t bannerRetryAttempt = 0, mRecRetryAttempt = 0, interstitialRetryAttempt = 0, rewardedRetryAttempt = 0,
          appOpenRetryAttempt = 0;
  double currentTime_banner = kMinTime, currentTime_Interstitial = kMinTime, currentTime_Rewarded = kMinTime,
         currentTime_AppOpenAd = kMinTime, appOpenCappingTime = kMinTime, interstitialCappingTime = kMinTime;
  bool isBannerAdShowing = false, isMRECBannerAdShowing = false, isBannerAdisbeingLoaded = false,
       isMRECBannerAdisbeingLoaded = false, isInterstitialAdisbeingLoaded = false, isRewardedAdisbeingLoaded = false,
       isAppOpenAdisbeingLoaded = false, isIntersitialOpened = false;

  // Displays this run per format, and reward actions run (the run report's "ads" section).
  struct Counts {
    int banner = 0, mrec = 0, interstitial = 0, rewarded = 0, app_open = 0, rewards = 0;
  } counts;

  // --- Statics ---
  static inline eng::RunInstance<AdController> instance;
  eng::StaticInstance<&AdController::instance> instanceSlot_{this};  // clears it on destruction
  // The pending reward and the six events belong to the running engine: a new engine starts with
  // no reward pending and no listeners (see run_field.h).
  struct RunValues {
    std::function<void()> gaveRewardAction;
    eng::UIEvent<> maxSdkInitializationAddition;
    eng::UIEvent<bool> updateGameSoundMethod;
    eng::UIEvent<> noRewardedVideoMethod;
    eng::UIEvent<> cancelRewardedAdMethod;
    eng::UIEvent<> reviewDialogMethod;
    eng::UIEvent<const eng::RemoteValues&> onFirebaseRemoteConfigSuccess;
  };
  static inline eng::RunField<&RunValues::gaveRewardAction> gaveRewardAction;  // the pending reward of the current video
  static inline eng::RunEvent<&RunValues::maxSdkInitializationAddition> maxSdkInitializationAddition;
  static inline eng::RunEvent<&RunValues::updateGameSoundMethod> updateGameSoundMethod;  // true = sound on
  static inline eng::RunEvent<&RunValues::noRewardedVideoMethod> noRewardedVideoMethod;
  static inline eng::RunEvent<&RunValues::cancelRewardedAdMethod> cancelRewardedAdMethod;
  static inline eng::RunEvent<&RunValues::reviewDialogMethod> reviewDialogMethod;
  static inline eng::RunEvent<&RunValues::onFirebaseRemoteConfigSuccess> onFirebaseRemoteConfigSuccess;
  // The registered controller; logs an error when there is none.
  static AdController* Instance();

  // --- Lifecycle ---
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // --- Start-up ---
  void StartAdController() override;
  void OnFirebaseCompleteFetching(const eng::RemoteValues& values) override;

  // --- Banner and MREC ---
  virtual void ShowBannerAd(BannerAdTypes type, const std::string& placement);
  virtual void HideBannerAd(BannerAdTypes type);
  void DestroyBannerAd(BannerAdTypes type) { HideBannerAd(type); }
  void LoadBanner();
  void ShowBanner(const std::string& placement);
  void HideBanner();
  void ToggleBannerVisibility(bool show);
  // While held (a panel the banner would cover is up) the banner stays off screen: a show asked
  // for meanwhile (the first fill's, the menu's, an ad's close) waits, and the release shows it
  // when one was asked for or it has filled and was not hidden.
  virtual void HoldBanner(bool held);
  bool bannerHeld() const { return bannerHeld_; }
  void LoadMRec();
  void ShowMRec(const std::string& placement);
  void HideMRec();
  void ToggleMRecVisibility(bool show);
  void CreateMrecAtCustomPos();
  void UpdateGame_Sounds_Banners(bool status);
  void UpdateGameSound(bool status);
  void PromptRateMenu(bool ratePopUp);

  // --- Full-screen formats ---
  void LoadAd(AdType type);
  // rewardAction runs at most once, and only after a rewarded video paid its reward.
  virtual void ShowAd(AdType type, const std::string& placement, std::function<void()> rewardAction);
  virtual void ShowRewardedAd(std::function<void()> rewardAction, const std::string& placement);
  void LoadInterstitial();
  void ShowInterstitial(const std::string& placement);
  void LoadRewardedAd();
  void resetRewardedAdisbeingLoaded() { isRewardedAdisbeingLoaded = false; }
  void DecideForReward();
  void NoAdAvailable();
  void reloadAppOpen();
  void ShowAppLovinAppOpen(const std::string& placement);
  void OnAppOpenDismissedEvent();

  // --- Readiness tests (in the order of their conditions) ---
  bool IsBannerAdReadyToLoad();
  bool IsBannerAdAvailable();
  bool IsMRecBannerAdReadToLoad();
  bool IsMRecBannerAdAvailable();
  bool IsInterstitialReadyToLoad();
  virtual bool IsInterstitialAdAvailable();
  bool IsRewardedAdReadyToLoad();
  virtual bool IsRewardedAdAvailable();
  bool IsAppOpenAdReadyToLoad();
  bool IsAppOpenAdAvailable();

  // --- Timers ---
  void ResetInterstitialTime();
  void ResetRewardedTime();
  void ResetAppOpenTime();
  void ResetBannerTime();

  void TrackAdRevenue(const std::string& adString, const eng::AdInfo& info);

 private:
  bool bannerHeld_ = false, bannerWanted_ = false;  // see HoldBanner
  std::string heldPlacement_;
  void OnServiceEvent(const eng::AdEvent& e);
  void OnSdkInitialized();
  void InitializeBanner();
  void InitializeMRec();
  void InitializeInterstitial();
  void InitializeRewarded();
  void InitializeAppOpen();
  void OnBanner(const eng::AdEvent& e);
  void OnMRec(const eng::AdEvent& e);
  void OnInterstitial(const eng::AdEvent& e);
  void OnRewarded(const eng::AdEvent& e);
  void OnAppOpen(const eng::AdEvent& e);
  void GaveReward();
  void CancelReward();
  void TrackRevenueOf(const eng::AdEvent& e, const char* what);
  static double Now();
  static float RetryDelay(int32_t attempt);  // 2^min(6, attempt) seconds

  // Which formats' handlers are subscribed (initialised).
  bool subBanner_ = false, subMRec_ = false, subInterstitial_ = false, subRewarded_ = false, subAppOpen_ = false;
  bool started_ = false;
  int reportId_ = -1;
};
