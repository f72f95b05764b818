// The "AdsTest" scene's test screens.
#include "ads/test_screens/ad_test_screens.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "ads/controller/ad_constants.h"
#include "ads/controller/ad_controller.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "telemetry/analytics/halvex_analysis_manager.h"

namespace {
// Wires the buttons of the test scene to the ad controller and shows what comes back. DummyAds and
// TestingAds send requests with fixed test placements, and the ones that go through the controller
// do nothing when none is registered. TestingAds also mirrors the log on screen, which is where
// outcomes become visible. PluginCallbacksTest listens to the controller's events instead of
// calling it for ads. Listeners are added in OnEnable and removed in OnDisable by the ids kept in
// between.
AdController* C() { return AdController::instance; }
}  // namespace

// ---------------------------------------------------------------- DummyAds

void DummyAds::ShowBanner() {
  if (C()) C()->ShowBannerAd(AdController::ADAPTIVE, "testing");
}
void DummyAds::HideBanner() {
  if (C()) C()->HideBannerAd(AdController::ADAPTIVE);
}
void DummyAds::ShowMercBanner() {
  if (C()) C()->ShowBannerAd(AdController::NATIVE, "testing");
}
void DummyAds::HideMercBanner() {
  if (C()) C()->HideBannerAd(AdController::NATIVE);
}
void DummyAds::ShowInterstitial() {
  if (C()) C()->ShowAd(AdController::INTERSTITIAL, "testing", nullptr);
}
void DummyAds::ShowRewarded() {
  if (!C()) return;
  // The reward runs when the video closes, perhaps after this screen is gone, so the callback
  // holds a Ref and checks it instead of using this.
  eng::Ref<DummyAds> self(this);
  // Calls ShowRewardedAd directly, so a missing video brings up the controller's alert, unlike the
  // game's facade, which stays silent.
  C()->ShowRewardedAd(
      [self] {
        DummyAds* d = self.get();
        if (!d) return;
        if (d->rewardedAdsText) d->rewardedAdsText->text = std::to_string(d->rewardedCount);
        ++d->rewardedCount;
      },
      "testing");
}

// ---------------------------------------------------------------- TestingAds

void TestingAds::OnEnable() {
  eng::Ref<TestingAds> self(this);
  listener_ = eng::Log::AddListener([self](eng::LogLevel, std::string_view line) {
    // Each line replaces the previous one, so the label shows the latest log message only.
    if (TestingAds* t = self.get(); t && t->logText)
      t->logText->text = "\n======================================\n" + std::string(line);
  });
}

void TestingAds::OnDisable() {
  // The id is tested because -1 means no listener is held; resetting it below makes a second
  // OnDisable harmless.
  if (listener_ >= 0) eng::Log::RemoveListener(listener_);
  listener_ = -1;
}

void TestingAds::ShowBanner() {
  if (C()) C()->ShowBannerAd(AdController::BANNER, "Test Banner");
}
void TestingAds::ShowAdaptiveBanner() {
  if (C()) C()->ShowBannerAd(AdController::ADAPTIVE, "Test Adaptive");
}
void TestingAds::ShowMrec() {
  if (C()) C()->ShowBannerAd(AdController::NATIVE, "Test Mrec");
}
void TestingAds::HideBanner() {
  if (C()) C()->HideBannerAd(AdController::BANNER);
}
void TestingAds::HideAdaptiveBanner() {
  if (C()) C()->HideBannerAd(AdController::ADAPTIVE);
}
void TestingAds::HideMrec() {
  if (C()) C()->HideBannerAd(AdController::NATIVE);
}
void TestingAds::DestroyBanner() {
  if (C()) C()->DestroyBannerAd(AdController::BANNER);
}
void TestingAds::DestroyMrec() {
  if (C()) C()->DestroyBannerAd(AdController::NATIVE);
}
void TestingAds::LoadStatic() {
  if (C()) C()->LoadAd(AdController::STATIC);
}
void TestingAds::ShowStatic() {
  // STATIC and INTERSTITIAL take the same branch in ShowAd, so this button and ShowInterstitial
  // show the same ad unit under the same capping.
  if (C()) C()->ShowAd(AdController::STATIC, "interstitial_test", nullptr);
}
void TestingAds::LoadInterstitial() {
  if (C()) C()->LoadAd(AdController::INTERSTITIAL);
}
void TestingAds::ShowInterstitial() {
  if (C()) C()->ShowAd(AdController::INTERSTITIAL, "interstitial_test", nullptr);
}
void TestingAds::LoadRewarded() {
  if (C()) C()->LoadAd(AdController::REWARDED);
}
void TestingAds::ShowRewarded() {
  if (C()) C()->ShowAd(AdController::REWARDED, "reward_test", [] { eng::Log::Info("Rewarded Ad Watched"); });
}
void TestingAds::LoadRewardedInterstitial() {
  if (C()) C()->LoadAd(AdController::REWARDED_INTERSTITIAL);
}
void TestingAds::ShowRewardedInterstitial() {
  // Handled by ShowAd exactly like REWARDED; only the logged text tells the two buttons apart.
  if (C())
    C()->ShowAd(AdController::REWARDED_INTERSTITIAL, "reward_test",
                [] { eng::Log::Info("Rewarded Interstitial Ad Watched"); });
}
void TestingAds::ShowAppOpen() {
  if (C()) C()->ShowAppLovinAppOpen("app_open_test");
}
void TestingAds::ShowDebugger() {
  // The call goes to the service, not the controller, but the button still waits until a
  // controller exists.
  if (C()) eng::Services::AdMediation().ShowDebugger();
}
void TestingAds::PromptRate() {
  if (C()) C()->PromptRateMenu(true);
}
void TestingAds::CheckRewarded() {
  if (!C()) return;
  eng::Log::Info(C()->IsRewardedAdAvailable() ? "========== Rewarded Ad Available =========="
                                              : "========== No Rewarded Ad Available ==========");
}
void TestingAds::SendTestEvent() {
  if (HalvexAnalysisManager::Instance) HalvexAnalysisManager::Instance->CustomEvent("Test Event Sent");
}

// ---------------------------------------------------------------- PluginCallbacksTest

void PluginCallbacksTest::OnEnable() {
  eng::Ref<PluginCallbacksTest> self(this);
  // These events are static members of AdController, so listening works even before a controller
  // has been created.
  noVideo_ = AdController::noRewardedVideoMethod.AddListener([] {
    eng::Log::Info(
        "=========================================================== No "
        "Rewards===========================================================");
  });
  cancel_ = AdController::cancelRewardedAdMethod.AddListener([] { eng::Log::Info("========== Cancel Reward ================="); });
  review_ = AdController::reviewDialogMethod.AddListener([self] {
    PluginCallbacksTest* p = self.get();
    // The condition is tested when the event arrives, not when the listener is added, so a change
    // in between is respected.
    if (!p || !AdConstants::shouldDisplayRateMenu()) return;
    eng::Log::Info("Rate event called");
    eng::Vec2 screen = eng::Services::Device().ScreenSize();
    // Only a screen taller than it is wide gets the portrait dialog: 1080 by 1920 does, while 1920
    // by 1080 and a square screen get the other one.
    const eng::Template& dialog = screen.y > screen.x ? p->PotraitNativeAndroidRateDialogMenu : p->NativeAndroidRateDialogMenu;
    if (dialog) eng::Instantiate(dialog);
    // Hides the medium rectangle when the review event is handled, even if no dialog template was
    // set.
    if (AdController::instance) AdController::instance->HideBannerAd(AdController::NATIVE);
  });
  remote_ = AdController::onFirebaseRemoteConfigSuccess.AddListener([self](const eng::RemoteValues& values) {
    PluginCallbacksTest* p = self.get();
    if (!p) return;
    eng::Log::Info("==============> Firebase Data Fetched => User Side <==============");
    for (const auto& [key, value] : values) {
      if (p->dummyRemoteKey.find(key) == std::string::npos) continue;
      std::optional<double> number = value.DoubleValue();
      // A value that is not a number becomes NAN, so the isfinite test below rejects it together
      // with infinities.
      double v = number.value_or(NAN);
      // The range is checked while the value is still a double, because converting one that does
      // not fit into int32_t is undefined behaviour. 2147483647 passes and 2147483648 is logged
      // and skipped; the loop then carries on with the remaining keys.
      if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0) {
        eng::Log::Error("Error Occur: " + key + " is not a 32-bit number");
        continue;
      }
      // The conversion drops the fraction, so 3.9 is stored as 3. If several keys match, the last
      // one visited wins.
      p->dummyDefaultRemoteValue = int32_t(v);
    }
  });
}

void PluginCallbacksTest::OnDisable() {
  AdController::noRewardedVideoMethod.RemoveListener(noVideo_);
  AdController::cancelRewardedAdMethod.RemoveListener(cancel_);
  AdController::reviewDialogMethod.RemoveListener(review_);
  AdController::onFirebaseRemoteConfigSuccess.RemoveListener(remote_);
  // Marks all four ids as unused, so none can later be mistaken for a live registration.
  noVideo_ = cancel_ = review_ = remote_ = -1;
}
