// AdController: creation, service start-up, banner and MREC, revenue and the game hooks.
// The full-screen formats are in ad_controller_fullscreen.cpp.
#include "ads/controller/ad_controller.h"

#include <algorithm>
#include <cmath>

#include "ads/controller/ad_constants.h"
#include "ads/controller/ads_ids.h"
#include "meta/device/device_settings_manager.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/report.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/storage/settings.h"
#include "telemetry/analytics/halvex_analysis_manager.h"

namespace {
eng::IAdMediation& Service() { return eng::Services::AdMediation(); }
}  // namespace

AdController* AdController::Instance() {
  if (!instance)
    eng::Log::Error("AdController instance is null. Make sure the instance is initialized before accessing it.");
  return instance;
}

double AdController::Now() {
  // The run's own clock (real time in a window, the simulated clock headless): the timestamps only
  // ever meet each other within one run, and scripted runs then pace ads as a player's would.
  eng::Engine* e = eng::Engine::Current();
  // Without a running engine the clock reads 0. The timestamps start at minus infinity, so a
  // format that was never stamped passes its delay test even then.
  return e ? e->unscaledTime() : 0.0;
}

// Attempt 1 waits 2 seconds, attempt 3 waits 8, and attempt 6 or later stays at 64; a negative
// attempt counts as 0 and waits 1 second.
float AdController::RetryDelay(int32_t attempt) { return float(std::pow(2.0, std::min(6, std::max(0, attempt)))); }

// ---------------------------------------------------------------- lifecycle

void AdController::Awake() {
  // Written before the level is raised below, because a plain line after that would be dropped.
  eng::Log::Info("ID: " + eng::Services::Device().UniqueId());
  // From here on plain lines are dropped, until the remote device list lets them through again.
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  // A duplicate destroys its whole game object, other components included, and claims nothing. The
  // first test in OnDestroy then keeps it from clearing the slot of the registered controller.
  if (instance && instance != this) {
    eng::Destroy(gameObject());
  } else {
    instanceSlot_.Claim();
    if (dontDestroyOnLoad) eng::DontDestroyOnLoad(gameObject());
    // The lambda captures a bare `this` and reads the counters when the report is built, so the
    // section must not outlive the controller; OnDestroy removes it by this id.
    reportId_ = eng::Report::AddSection("ads", [this]() -> eng::Json {
      return eng::Json{{"initialized", isSdkInitialized},
                       {"shown",
                        {{"banner", counts.banner},
                         {"mrec", counts.mrec},
                         {"interstitial", counts.interstitial},
                         {"rewarded", counts.rewarded},
                         {"app_open", counts.app_open}}},
                       {"rewards", counts.rewards},
                       {"ads_enabled", eng::Settings::GetInt("ADS_KEY", 1)}};
    });
  }
  Service().SetConsent(true, false, false);
  AdConstants::CountGameSession();
}

void AdController::OnDestroy() {
  if (instance != this) return;
  instanceSlot_.Release();
  if (reportId_ >= 0) eng::Report::RemoveSection(reportId_);
  reportId_ = -1;
  // The banner, interstitial and rewarded handlers go; the MREC and app-open ones stay subscribed,
  // but nobody is left to hear them.
  subBanner_ = subInterstitial_ = subRewarded_ = false;
  // The listener also holds a bare `this`, so it must go with the controller. started_ limits this
  // to a controller that installed one in StartAdController.
  if (started_) Service().SetListener(nullptr);
}

void AdController::OnApplicationPause(bool paused) {
  // Only the return to the foreground goes on to the app-open ad; going to the background and
  // calls on an unregistered duplicate end here.
  if (paused || instance != this) return;
  eng::Log::Info("=============> Calling App Open Ads <===============");
  ShowAppLovinAppOpen("AppOpenOnResume");
}

// ---------------------------------------------------------------- start-up

void AdController::StartAdController() {
  eng::IAdMediation& svc = Service();
  // Awake raised the level to Warning, so the service's own logs stay off unless the level was
  // lowered to Log since then or verbose logging is on.
  bool plainLines = eng::Log::MinimumLevel() == eng::LogLevel::Log || eng::Log::Verbose();
  svc.SetExtraParameter("disable_all_logs", plainLines ? "false" : "true");
  // Read before the key is overwritten: the first start finds 0 and leaves the flag false, later
  // ones find 1. OnSdkInitialized uses the flag to place app-open set-up before or after the other
  // full-screen formats.
  int32_t splash = eng::Settings::GetInt("AppOpenSplash", 0);
  eng::Settings::SetInt("AppOpenSplash", 1);
  showMaxOpenAdOnSplashSecondTime = splash != 0;
  eng::Services::Device().KeepScreenAwake(true);
  // The device tier sets the format switches and delays before any ad loads. (The rate prompt's
  // review manager lives with the menus, which sit above the ad code.)
  if (auto* device = gameObject()->GetComponent<DeviceSettingsManager>()) device->ApplyDeviceSettings();
  started_ = true;
  // Installed before Initialize so that no event of the start-up is missed; OnServiceEvent passes
  // an event on only once its format is subscribed.
  svc.SetListener([this](const eng::AdEvent& e) { OnServiceEvent(e); });
  // The answer may come after this controller is destroyed, so the captured reference is tested
  // before `this` is used. The bool it delivers is not read.
  svc.Initialize(AdsIds::SDKKey(), [this, alive = eng::Ref<eng::Component>(this)](bool) {
    if (alive) OnSdkInitialized();
  });
}

void AdController::OnSdkInitialized() {
  // Must come before the Initialize calls: IsBannerAdReadyToLoad tests this flag, and
  // InitializeBanner would return without creating anything.
  isSdkInitialized = true;
  eng::Log::Info("-------- Ad service initialised --------");
  InitializeBanner();
  InitializeMRec();
  if (showMaxOpenAdOnSplashSecondTime) InitializeAppOpen();
  InitializeInterstitial();
  InitializeRewarded();
  if (!showMaxOpenAdOnSplashSecondTime) InitializeAppOpen();
  maxSdkInitializationAddition.Invoke();
  if (adStatus == Test) Service().ShowDebugger();
  Service().SetExtraParameter("pisw", "true");
}

void AdController::OnFirebaseCompleteFetching(const eng::RemoteValues& values) {
  onFirebaseRemoteConfigSuccess.Invoke(values);
}

void AdController::OnServiceEvent(const eng::AdEvent& e) {
  // Displays are counted before the subscription flags are tested, so the report includes a Shown
  // event even when its format's handler is not subscribed.
  if (e.kind == eng::AdEvent::Shown) {
    switch (e.format) {
      case eng::AdFormat::Banner: ++counts.banner; break;
      case eng::AdFormat::MediumRectangle: ++counts.mrec; break;
      case eng::AdFormat::Interstitial: ++counts.interstitial; break;
      case eng::AdFormat::Rewarded: ++counts.rewarded; break;
      case eng::AdFormat::AppOpen: ++counts.app_open; break;
    }
  }
  switch (e.format) {
    case eng::AdFormat::Banner:
      if (subBanner_) OnBanner(e);
      break;
    case eng::AdFormat::MediumRectangle:
      if (subMRec_) OnMRec(e);
      break;
    case eng::AdFormat::Interstitial:
      if (subInterstitial_) OnInterstitial(e);
      break;
    case eng::AdFormat::Rewarded:
      if (subRewarded_) OnRewarded(e);
      break;
    case eng::AdFormat::AppOpen:
      if (subAppOpen_) OnAppOpen(e);
      break;
  }
}

// ---------------------------------------------------------------- banner

void AdController::InitializeBanner() {
  // Returning here leaves subBanner_ false, so OnServiceEvent hands no banner event to OnBanner.
  if (!useBannerAd || !IsBannerAdReadyToLoad()) return;
  const std::string unit = AdsIds::BannerAdUnitId();
  eng::IAdMediation& svc = Service();
  eng::Log::Info("-------- Initializing Banner ad --------");
  // Set before Create and LoadBanner, so that even an immediate fill reaches OnBanner.
  subBanner_ = true;
  svc.SetBannerWidth(unit, isSmartBanner ? eng::Services::Device().ScreenSize().x : 320.f);
  isBannerAdShowing = false;
  svc.SetPosition(eng::AdFormat::Banner, unit, bannerPosition);
  svc.Create(eng::AdFormat::Banner, unit);
  svc.SetPlacement(eng::AdFormat::Banner, unit, "Banner");
  if (isAdaptiveBanner) svc.SetAdUnitExtraParameter(eng::AdFormat::Banner, unit, "adaptive_banner", "true");
  svc.SetBannerBackground(unit, 0, 0, 0, shouldHaveBannerBg ? 1.f : 0.f);
  if (showBannerOnIntialization) LoadBanner();
}

void AdController::LoadBanner() {
  eng::Log::Info("-------- Loading Banner ad --------");
  isBannerAdisbeingLoaded = true;
  Service().Load(eng::AdFormat::Banner, AdsIds::BannerAdUnitId());
}

void AdController::ShowBanner(const std::string& placement) {
  // A held banner only notes the request. A second request overwrites the placement, so the
  // release uses the latest one.
  if (bannerHeld_) {
    bannerWanted_ = true;
    heldPlacement_ = placement;
    return;
  }
  const std::string unit = AdsIds::BannerAdUnitId();
  eng::Log::Info("-------- Showing Banner ad --------");
  isBannerAdisbeingLoaded = true;
  Service().SetPlacement(eng::AdFormat::Banner, unit, placement);
  Service().Show(eng::AdFormat::Banner, unit, placement);
}

void AdController::HideBanner() {
  // Clearing the flag makes the hide last: ToggleBannerVisibility then returns at once, and the
  // end of a hold brings the banner back only if a show was asked for meanwhile.
  isBannerAdShowing = false;
  eng::Log::Info("-------- Hiding Banner ad --------");
  Service().Hide(eng::AdFormat::Banner, AdsIds::BannerAdUnitId());
}

void AdController::ToggleBannerVisibility(bool show) {
  // isBannerAdShowing is read but not changed, so hiding through here is temporary and a later
  // call with true brings the same banner back. A banner put away by HideBanner stays away.
  if (!useBannerAd || !AdConstants::shouldDisplayAds() || !isBannerAdShowing) return;
  if (show && bannerHeld_) return;
  const std::string unit = AdsIds::BannerAdUnitId();
  if (show) Service().Show(eng::AdFormat::Banner, unit, "");
  else Service().Hide(eng::AdFormat::Banner, unit);
}

void AdController::HoldBanner(bool held) {
  // Holds are not counted: two calls with true are undone by a single call with false.
  if (held == bannerHeld_) return;
  bannerHeld_ = held;
  if (held) {
    bannerWanted_ = false;
    heldPlacement_.clear();
    // Calls the service directly because HideBanner would clear isBannerAdShowing, and the release
    // could no longer tell that a filled banner has to come back.
    Service().Hide(eng::AdFormat::Banner, AdsIds::BannerAdUnitId());
  } else if (bannerWanted_ || isBannerAdShowing) {  // asked for meanwhile, or filled and not hidden
    bannerWanted_ = false;
    // bannerHeld_ is already false here, so ShowBanner does not park the request again. Going
    // through ShowBannerAd repeats the ADS_KEY test: if ads were disabled during the hold, nothing
    // appears. The placement is empty when nobody asked for a show.
    ShowBannerAd(BANNER, heldPlacement_);
  }
}

void AdController::ShowBannerAd(BannerAdTypes type, const std::string& placement) {
  // Both tests come before the type is looked at, so turning useBannerAd off also stops the MREC
  // from being shown through this call.
  if (!AdConstants::shouldDisplayAds() || !useBannerAd) return;
  if (type == BANNER || type == ADAPTIVE) ShowBanner(placement);
  else if (type == NATIVE) ShowMRec(placement);
}

void AdController::HideBannerAd(BannerAdTypes type) {
  if (type == BANNER || type == ADAPTIVE) HideBanner();
  else if (type == NATIVE) HideMRec();
}

void AdController::OnBanner(const eng::AdEvent& e) {
  switch (e.kind) {
    case eng::AdEvent::Loaded:
      if (HalvexAnalysisManager::Instance) HalvexAnalysisManager::Instance->AdAnalysis(BANNER);
      eng::Log::Info("-------- Banner ad loaded --------");
      isBannerAdisbeingLoaded = false;
      isBannerAdShowing = true;
      bannerRetryAttempt = 0;
      if (showBannerOnIntialization) ShowBannerAd(BANNER, "BannerOnStart");
      // Works once: later fills no longer show the banner by themselves. A failed first load
      // clears the flag too, and a fill after a retry then waits for a show request.
      showBannerOnIntialization = false;
      break;
    case eng::AdEvent::LoadFailed:
      eng::Log::Info("-------- Banner ad failed to load with error code: " + e.error + " --------");
      isBannerAdisbeingLoaded = false;
      isBannerAdShowing = false;
      ++bannerRetryAttempt;
      // The counter is raised first, so the first retry comes after 2 seconds and the second after
      // 4; a fill sets it back to 0.
      Invoke("LoadBanner", RetryDelay(bannerRetryAttempt), [this] { LoadBanner(); });
      showBannerOnIntialization = false;
      break;
    case eng::AdEvent::Clicked: eng::Log::Info("-------- Banner ad clicked --------"); break;
    case eng::AdEvent::Revenue: TrackRevenueOf(e, "-------- Banner ad revenue paid --------"); break;
    default: break;
  }
}

// ---------------------------------------------------------------- MREC

void AdController::InitializeMRec() {
  const std::string unit = AdsIds::MRECBannerAdUnitId();
  // Without a unit id the MREC is never subscribed; ShowMRec and LoadMRec make the same test and
  // do nothing.
  if (unit.empty()) return;
  eng::Log::Info("-------- Initializing MRec Banner Ad  --------");
  subMRec_ = true;
  isMRECBannerAdShowing = false;
  if (customMrecPosition) {
    CreateMrecAtCustomPos();
  } else {
    Service().SetPosition(eng::AdFormat::MediumRectangle, unit, NativeBannerPos);
    Service().Create(eng::AdFormat::MediumRectangle, unit);
  }
  Service().SetPlacement(eng::AdFormat::MediumRectangle, unit, "MRec");
}

void AdController::CreateMrecAtCustomPos() {
  eng::IAdMediation& svc = Service();
  const std::string unit = AdsIds::MRECBannerAdUnitId();
  float d = svc.ScreenDensity();
  // Written as a negated comparison so that NaN falls back to 1 as well as zero and negative
  // values; d is a divisor below.
  if (!(d > 0)) d = 1.f;
  eng::SafeArea area = eng::Services::Device().SafeAreaRect();
  float W = area.width, H = area.height;
  float b = svc.BannerLayout(AdsIds::BannerAdUnitId()).height;
  // A layout height of 0 is replaced by 60, which gives an offset of 1.3 * 60 = 78 when the banner
  // height is used.
  if (b == 0) b = 60.f;
  // The area is in pixels, the 300 by 250 rectangle and the resulting point in density-independent
  // units. For an area of 1080 by 2340 at density 3, x = (1080 - 900) * 0.5 / 3 = 30. At the
  // bottom with the default offset, y = (2340 - 750) / 3 - 70 = 460.
  float x = (W - 300.f * d) * 0.5f / d;
  float y;
  if (MrecPosition == Bottom) y = (H - 250.f * d) / d - (useBannerHeightForMrecOffset ? 1.3f * b : mrecOffset);
  else y = useBannerHeightForMrecOffset ? 1.3f * b : mrecOffset;
  svc.SetPoint(eng::AdFormat::MediumRectangle, unit, x, y);
  svc.Create(eng::AdFormat::MediumRectangle, unit);
}

void AdController::ShowMRec(const std::string& placement) {
  const std::string unit = AdsIds::MRECBannerAdUnitId();
  if (unit.empty()) return;
  // Until the next Loaded event the MREC counts as loading and not showing, so
  // ToggleMRecVisibility ignores calls and IsMRecBannerAdAvailable is false.
  isMRECBannerAdShowing = false;
  isMRECBannerAdisbeingLoaded = true;
  // A routine show: written as a plain line, so a run with menus open stays free of warnings.
  eng::Log::Info("$$Tag: Showing MRec ");
  Service().SetPlacement(eng::AdFormat::MediumRectangle, unit, placement);
  Service().Show(eng::AdFormat::MediumRectangle, unit, placement);
}

void AdController::LoadMRec() {
  const std::string unit = AdsIds::MRECBannerAdUnitId();
  if (unit.empty()) return;
  isMRECBannerAdShowing = false;
  isMRECBannerAdisbeingLoaded = true;
  Service().Show(eng::AdFormat::MediumRectangle, unit, "");
}

void AdController::HideMRec() {
  isMRECBannerAdShowing = false;
  Service().Hide(eng::AdFormat::MediumRectangle, AdsIds::MRECBannerAdUnitId());
}

void AdController::ToggleMRecVisibility(bool show) {
  // As with the banner, the flag is left alone, so an MREC hidden here can be toggled back, while
  // one put away by HideMRec cannot.
  if (!isMRECBannerAdShowing) return;
  const std::string unit = AdsIds::MRECBannerAdUnitId();
  if (show) Service().Show(eng::AdFormat::MediumRectangle, unit, "");
  else Service().Hide(eng::AdFormat::MediumRectangle, unit);
}

void AdController::OnMRec(const eng::AdEvent& e) {
  switch (e.kind) {
    case eng::AdEvent::Loaded:
      if (HalvexAnalysisManager::Instance) HalvexAnalysisManager::Instance->AdAnalysis(NATIVE);
      eng::Log::Info("-------- MRec ad loaded --------");
      isMRECBannerAdisbeingLoaded = false;
      isMRECBannerAdShowing = true;
      mRecRetryAttempt = 0;
      break;
    case eng::AdEvent::LoadFailed:
      eng::Log::Info("-------- MRec ad failed to load with error code: " + e.error + " --------");
      isMRECBannerAdisbeingLoaded = false;
      isMRECBannerAdShowing = false;
      // Unlike the banner, no retry is scheduled here; the counter holds the failures since the
      // last fill.
      ++mRecRetryAttempt;
      break;
    case eng::AdEvent::Clicked: eng::Log::Info("-------- MRec ad clicked --------"); break;
    case eng::AdEvent::Revenue: TrackRevenueOf(e, "-------- MRec ad revenue paid --------"); break;
    default: break;
  }
}

// ---------------------------------------------------------------- hooks

void AdController::UpdateGame_Sounds_Banners(bool status) {
  // Goes through the toggle and not ShowBannerAd, so a banner that had not filled or was hidden on
  // purpose does not appear when the sound returns.
  ToggleBannerVisibility(status);
  UpdateGameSound(status);
}

void AdController::UpdateGameSound(bool status) {
  eng::Log::Info(std::string("-------- Game Sound => ") + (status ? "ON" : "OFF") + " --------");
  updateGameSoundMethod.Invoke(status);
}

void AdController::PromptRateMenu(bool) {
  if (!AdConstants::shouldDisplayRateMenu()) return;
  // The MREC goes before the listeners are told to open the dialog. Nothing here brings it back
  // afterwards.
  HideBannerAd(NATIVE);
  reviewDialogMethod.Invoke();
}

void AdController::TrackAdRevenue(const std::string& adString, const eng::AdInfo& info) {
  if (HalvexAnalysisManager::Instance) HalvexAnalysisManager::Instance->PaidAdAnalytics(adString, info);
}

void AdController::TrackRevenueOf(const eng::AdEvent& e, const char* what) {
  eng::Log::Info(what);
  // The fields are filled by position: unit, network, format name, placement, revenue. The order
  // must match AdInfo.
  eng::AdInfo info{e.adUnit, e.network, eng::AdFormatName(e.format), e.placement, e.revenue};
  TrackAdRevenue(e.adUnit, info);
}

// ---------------------------------------------------------------- readiness

bool AdController::IsBannerAdReadyToLoad() {
  return !AdsIds::BannerAdUnitId().empty() && AdConstants::shouldDisplayAds() && AdConstants::showBannerAd &&
         isSdkInitialized;
}
bool AdController::IsBannerAdAvailable() {
  // The service is not asked whether a banner is ready; the loading flag stands in for that.
  // Between a load or show request and its answer, IsBannerAdReadyToLoad can be true while this is
  // false.
  return !AdsIds::BannerAdUnitId().empty() && AdConstants::shouldDisplayAds() && AdConstants::showBannerAd &&
         !isBannerAdisbeingLoaded && isSdkInitialized;
}
bool AdController::IsMRecBannerAdReadToLoad() {
  return !AdsIds::MRECBannerAdUnitId().empty() && AdConstants::shouldDisplayAds() && AdConstants::showNativeBannerAd &&
         isSdkInitialized;
}
bool AdController::IsMRecBannerAdAvailable() {
  return !AdsIds::MRECBannerAdUnitId().empty() && AdConstants::shouldDisplayAds() && AdConstants::showNativeBannerAd &&
         !isMRECBannerAdisbeingLoaded && isSdkInitialized;
}
bool AdController::IsInterstitialReadyToLoad() {
  return !AdsIds::InterstitialAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showInterstitialAd && !isInterstitialAdisbeingLoaded && isSdkInitialized;
}
bool AdController::IsInterstitialAdAvailable() {
  const std::string unit = AdsIds::InterstitialAdUnitId();
  // The delay runs from the last stamp: with a stamp at 100 and an adDelay of 30, the answer is
  // false until 130. Before the first stamp the time test passes at once.
  return !unit.empty() && Service().IsReady(eng::AdFormat::Interstitial, unit) && AdConstants::shouldDisplayAds() &&
         AdConstants::showInterstitialAd && isSdkInitialized && Now() >= currentTime_Interstitial + AdConstants::adDelay;
}
bool AdController::IsRewardedAdReadyToLoad() {
  // ADS_KEY is left out here and in IsRewardedAdAvailable, so rewarded videos remain on offer
  // after disableAds.
  return !AdsIds::RewardedAdUnitId().empty() && AdConstants::showRewardedAd && !isRewardedAdisbeingLoaded &&
         isSdkInitialized;
}
bool AdController::IsRewardedAdAvailable() {
  const std::string unit = AdsIds::RewardedAdUnitId();
  // Uses its own delay, 2 seconds by default: a stamp at 100 blocks the next video until 102.
  return !unit.empty() && Service().IsReady(eng::AdFormat::Rewarded, unit) && AdConstants::showRewardedAd &&
         Now() >= currentTime_Rewarded + AdConstants::AdDelayReward && isSdkInitialized;
}
bool AdController::IsAppOpenAdReadyToLoad() {
  return !AdsIds::AppOpenAdUnitId_MAX().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showApplovinAppOpen && !isAppOpenAdisbeingLoaded && isSdkInitialized;
}
bool AdController::IsAppOpenAdAvailable() {
  const std::string unit = AdsIds::AppOpenAdUnitId_MAX();
  // Shares adDelay with the interstitial but has its own timestamp, so stamping one format does
  // not hold back the other.
  return !unit.empty() && Service().IsReady(eng::AdFormat::AppOpen, unit) && AdConstants::shouldDisplayAds() &&
         AdConstants::showApplovinAppOpen && Now() >= currentTime_AppOpenAd + AdConstants::adDelay && isSdkInitialized;
}

// Restarts the wait: IsInterstitialAdAvailable stays false until adDelay seconds from now have
// passed.
void AdController::ResetInterstitialTime() { currentTime_Interstitial = Now(); }
void AdController::ResetRewardedTime() { currentTime_Rewarded = Now(); }
void AdController::ResetAppOpenTime() { currentTime_AppOpenAd = Now(); }
void AdController::ResetBannerTime() { currentTime_banner = Now(); }
