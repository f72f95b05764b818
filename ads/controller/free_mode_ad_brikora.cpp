// FreeModeAd_Brikora: countdown, offer, answer and completion panel.
#include "ads/controller/free_mode_ad_brikora.h"

#include "ads/controller/ads_manager_brikora.h"
#include "meta/save/gdata.h"
#include "platform/core/time.h"
#include "platform/services/services.h"
#include "telemetry/analytics/halvex_remote_config.h"

namespace {
// Runs the offer as a loop: ShowAD starts the countdown, the countdown opens the offer and stops
// time, and the player's answer leads back to ShowAD. Whoever stops time relies on a button to
// restart it: OnOkButtonClick after the completion panel, or OnNoThanksButtonClick when no
// interstitial is available. A new way out of the offer has to do both, restart the countdown and
// set the time scale to 1.
void SetActive(const eng::Ref<eng::GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}
}  // namespace

void FreeModeAd_Brikora::Awake() { instanceSlot_.Claim(); }

void FreeModeAd_Brikora::Start() { ShowAD(); }

void FreeModeAd_Brikora::OnDestroy() {
  instanceSlot_.Release();
}

void FreeModeAd_Brikora::ShowAD() {
  // Stopping the old countdown first keeps two from running side by side and opening the offer
  // twice.
  HideAD();
  countdown_ = StartRoutine(Countdown());
}

void FreeModeAd_Brikora::HideAD() {
  if (countdown_) StopRoutine(countdown_);
  countdown_ = {};
}

bool FreeModeAd_Brikora::counting() const { return countdown_ && IsRoutineRunning(countdown_); }

eng::Routine FreeModeAd_Brikora::Countdown() {
  for (;;) {
    // Game time: the offer never opens over a paused game.
    co_await eng::WaitSeconds(float(HalvexRemoteConfig::timerAD));
    AdsManager_Brikora* ads = AdsManager_Brikora::instance;
    if (eng::Services::Device().InternetReachable() && ads && ads->IsRewardedAvailable()) {
      SetActive(showAdPanel, true);
      eng::Time::SetTimeScale(0.f);
      // The routine drops its own handle before it ends, so counting() reports false and a later
      // HideAD has nothing to stop.
      countdown_ = {};
      co_return;
    }
    // No video to offer: hide the panel and count down again from the beginning.
    SetActive(showAdPanel, false);
  }
}

void FreeModeAd_Brikora::OnWatchADButtonClick() {
  SetActive(showAdPanel, false);
  OkPanelCall(true);
  if (AdsManager_Brikora* ads = AdsManager_Brikora::instance) {
    // The lambda copies the refresh callback instead of capturing this, so the coins can still be
    // paid if the offer object is gone when the video closes.
    ads->ShowRewarded([refresh = refreshCoinTexts] {
      if (GData* data = GData::Instance) data->Coins.SetValue(data->Coins.Value() + kRewardCoins);
      if (refresh) refresh();
    });
  }
}

void FreeModeAd_Brikora::OnNoThanksButtonClick() {
  AdsManager_Brikora* ads = AdsManager_Brikora::instance;
  bool interstitial = ads && ads->isInterstitialAvailable();
  SetActive(showAdPanel, false);
  if (interstitial) {
    OkPanelCall(true);
    ads->ShowInterstitial();
  } else {
    ShowAD();
    eng::Time::SetTimeScale(1.f);
  }
}

void FreeModeAd_Brikora::OnOkButtonClick() {
  SetActive(adCompletePanel, false);
  ShowAD();
  eng::Time::SetTimeScale(1.f);
}

void FreeModeAd_Brikora::OkPanelCall(bool) { StartRoutine(CompletePanel()); }

eng::Routine FreeModeAd_Brikora::CompletePanel() {
  // Real time: the game is still stopped behind the answered offer.
  co_await eng::WaitRealtime(kCompletePanelDelay);
  SetActive(adCompletePanel, true);
}
