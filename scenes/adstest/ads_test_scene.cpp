// Objects of the "AdsTest" scene.
#include "scenes/adstest/ads_test_scene.h"

#include <functional>
#include <string>
#include <vector>

#include "ads/test_screens/ad_test_screens.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_factory.h"
#include "scenes/mainmenu/long_lived_objects.h"

namespace scenes {
namespace {

using eng::Color;
using eng::Transform;

// One row of a column. The rows are built in temporary vectors that are gone once the Column call
// ends, so `run` must carry what it needs by value, as the closures made by T and D below do.
struct Control {
  // Must be unique in the scene, since scripts find the button by it. Labels may repeat: "Show
  // banner" is on both TestShowBanner and DummyShowBanner, and only the prefix tells them apart.
  const char* name;   // object name (scripts click it)
  const char* label;
  std::function<void()> run;
};

// A column of buttons under a heading, left to right across the screen.
void Column(Transform* c, float x, const std::string& heading, const std::vector<Control>& controls) {
  eng::ui::CreateText(c, heading + "Heading", eng::ui::Fixed({0, 0}, {x, 130}, {300, 50}), heading, 34.f,
                      {0.56f, 0.72f, 1.f, 1.f});
  // The heading is placed at y 130 with height 50, so the first row at 190 leaves a gap of 10
  // below it.
  float y = 190;
  for (const Control& k : controls) {
    eng::Button* b = eng::ui::CreateButton(c, k.name, eng::ui::Fixed({0, 0}, {x, y}, {300, 58}), k.label, 26.f);
    b->onClick.AddListener(k.run);
    // Button height 58 plus a gap of 8. The seven rows of "Banners" therefore run from 190 to 190
    // + 6 × 66 = 586.
    y += 66;
  }
}

}  // namespace

void BuildAdsTestScene() {
  // The program can be started directly in this scene, so it can't count on an earlier scene
  // having made these objects.
  EnsureLongLivedObjects();
  eng::GameObject* canvasObj = eng::ui::CreateCanvas("Canvas", 0);
  Transform* c = &canvasObj->transform();
  // Covers the whole canvas and is only decoration, so it is kept out of pointer hits.
  eng::ui::CreateImage(c, "Background", eng::ui::Stretch(), {0.07f, 0.08f, 0.11f, 1.f})->raycastTarget = false;
  eng::ui::CreateText(c, "Title", eng::ui::Fixed({0.5f, 0}, {0, 30}, {1600, 80}), "Ads test", 56.f);

  // The components come before the columns because the button closures below are bound to them.
  auto* testing = canvasObj->AddComponent<TestingAds>();
  auto* dummy = canvasObj->AddComponent<DummyAds>();
  canvasObj->AddComponent<PluginCallbacksTest>();
  eng::Ref<TestingAds> t(testing);
  eng::Ref<DummyAds> d(dummy);
  // T and D turn a method without parameters into a click handler. The handler copies the Ref and
  // the method pointer, so it doesn't depend on this function's locals, and it tests the Ref at
  // each click, doing nothing when it is empty.
  auto T = [t](void (TestingAds::*op)()) { return [t, op] { if (t) (t.get()->*op)(); }; };
  auto D = [d](void (DummyAds::*op)()) { return [d, op] { if (d) (d.get()->*op)(); }; };

  // Columns are 300 wide and start 340 apart (60, 400, 740, 1080, 1420), which leaves 40 between
  // them; another column has to keep that step.
  Column(c, 60, "Banners", {{"TestShowBanner", "Show banner", T(&TestingAds::ShowBanner)},
                            {"TestShowAdaptive", "Show adaptive", T(&TestingAds::ShowAdaptiveBanner)},
                            {"TestHideBanner", "Hide banner", T(&TestingAds::HideBanner)},
                            {"TestDestroyBanner", "Destroy banner", T(&TestingAds::DestroyBanner)},
                            {"TestShowMrec", "Show MREC", T(&TestingAds::ShowMrec)},
                            {"TestHideMrec", "Hide MREC", T(&TestingAds::HideMrec)},
                            {"TestDestroyMrec", "Destroy MREC", T(&TestingAds::DestroyMrec)}});
  Column(c, 400, "Full screen", {{"TestLoadStatic", "Load static", T(&TestingAds::LoadStatic)},
                                 {"TestShowStatic", "Show static", T(&TestingAds::ShowStatic)},
                                 {"TestLoadInterstitial", "Load interstitial", T(&TestingAds::LoadInterstitial)},
                                 {"TestShowInterstitial", "Show interstitial", T(&TestingAds::ShowInterstitial)},
                                 {"TestShowAppOpen", "Show app-open", T(&TestingAds::ShowAppOpen)}});
  Column(c, 740, "Rewarded", {{"TestLoadRewarded", "Load rewarded", T(&TestingAds::LoadRewarded)},
                              {"TestShowRewarded", "Show rewarded", T(&TestingAds::ShowRewarded)},
                              {"TestLoadRewardedInter", "Load rewarded inter.", T(&TestingAds::LoadRewardedInterstitial)},
                              {"TestShowRewardedInter", "Show rewarded inter.", T(&TestingAds::ShowRewardedInterstitial)},
                              {"TestCheckRewarded", "Rewarded ready?", T(&TestingAds::CheckRewarded)}});
  Column(c, 1080, "Service", {{"TestDebugger", "Debugger", T(&TestingAds::ShowDebugger)},
                              {"TestRate", "Rate prompt", T(&TestingAds::PromptRate)},
                              {"TestEvent", "Send test event", T(&TestingAds::SendTestEvent)}});
  Column(c, 1420, "Dummy", {{"DummyShowBanner", "Show banner", D(&DummyAds::ShowBanner)},
                            {"DummyHideBanner", "Hide banner", D(&DummyAds::HideBanner)},
                            {"DummyShowMrec", "Show MREC", D(&DummyAds::ShowMercBanner)},
                            {"DummyHideMrec", "Hide MREC", D(&DummyAds::HideMercBanner)},
                            {"DummyShowInterstitial", "Show interstitial", D(&DummyAds::ShowInterstitial)},
                            {"DummyShowRewarded", "Show rewarded", D(&DummyAds::ShowRewarded)}});
  // Sits beside the first row of the "Dummy" column, which ends at 1420 + 300 = 1720. DummyAds was
  // added earlier, so it has no text field from here until this assignment.
  dummy->rewardedAdsText = eng::ui::CreateText(c, "RewardedCount", eng::ui::Fixed({0, 0}, {1740, 190}, {120, 58}), "-", 34.f);
  // Anchored to the bottom edge and lifted by 40, unlike the columns, which are measured from the
  // top left.
  testing->logText = eng::ui::CreateText(c, "LogLine", eng::ui::Fixed({0.5f, 1}, {0, -40}, {1800, 150}), "", 28.f,
                                         Color{0.8f, 0.85f, 0.9f, 1.f}, eng::TextAnchor::UpperLeft);
}

// Only hands over the builder under the scene's name; no object is created by this function
// itself, so it has to run before the scene is asked for by name.
void RegisterAdsTestScene() { eng::SceneManager::Register(kAdsTestScene, BuildAdsTestScene); }

}  // namespace scenes
