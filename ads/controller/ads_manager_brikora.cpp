// AdsManager_Brikora: forwarding to the registered ad controller.
#include "ads/controller/ads_manager_brikora.h"

#include "ads/controller/ad_controller.h"
#include "platform/core/object.h"

// Passes the game's requests to whichever AdController is registered at the moment of the call,
// looked up afresh each time so that no stale pointer is kept. Awake claims the shared slot only
// while it is empty, and only the object that claims it is marked to survive scene changes. The
// placement text is read from str at each call, so a change takes effect with the next request.
void AdsManager_Brikora::Awake() {
  if (instance) return;
  instanceSlot_.Claim();
  eng::DontDestroyOnLoad(gameObject());
}

void AdsManager_Brikora::OnDestroy() {
  instanceSlot_.Release();
}

void AdsManager_Brikora::ShowTopBanner() {
  if (AdController* c = AdController::instance) c->ShowBannerAd(AdController::BANNER, str);
}

void AdsManager_Brikora::HideTopBanner() {
  if (AdController* c = AdController::instance) c->HideBannerAd(AdController::BANNER);
}

void AdsManager_Brikora::HoldTopBanner(bool held) {
  if (AdController* c = AdController::instance) c->HoldBanner(held);
}

void AdsManager_Brikora::ShowMedRectBanner() {
  if (AdController* c = AdController::instance) c->ShowBannerAd(AdController::NATIVE, str);
}

void AdsManager_Brikora::HideMedRectBanner() {
  if (AdController* c = AdController::instance) c->HideBannerAd(AdController::NATIVE);
}

void AdsManager_Brikora::ShowInterstitial() {
  if (AdController* c = AdController::instance) c->ShowAd(AdController::INTERSTITIAL, str, nullptr);
}

void AdsManager_Brikora::ShowRewarded(std::function<void()> action) {
  AdController* c = AdController::instance;
  // Checked here because ShowRewardedAd answers a missing video with an alert and a listener
  // event; this test keeps the facade's refusal silent.
  if (!c || !c->IsRewardedAdAvailable()) return;
  c->ShowRewardedAd(std::move(action), str);
}

bool AdsManager_Brikora::IsRewardedAvailable() {
  AdController* c = AdController::instance;
  return c && c->IsRewardedAdAvailable();
}

bool AdsManager_Brikora::isInterstitialAvailable() {
  AdController* c = AdController::instance;
  return c && c->IsInterstitialAdAvailable();
}
