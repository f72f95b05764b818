// AdController: interstitials, rewarded videos and app-open ads — load and show paths, the
// service's notifications, the reward decided on close, and the timers and flags they set.
#include <string>

#include "ads/controller/ad_constants.h"
#include "ads/controller/ad_controller.h"
#include "ads/controller/ads_ids.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/services/services.h"
#include "telemetry/analytics/halvex_analysis_manager.h"
#include "telemetry/analytics/halvex_remote_config.h"

namespace {
// Turns load and show requests into calls on the mediation service and lets the service's events
// finish what those calls began. The interstitial and rewarded show paths hide the banner, switch
// the game sound off and raise flags before calling Show; their handlers undo this on ShowFailed
// or Closed and then ask for the next ad. Closing a rewarded video also settles its reward, from a
// flag that an earlier event set. The formats are tied together by shared state: the capping times
// that space ads out, and IsAdWasShowing, which makes the next app-open request give way.
eng::IAdMediation& Service() { return eng::Services::AdMediation(); }
void Report(AdControllerLink::AdType type) {
  if (HalvexAnalysisManager::Instance) HalvexAnalysisManager::Instance->AdAnalysis(type);
}
constexpr float kRewardedLoadRelease = 60.f;  // seconds of game time a silent rewarded load may hold its flag
}  // namespace

void AdController::LoadAd(AdType type) {
  // Rewarded loads skip the shouldDisplayAds test, so videos stay on offer when interstitials are
  // switched off. A type outside these two pairs is ignored.
  if (type == REWARDED || type == REWARDED_INTERSTITIAL) LoadRewardedAd();
  else if ((type == STATIC || type == INTERSTITIAL) && AdConstants::shouldDisplayAds()) LoadInterstitial();
}

void AdController::ShowAd(AdType type, const std::string& placement, std::function<void()> rewardAction) {
  if (type == REWARDED || type == REWARDED_INTERSTITIAL) {
    // A missing action only earns a warning: the video still plays, and GaveReward later finds
    // nothing to run.
    if (!rewardAction) eng::Log::Warning("Your Reward Action is null User will not Get any Reward");
    ShowRewardedAd(std::move(rewardAction), placement);
  } else if ((type == STATIC || type == INTERSTITIAL) && AdConstants::shouldDisplayAds()) {
    ShowInterstitial(placement);
  }
}

// ---------------------------------------------------------------- interstitial

void AdController::InitializeInterstitial() {
  if (!IsInterstitialReadyToLoad()) return;
  eng::Log::Info("-------- Initializing interstitial Ad --------");
  ResetInterstitialTime();
  subInterstitial_ = true;
  LoadInterstitial();
}

void AdController::LoadInterstitial() {
  // While an interstitial is on screen no load is started; the flag falls on Closed or ShowFailed,
  // and both of those handlers then call this method themselves.
  if (isIntersitialOpened || !IsInterstitialReadyToLoad()) return;
  isInterstitialAdisbeingLoaded = true;
  Service().Load(eng::AdFormat::Interstitial, AdsIds::InterstitialAdUnitId());
}

void AdController::ShowInterstitial(const std::string& placement) {
  // The capping time is the moment the last ad closed. With a capping time of 100 and a delay of
  // 30, a request at 129 is refused and one at 130 passes, because the comparison is strict.
  if (interstitialCappingTime + HalvexRemoteConfig::adDelayTime_sdk > Now()) {
    eng::Log::Info("--------Not Showing Inter Due To Time Capping.--------");
    return;
  }
  if (IsInterstitialAdAvailable()) {
    Report(INTERSTITIAL);
    ToggleBannerVisibility(false);
    UpdateGameSound(false);
    // These flags go up before Show because the ShowFailed and Closed cases lower them. Set
    // afterwards, they would overwrite the clean-up of a failure reported from inside the call and
    // block later loads.
    AdConstants::resumeFromAds = true;
    isIntersitialOpened = true;
    Service().Show(eng::AdFormat::Interstitial, AdsIds::InterstitialAdUnitId(), placement);
  } else {
    eng::Log::Info("-------- Interstitial Ad is not ready yet --------");
    // The request itself is dropped, not queued: the load only prepares an ad for a later call.
    LoadInterstitial();
  }
}

void AdController::OnInterstitial(const eng::AdEvent& e) {
  switch (e.kind) {
    case eng::AdEvent::Loaded:
      eng::Log::Info("-------- Interstitial loaded --------");
      isInterstitialAdisbeingLoaded = false;
      interstitialRetryAttempt = 0;
      break;
    case eng::AdEvent::LoadFailed:
      // Counted before the delay is computed, so the first failure passes 1 to RetryDelay. A
      // successful load sets the count back to 0.
      ++interstitialRetryAttempt;
      eng::Log::Info("-------- Interstitial failed to load with error code: " + e.error + " --------");
      isInterstitialAdisbeingLoaded = false;
      Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt), [this] { LoadInterstitial(); });
      break;
    case eng::AdEvent::ShowFailed:
      AdConstants::resumeFromAds = false;
      eng::Log::Info("-------- Interstitial failed to display with error code: " + e.error + " --------");
      ToggleBannerVisibility(true);
      UpdateGameSound(true);
      // Must be cleared before LoadInterstitial, which returns at once while the flag is set.
      isIntersitialOpened = false;
      LoadInterstitial();
      break;
    case eng::AdEvent::Closed:
      AdConstants::resumeFromAds = false;
      // Makes the next ShowAppLovinAppOpen call return without an ad, so an app-open ad does not
      // follow straight after this one.
      AdConstants::IsAdWasShowing = true;
      eng::Log::Info("-------- Interstitial dismissed --------");
      ResetInterstitialTime();
      // Both formats are stamped, so closing an interstitial also delays the next app-open ad by
      // the configured time.
      interstitialCappingTime = Now();
      appOpenCappingTime = Now();
      ToggleBannerVisibility(true);
      UpdateGameSound(true);
      isIntersitialOpened = false;
      LoadInterstitial();
      break;
    case eng::AdEvent::Revenue:
      AdConstants::IsAdWasShowing = true;
      TrackRevenueOf(e, "-------- Interstitial revenue paid --------");
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- rewarded

void AdController::InitializeRewarded() {
  if (!IsRewardedAdReadyToLoad()) return;
  eng::Log::Info("-------- Initializing Rewarded Ad --------");
  ResetRewardedTime();
  subRewarded_ = true;
  LoadRewardedAd();
}

void AdController::LoadRewardedAd() {
  if (!IsRewardedAdReadyToLoad()) return;
  isRewardedAdisbeingLoaded = true;
  // A load that never reports back must not block every later load.
  Invoke("resetRewardedAdisbeingLoaded", kRewardedLoadRelease, [this] { resetRewardedAdisbeingLoaded(); });
  Service().Load(eng::AdFormat::Rewarded, AdsIds::RewardedAdUnitId());
}

void AdController::ShowRewardedAd(std::function<void()> rewardAction, const std::string& placement) {
  // Replaces any action still held from an earlier request; only one reward can be pending at a
  // time.
  gaveRewardAction = std::move(rewardAction);
  // Wipes a mark left by a reward notification that came after its video had closed. Without this
  // the next video would pay even when it was skipped.
  AdConstants::sawRewarded = false;
  if (IsRewardedAdAvailable()) {
    Report(REWARDED);
    ToggleBannerVisibility(false);
    UpdateGameSound(false);
    AdConstants::resumeFromAds = true;
    Service().Show(eng::AdFormat::Rewarded, AdsIds::RewardedAdUnitId(), placement);
  } else {
    eng::Log::Info("-------- Rewarded Ad is not ready yet --------");
    NoAdAvailable();
    LoadRewardedAd();
  }
}

// Reached both when no video is ready and when a ready one fails to display. It tells the player
// and raises noRewardedVideoMethod; cancelRewardedAdMethod is kept for videos that closed without
// a reward.
void AdController::NoAdAvailable() {
  eng::Log::Info("-------- No Rewarded Ad Available --------");
  eng::Services::NativeUI().ShowAlert("Try Later", "Ad is Not Available right now.", "OK", [] {});
  noRewardedVideoMethod.Invoke();
}

void AdController::OnRewarded(const eng::AdEvent& e) {
  switch (e.kind) {
    case eng::AdEvent::Loaded:
      eng::Log::Info("-------- Rewarded ad loaded --------");
      isRewardedAdisbeingLoaded = false;
      CancelInvoke("resetRewardedAdisbeingLoaded");
      rewardedRetryAttempt = 0;
      break;
    case eng::AdEvent::LoadFailed:
      ++rewardedRetryAttempt;
      eng::Log::Info("-------- Rewarded ad failed to load with error code: " + e.error + " --------");
      isRewardedAdisbeingLoaded = false;
      CancelInvoke("resetRewardedAdisbeingLoaded");
      Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt), [this] { LoadRewardedAd(); });
      break;
    case eng::AdEvent::Shown:
      eng::Log::Info("-------- Rewarded ad displayed --------");
      AdConstants::IsAdWasShowing = true;
      break;
    case eng::AdEvent::Clicked: eng::Log::Info("-------- Rewarded ad clicked --------"); break;
    case eng::AdEvent::Rewarded:
      eng::Log::Info("-------- Rewarded ad received reward --------");
      // Only notes that the reward was earned. The action waits for Closed, when the banner and
      // sound are back.
      AdConstants::sawRewarded = true;
      break;
    case eng::AdEvent::ShowFailed:
      AdConstants::resumeFromAds = false;
      eng::Log::Info("-------- Rewarded ad failed to display with error code: " + e.error + " --------");
      ToggleBannerVisibility(true);
      UpdateGameSound(true);
      NoAdAvailable();
      LoadRewardedAd();
      break;
    case eng::AdEvent::Closed:
      AdConstants::resumeFromAds = false;
      eng::Log::Info("-------- Rewarded ad dismissed --------");
      ResetRewardedTime();
      // A watched video also holds back the next interstitial. The app-open capping time is left
      // alone here; IsAdWasShowing covers that format for one request.
      interstitialCappingTime = Now();
      ToggleBannerVisibility(true);
      UpdateGameSound(true);
      AdConstants::IsAdWasShowing = true;
      // Runs before the next load, so a reward action that asks for another video is handled
      // before LoadRewardedAd checks whether a load is allowed.
      DecideForReward();
      LoadRewardedAd();
      break;
    case eng::AdEvent::Revenue:
      AdConstants::IsAdWasShowing = true;
      TrackRevenueOf(e, "-------- Rewarded ad revenue paid --------");
      break;
  }
}

// Reward followed by Closed leads to GaveReward; Closed alone leads to CancelReward.
void AdController::DecideForReward() {
  if (AdConstants::sawRewarded) GaveReward();
  else CancelReward();
  // The decision is made once per video: a late reward notification pays nothing.
  AdConstants::sawRewarded = false;
}

void AdController::GaveReward() {
  if (shouldResetIntersititialTimeOnReward) {
    ResetInterstitialTime();
    interstitialCappingTime = Now();
  }
  eng::Log::Info("-------- Gave Reward --------");
  // Taken out first: the action runs once even if it asks for another video.
  std::function<void()> action = std::move(gaveRewardAction.get());
  // A moved-from std::function may still hold something, so the slot is emptied explicitly. This
  // has to happen before the action runs, or it would erase an action stored by a new request made
  // from inside it.
  gaveRewardAction = nullptr;
  if (action) {
    // Counts rewards that had an action to run, not videos watched.
    ++counts.rewards;
    action();
  }
}

void AdController::CancelReward() {
  eng::Log::Info("-------- Reward Skipped --------");
  // Cleared before the listeners are told, so a listener that starts another video keeps the
  // action it has just stored.
  gaveRewardAction = nullptr;
  cancelRewardedAdMethod.Invoke();
}

// ---------------------------------------------------------------- app-open

void AdController::InitializeAppOpen() {
  if (!IsAppOpenAdReadyToLoad() || !HalvexRemoteConfig::Use_AppOpen_Ad) return;
  eng::Log::Info("-------- Initializing App Open Ad --------");
  ResetAppOpenTime();
  subAppOpen_ = true;
  reloadAppOpen();
}

// Shared by start-up, dismissal and the retry timer. It has no checks of its own, so each caller
// decides whether a load is due.
void AdController::reloadAppOpen() { Service().Load(eng::AdFormat::AppOpen, AdsIds::AppOpenAdUnitId_MAX()); }

void AdController::ShowAppLovinAppOpen(const std::string& placement) {
  if (!HalvexRemoteConfig::Use_AppOpen_Ad) return;
  if (AdConstants::IsAdWasShowing) {
    // The flag is used up by one request: after an interstitial closes, the first call ends here
    // and the second goes on to the capping test. It is tested before the capping, so it is spent
    // even when the delay would have refused the ad anyway.
    AdConstants::IsAdWasShowing = false;
    return;
  }
  if (appOpenCappingTime + HalvexRemoteConfig::adDelayTime_sdk > Now()) {
    eng::Log::Info("----- Not Showing App Open Ad due to Time Capping. ------");
    return;
  }
  if (!AdConstants::shouldDisplayAds()) return;
  const std::string unit = AdsIds::AppOpenAdUnitId_MAX();
  if (!unit.empty() && Service().IsReady(eng::AdFormat::AppOpen, unit)) {
    Report(OPEN_AD_MAX);
    // Set before Show, and taken back by OnAppOpen only on ShowFailed. After a normal close it
    // stays set, so the request that follows an app-open ad is skipped as well.
    AdConstants::IsAdWasShowing = true;
    AdConstants::appOpenInFront = true;
    Service().Show(eng::AdFormat::AppOpen, unit, placement);
  } else {
    eng::Log::Info("Load App Open Ad");
    Service().Load(eng::AdFormat::AppOpen, unit);
  }
}

void AdController::OnAppOpenDismissedEvent() {
  if (!IsAppOpenAdReadyToLoad()) return;
  eng::Log::Info("=============> Closed App Open Ads <===============");
  ResetAppOpenTime();
  appOpenCappingTime = Now();
  // Stamps the interstitial's capping time too, the counterpart of what closing an interstitial
  // does for app-open ads.
  interstitialCappingTime = Now();
  isAppOpenAdisbeingLoaded = true;
  reloadAppOpen();
}

void AdController::OnAppOpen(const eng::AdEvent& e) {
  switch (e.kind) {
    case eng::AdEvent::Loaded:
      isAppOpenAdisbeingLoaded = false;
      // Only a load that completes in the first scene of the build may show itself, and only while
      // the splash flag is set. Elsewhere the ad waits for a ShowAppLovinAppOpen call.
      if (eng::SceneManager::ActiveSceneBuildIndex() == 0 && showMaxOpenAdOnSplashSecondTime) {
        ShowAppLovinAppOpen("AppOpenFirstTime");
        showMaxOpenAdOnSplashSecondTime = false;
      }
      eng::Log::Info("=============> Loaded App Open Ads <===============");
      break;
    case eng::AdEvent::LoadFailed:
      isAppOpenAdisbeingLoaded = false;
      eng::Log::Info("=============> Load Failed App Open Ads <===============");
      ++appOpenRetryAttempt;
      Invoke("reloadAppOpen", RetryDelay(appOpenRetryAttempt), [this] { reloadAppOpen(); });
      break;
    case eng::AdEvent::ShowFailed:
      eng::Log::Info("=============> Display Failed App Open Ads <===============");
      AdConstants::IsAdWasShowing = false;
      AdConstants::appOpenInFront = false;
      break;
    case eng::AdEvent::Closed:
      AdConstants::appOpenInFront = false;  // also when the dismissal itself is ignored below
      OnAppOpenDismissedEvent();
      break;
    case eng::AdEvent::Revenue:
      TrackRevenueOf(e, "=============> App Open Ads Renevue Paid <===============");
      break;
    default: break;
  }
}
