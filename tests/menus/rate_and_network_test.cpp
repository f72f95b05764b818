// The rate prompt (timer, stars, the two answers and their events), the in-app review flow's
// outcomes, and the connectivity check's alert and single check loop.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/controller/ad_controller.h"
#include "meta/menus/inapp_review_manager.h"
#include "meta/menus/internet_check.h"
#include "meta/menus/rate_us_popup.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "telemetry/analytics/halvex_analysis_manager.h"
#include "telemetry/analytics/halvex_remote_config.h"
#include "tests/game/game_fixture.h"
#include "tests/storage/temp_dir.h"

namespace {

using eng::GameObject;
using eng::Settings;

// Shared fixture of the prompt, review and network tests. Null services stand in for the real
// ones, and the raw pointers kept here let a test read what they recorded. An analytics service is
// installed for each test, but events arrive only where WithAnalytics has added the manager that
// passes them on.
class RateTest : public game_test::GameTest {
 protected:
  TempDir dir;
  eng::NullAnalytics* analytics = nullptr;
  eng::NullNativeUI* native = nullptr;
  RateUsPopup* rate = nullptr;
  GameObject *bg = nullptr, *panel = nullptr, *thanks = nullptr;

  void SetUp() override {
    // Set before the base setup, so whatever that stores or reads already lands in the temporary
    // folder.
    eng::SetDataDir(dir.path());
    GameTest::SetUp();
    auto a = std::make_unique<eng::NullAnalytics>();
    // Taken before the move, which empties `a`. From then on Services owns the object, and the
    // pointer is valid only while it keeps it.
    analytics = a.get();
    eng::Services::SetAnalytics(std::move(a));
    auto n = std::make_unique<eng::NullNativeUI>();
    native = n.get();
    eng::Services::SetNativeUI(std::move(n));
  }
  void WithAnalytics() {
    Obj("Analytics")->AddComponent<HalvexAnalysisManager>();
    RunFor(0.2f);  // the dependency check answers
  }
  // The prompt's references are filled in within the same Build that creates it. The members point
  // at the newest prompt only, so a test that wants the old objects gone must destroy them before
  // calling this again.
  void MakePrompt() {
    Build([&] {
      bg = Obj("rateUsBG", nullptr, false);
      panel = Obj("rateUsPanel", bg);
      thanks = Obj("thankYouPanel", bg, false);
      rate = Obj("RateUsPopup")->AddComponent<RateUsPopup>();
      rate->rateUsBG = bg;
      rate->rateUsPanel = panel;
      rate->thankYouPanel = thanks;
      for (int i = 0; i < 5; ++i) rate->stars.push_back(Obj("star", panel, false));
    });
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& e : analytics->events) out.push_back(e.name);
    return out;
  }
};

TEST_F(RateTest, TheFirstPromptWaitsForTheIntervalOrNinetySecondsOfGameTime) {
  struct Case {
    int interval;
    float firstAt;
    bool firstFlag;
  };
  // The first prompt comes at the smaller of the interval and 90 s: an interval of 60 gives 60,
  // one of 120 gives 90. Only the prompt that came by the 90 s rule sets the first-time flag.
  for (const Case c : {Case{60, 60.f, false}, Case{120, 90.f, true}}) {
    SCOPED_TRACE(c.interval);
    // Nothing stored by the previous case may decide this one.
    Settings::DeleteAll();
    HalvexRemoteConfig::Rate_us_popup = c.interval;
    MakePrompt();
    RunFor(c.firstAt - 0.5f);
    EXPECT_FALSE(bg->activeSelf());
    eng::Time::SetTimeScale(0.f);
    RunFor(5.f);
    EXPECT_FALSE(bg->activeSelf()) << "a paused game counts no time";
    eng::Time::SetTimeScale(1.f);
    // For the interval of 60 this makes 59.5 + 0 + 0.6 = 60.1 s of game time, as the five paused
    // seconds add nothing.
    RunFor(0.6f);
    EXPECT_TRUE(bg->activeSelf() && panel->activeSelf());
    EXPECT_EQ(RateUsPopup::IsFirstTimeRateUsDisplayed(), c.firstFlag);
    // The timer stands still while the prompt shows; closed, the next one comes an interval later.
    RunFor(float(c.interval) + 5.f);
    bg->SetActive(false);
    // The 90 s rule holds for the first prompt only. With an interval of 120 the second is still
    // hidden 119.5 s after closing and shows by 120.1 s.
    RunFor(float(c.interval) - 0.5f);
    EXPECT_FALSE(bg->activeSelf());
    RunFor(0.6f);
    EXPECT_TRUE(bg->activeSelf());
    // The background is not a child of the prompt, so each is destroyed on its own, while the
    // members still point at this case's objects.
    eng::Destroy(rate->gameObject());
    eng::Destroy(bg);
    Frame();
  }
}

// A prompt that comes due while another panel of the screen shows waits for it to close (also
// for the next of several), then comes once the screen has been free for a few seconds: a tap
// meant for the control under the closing panel must not meet a star.
TEST_F(RateTest, ADuePromptWaitsUntilNoOtherPanelShows) {
  MakePrompt();
  GameObject* name = Obj("namePanel");
  GameObject* daily = Obj("dailyRewardPanel", nullptr, false);
  rate->otherPanels = {name, daily};
  RunFor(75.f);
  EXPECT_FALSE(bg->activeSelf()) << "due at 60 s, but the name panel shows";
  // The second panel opens before the first closes, with no frame between, so the screen is never
  // free and each entry of the list has to hold the prompt back.
  daily->SetActive(true);
  name->SetActive(false);
  RunFor(5.f);
  EXPECT_FALSE(bg->activeSelf());
  daily->SetActive(false);
  RunFor(RateUsPopup::kFreeScreenSeconds - 0.5f);
  EXPECT_FALSE(bg->activeSelf()) << "the screen has only just come free";
  daily->SetActive(true);  // another panel in between starts the wait again
  Frame();
  daily->SetActive(false);
  // The free time before the interruption does not count towards this wait, which has to run its
  // full length without a break.
  RunFor(RateUsPopup::kFreeScreenSeconds - 0.5f);
  EXPECT_FALSE(bg->activeSelf());
  RunFor(1.f);
  EXPECT_TRUE(bg->activeSelf() && panel->activeSelf());
}

TEST_F(RateTest, ThreeStarsThankAfterAMomentOfRealTimeAndTheAskingGoesOn) {
  WithAnalytics();
  MakePrompt();
  rate->ShowPrompt();
  // Star indices start at 0, so 2 is the third star. It lights the stars up to its own and leaves
  // the fourth dark.
  rate->StarClick(2);
  EXPECT_TRUE(rate->stars[2]->activeSelf());
  EXPECT_FALSE(rate->stars[3]->activeSelf());
  eng::Time::SetTimeScale(0.f);  // real time: the answer comes in a paused game too
  // The answer is due between 0.85 s and 0.95 s after the click. The scale of 0 shows that the
  // delay does not use game time.
  RunFor(0.85f);
  EXPECT_TRUE(Events().empty());
  RunFor(0.1f);
  EXPECT_EQ(Events(), std::vector<std::string>{"Rate_US_Less_Then_4"});
  EXPECT_TRUE(thanks->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(RateUsPopup::IsRated());
  ASSERT_TRUE(eng::Find("RateUsPopup")) << "the prompt stays for later";
}

TEST_F(RateTest, FourStarsStoreTheRatingAtOnceRunTheReviewAndRemoveThePrompt) {
  WithAnalytics();
  GameObject* adsObj = Obj("Ads");
  adsObj->AddComponent<AdController>();
  MakePrompt();
  rate->ShowPrompt();
  rate->StarClick(3);
  // No frame has run since the click, so the event and the stored rating come from StarClick
  // itself, unlike the low rating's delayed event.
  EXPECT_EQ(Events(), std::vector<std::string>{"Rate_US_4_Star"});
  EXPECT_EQ(Settings::GetInt(RateUsPopup::kIsRatedKey, 0), 1) << "stored at once";
  RunFor(0.5f);
  EXPECT_EQ(native->reviewsLaunched, 1) << "the review runs on the ad controller's review manager";
  // The test added only the AdController, so the review manager has been put on that object by the
  // code under test.
  EXPECT_NE(adsObj->GetComponent<InappReviewManager>(), nullptr);
  RunFor(0.6f);
  EXPECT_EQ(eng::Find("RateUsPopup"), nullptr);
  EXPECT_FALSE(bg->activeSelf()) << "the star panel goes with the prompt";

  // The rating stored above is what makes this new prompt go away.
  MakePrompt();  // a later scene's prompt removes itself at creation
  Frame();
  EXPECT_EQ(eng::Find("RateUsPopup"), nullptr);
}

// Neither the ad controller nor the analytics manager exists here, so the high rating must get by
// without both: no review, no event, but the rating is stored and the prompt removed.
TEST_F(RateTest, WithoutAnAdControllerOrAnalyticsAHighRatingStillEndsThePrompting) {
  MakePrompt();
  rate->StarClick(4);
  RunFor(1.2f);
  EXPECT_TRUE(RateUsPopup::IsRated());
  EXPECT_EQ(native->reviewsLaunched, 0);
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_EQ(eng::Find("RateUsPopup"), nullptr);
}

TEST_F(RateTest, TheReviewFlowLogsEachOutcome) {
  struct Case {
    eng::ReviewError request, launch;
    int launched;
    const char* line;
  };
  // A failed request ends the flow before the launch, hence 0 launches. A cancelled launch has
  // still been attempted and counts as 1.
  const Case cases[] = {
      {eng::ReviewError::NoError, eng::ReviewError::NoError, 1, "<color=green>Rate Us operation successfull</color>"},
      {eng::ReviewError::PlayStoreNotFound, eng::ReviewError::NoError, 0, "<color=orange>PlayStoreNotFound</color>"},
      {eng::ReviewError::NoError, eng::ReviewError::Canceled, 1, "<color=orange>Canceled</color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    native->requestError = c.request;
    native->launchError = c.launch;
    native->reviewsLaunched = 0;
    std::vector<std::string> lines;
    const int id = eng::Log::AddListener([&](eng::LogLevel, std::string_view m) { lines.emplace_back(m); });
    auto* review = Obj("Review")->AddComponent<InappReviewManager>();
    review->showRateMenu();
    RunFor(0.05f);
    EXPECT_EQ(native->reviewsLaunched, 0) << "a short real-time wait first";
    RunFor(0.2f);
    // The listener writes to `lines` by reference, so it has to go before the vector ends with
    // this round of the loop.
    eng::Log::RemoveListener(id);
    EXPECT_EQ(native->reviewsLaunched, c.launched);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
  }
}

class NetworkTest : public RateTest {
 protected:
  eng::NullDevice* device = nullptr;
  InternetCheck* check = nullptr;
  void SetUp() override {
    // The base setup comes first because it installs the native UI whose alerts these tests count.
    // The device follows before the component is made, so that its checks meet this one.
    RateTest::SetUp();
    auto d = std::make_unique<eng::NullDevice>();
    device = d.get();
    eng::Services::SetDevice(std::move(d));
    check = Obj("InternetCheck")->AddComponent<InternetCheck>();
    Frame();
  }
};

TEST_F(NetworkTest, LosingTheNetworkShowsTheAlertOnceAndClosingItOfflineShowsItAgain) {
  RunFor(0.5f);
  EXPECT_EQ(native->alertsShown, 0);
  EXPECT_TRUE(check->checking());
  device->online = false;
  RunFor(0.5f);
  ASSERT_EQ(native->alertsShown, 1) << "one alert, however many frames pass";
  EXPECT_EQ(native->alerts[0].title, "No Internet Connection");
  EXPECT_EQ(native->alerts[0].message, "Check Your Internet Connection And Try Again.");
  EXPECT_FALSE(check->checking());
  check->Retry_Btn_Clicked();
  EXPECT_EQ(native->alertsShown, 1) << "no checks while the alert is up";

  ASSERT_TRUE(native->CloseAlert());
  // No frame runs between closing and this count, so the new alert comes from the close callback
  // and not from a later check.
  EXPECT_EQ(native->alertsShown, 2) << "closed while offline: at once again";
  device->online = true;
  ASSERT_TRUE(native->CloseAlert());
  EXPECT_EQ(native->alertsShown, 2);
  EXPECT_TRUE(check->checking()) << "back online: checking every frame";
}

TEST_F(NetworkTest, RetryPressedFiveTimesLeavesOneCheckLoop) {
  for (int i = 0; i < 5; ++i) {
    check->Retry_Btn_Clicked();
    Frame();
  }
  EXPECT_TRUE(check->checking());
  // Setup and the presses have made checks of their own, so only the difference counts. Loops
  // piled up by the presses would each add a check per frame and push it above 10.
  const int before = device->reachabilityChecks;
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(device->reachabilityChecks - before, 10) << "one check a frame, not one per press";
}

}  // namespace
