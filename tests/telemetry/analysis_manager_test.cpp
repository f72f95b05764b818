// HalvexAnalysisManager's start-up and reports: nothing is sent before the dependency check
// answers, nothing at all when it fails, the ad controller starts in both cases, and the ad
// reports carry their labels and parameters as the analytics type asks.
#include <gtest/gtest.h>

#include "ads/controller/ad_controller.h"
#include "telemetry/analytics/halvex_notification_permission.h"
#include "telemetry_fixture.h"

namespace telemetry_test {
namespace {

// Takes an analytics manager from its start through its ad reports, and a notification prompt
// through repeated starts. The tests build objects, run frames until the dependency check has
// answered, and then read the events, consent, log lines and permission requests that were
// recorded. AdReports shares that start-up through Ready, which hands over a manager able to send
// and an empty event list, so its tests count events from zero.
class StartCountingController : public AdController {
 public:
  int starts = 0;
  int fetchedHandOvers = 0;
  // Does not call the base method, so a start only raises the counter.
  void StartAdController() override { ++starts; }
  void OnFirebaseCompleteFetching(const eng::RemoteValues&) override { ++fetchedHandOvers; }
};

using StartUp = TelemetryTest;

TEST_F(StartUp, NothingIsSentOrLoggedBeforeTheCheckAnswersThenEventsFlow) {
  // Holds the answer back long enough for one frame to end with sendAnalytics still false; the six
  // frames further down go past it.
  analytics->checkFrames = 5;
  HalvexAnalysisManager* m = MakeManager();
  int initialized = 0;
  // Added before the first frame runs, so the event cannot be raised unheard.
  m->OnFirebaseInitialized.AddListener([&] { ++initialized; });
  Frame();
  ASSERT_FALSE(m->sendAnalytics);
  {
    LogCapture log;
    m->CustomEvent("Early");
    m->AdAnalysis(AdController::INTERSTITIAL);
    m->PaidAdAnalytics("inter", {"unit", "net", "INTER", "", 0.5});
    EXPECT_TRUE(log.lines.empty()) << "before the check, a report neither sends nor logs";
  }
  EXPECT_TRUE(analytics->events.empty());
  Frames(6);
  ASSERT_TRUE(m->sendAnalytics);
  EXPECT_EQ(initialized, 1);
  EXPECT_EQ(analytics->consent.at(eng::ConsentType::AnalyticsStorage), eng::ConsentStatus::Granted);
  // Consent is set for four types in all; only the analytics one has its value checked.
  EXPECT_EQ(analytics->consent.size(), 4u);
  LogCapture log;
  m->CustomEvent("Later");
  // A single event also shows that the three early reports were dropped and not queued until the
  // check answered.
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].name, "Later");
  EXPECT_TRUE(analytics->events[0].params.empty());
  // The log line carries a prefix, while the event itself is sent under the bare name.
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Halvex_Firebase_Later"));
  Frames(30);
  EXPECT_EQ(initialized, 1) << "raised exactly once";
}

TEST_F(StartUp, UnavailableDependenciesSendNothingButStillStartTheAdController) {
  analytics->dependencies = eng::DependencyStatus::Unavailable;
  StartCountingController* ads = nullptr;
  HalvexAnalysisManager* m = nullptr;
  LogCapture log;
  // The controller goes on the same object as the manager and is added first. Both pointers are
  // captured by reference so the test can inspect the components after the frames.
  Build([&] {
    eng::GameObject* obj = eng::CreateGameObject("AdsAndAnalytics");
    ads = obj->AddComponent<StartCountingController>();
    m = obj->AddComponent<HalvexAnalysisManager>();
    // With ENGINE, AdAnalysis does send once the check has passed, so the empty event list at the
    // end is due to the failed check and not to the type.
    m->analyticsType = HalvexAnalysisManager::ENGINE;
  });
  Frames(10);
  EXPECT_FALSE(m->sendAnalytics);
  EXPECT_EQ(ads->starts, 1) << "the controller on the manager's object starts whatever the outcome";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << "the failure line";
  m->CustomEvent("Session_1_Minutes");
  m->AdAnalysis(AdController::REWARDED);
  m->AdAnalysis(std::string("ad_banner"));
  m->PaidAdAnalytics("inter", {"unit", "net", "INTER", "", 0.5});
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(StartUp, WithoutAControllerTheHookOnlySaysSo) {
  LogCapture log;
  MakeManager();
  Frames(10);
  // Having no controller is an ordinary case: it gives a plain log line and no error.
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "No ad controller to start"));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(StartUp, ASecondManagerDestroysItsOwnObject) {
  HalvexAnalysisManager* first = MakeManager();
  // This pointer is never read again, because its object is destroyed by the end of the frame;
  // Instance must stay with the first manager.
  HalvexAnalysisManager* second = MakeManager();
  Frame();
  EXPECT_EQ(HalvexAnalysisManager::Instance, first);
  EXPECT_TRUE(eng::AllGameObjects(true).size() == 1u) << "the second copy's object is gone";
  (void)second;
}

TEST_F(StartUp, ThePushTokenIsNeverLoggedAndMessagesAre) {
  auto push = std::make_unique<eng::LocalPushMessages>();
  // Taken before the move leaves push empty. Services owns the object from then on, and p is only
  // used to read the token and deliver a message.
  eng::LocalPushMessages* p = push.get();
  eng::Services::SetPush(std::move(push));
  LogCapture log;
  MakeManager();
  Frames(10);
  // An empty token would be found at position 0 of every line and fail here, so the check cannot
  // pass for want of a token.
  for (const auto& [level, line] : log.lines) EXPECT_EQ(line.find(p->token()), std::string::npos) << line;
  // Delivered after the start-up frames. The title, the body and the data pair each reach the log,
  // the pair as "key: value".
  p->Deliver({eng::PushMessage::Notification{"Hello", "World"}, {{"coins", "50"}}});
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Received a new message"));
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Title: Hello"));
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Body: World"));
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "coins: 50"));
}

class AdReports : public TelemetryTest {
 protected:
  // Type and version are set in MakeManager's callback, before the frames below run. Five frames
  // must be enough for the check to answer, which the expectation confirms. Clearing the events
  // afterwards removes whatever the start-up sent.
  HalvexAnalysisManager* Ready(HalvexAnalysisManager::AnalyticsType type) {
    HalvexAnalysisManager* m = MakeManager([type](HalvexAnalysisManager& x) {
      x.analyticsType = type;
      x.appVersion = "2.3";
    });
    Frames(5);
    EXPECT_TRUE(m->sendAnalytics);
    analytics->events.clear();
    return m;
  }
};

TEST_F(AdReports, FirebaseSendsAdImpressionWithItsSixParametersInOrder) {
  HalvexAnalysisManager* m = Ready(HalvexAnalysisManager::FIREBASE);
  // The label "Interstitial" and the fourth field "Play" do not appear among the expected
  // parameters: the format comes from the third field, and the currency is not passed in at all.
  // The value stays a double while the others are strings.
  m->PaidAdAnalytics("Interstitial", {"ad-unit-7", "TestNetwork", "INTER", "Play", 0.0125});
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].name, "ad_impression");
  const std::vector<eng::AnalyticsParameter> expected = {
      {"ad_platform", std::string(HalvexAnalysisManager::kAdPlatformName)},
      {"ad_source", std::string("TestNetwork")},
      {"ad_unit_name", std::string("ad-unit-7")},
      {"ad_format", std::string("INTER")},
      {"value", 0.0125},
      {"currency", std::string("USD")},
  };
  EXPECT_EQ(analytics->events[0].params, expected);
  m->AdAnalysis(AdController::INTERSTITIAL);
  EXPECT_EQ(analytics->events.size(), 1u) << "with FIREBASE the ad label report sends nothing";
}

TEST_F(AdReports, EngineSendsAdsAnalysisKeyedByVersionAndNoImpression) {
  HalvexAnalysisManager* m = Ready(HalvexAnalysisManager::ENGINE);
  m->PaidAdAnalytics("Interstitial", {"u", "n", "INTER", "", 1.0});
  EXPECT_TRUE(analytics->events.empty());
  // AdType and BannerAdTypes → label; IDLE_NATIVE has none.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[m] { m->AdAnalysis(AdController::INTERSTITIAL); }, "ad_interstitial"},
      {[m] { m->AdAnalysis(AdController::OPEN_AD_MAX); }, "ad_app_open_max"},
      {[m] { m->AdAnalysis(AdController::NO_AD); }, "ad_no_reward"},
      {[m] { m->AdAnalysis(AdController::INTERSTITIAL_LIMITED); }, "ad_limited_interstitial"},
      {[m] { m->AdAnalysis(AdController::BANNER); }, "ad_banner"},
      {[m] { m->AdAnalysis(AdController::ADAPTIVE); }, "ad_adaptive_banner"},
      {[m] { m->AdAnalysis(AdController::NATIVE); }, "ad_native"},
      {[m] { m->AdAnalysis(AdController::IDLE_NATIVE); }, ""},
  };
  // The table holds calls and not constants, since the constants belong to different enums. The
  // list is cleared before each call, so every case is judged on its own event.
  for (const auto& [report, label] : cases) {
    analytics->events.clear();
    report();
    // An empty label stands for a type that must send nothing.
    if (label.empty()) {
      EXPECT_TRUE(analytics->events.empty());
      continue;
    }
    ASSERT_EQ(analytics->events.size(), 1u) << label;
    EXPECT_EQ(analytics->events[0].name, "Ads_Analysis");
    // The version set in Ready is the parameter's name and the label its value, so a banner is
    // sent as "2.3" = "ad_banner".
    EXPECT_EQ(analytics->events[0].params, (std::vector<eng::AnalyticsParameter>{{"2.3", label}}));
  }
}

TEST_F(AdReports, NoneLogsInsteadOfSending) {
  HalvexAnalysisManager* m = Ready(HalvexAnalysisManager::NONE);
  // Starts after Ready, so the start-up lines stay out of the count: two reports, two lines.
  LogCapture log;
  m->AdAnalysis(AdController::REWARDED);
  m->PaidAdAnalytics("Rewarded", {"u", "n", "REWARDED", "", 1.0});
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_EQ(log.lines.size(), 2u);
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "No analytics sent"));
}

TEST_F(AdReports, AdValuesAreStoredUnderTheirPrefix) {
  HalvexAnalysisManager* m = Ready(HalvexAnalysisManager::FIREBASE);
  // A value that was never stored reads as the text "0", not as an empty string.
  EXPECT_EQ(m->getAdValue("Day1"), "0");
  m->setAdValue("Day1", "0.75");
  // Reading the settings directly pins down the stored key, "tROAS" followed by the given name.
  EXPECT_EQ(eng::Settings::GetString("tROASDay1"), "0.75");
  EXPECT_EQ(m->getAdValue("Day1"), "0.75");
}

// "PremissionCount" before start → whether the start asks, on API level 33 and above.
TEST_F(TelemetryTest, NotificationPromptComesAtTheFirstAndEverySixthStart) {
  device->apiLevel = 33;
  device->notificationPermission = false;
  const std::vector<std::pair<int, bool>> cases = {{0, true}, {1, false}, {2, false}, {4, false},
                                                   {5, true}, {6, false}, {10, true}};
  // The stored number is the count before the start, so 0 is the first start and 5 the sixth. Of
  // the counts tried, 0, 5 and 10 ask, while 1, 2, 4 and 6 stay silent.
  for (const auto& [count, asks] : cases) {
    eng::Settings::SetInt("PremissionCount", count);
    // The device's request counter runs on through all rounds, so each round compares against its
    // own snapshot, while dialogs starts again at zero.
    int before = device->permissionRequests, dialogs = 0;
    Build([&] {
      eng::CreateGameObject("Prompt")->AddComponent<Halvex_NotificationPermission>()->onPermissionDialogOpening =
          [&] { ++dialogs; };
    });
    Frame();
    EXPECT_EQ(device->permissionRequests - before, asks ? 1 : 0) << "count " << count;
    EXPECT_EQ(dialogs, asks ? 1 : 0) << "count " << count;
    // The count goes up by one whether or not the start asked.
    EXPECT_EQ(eng::Settings::GetInt("PremissionCount"), count + 1);
  }
  // Granted: the count still goes on, nothing is asked. Below level 33: not even counted.
  device->notificationPermission = true;
  eng::Settings::SetInt("PremissionCount", 5);
  Build([] { eng::CreateGameObject("Prompt")->AddComponent<Halvex_NotificationPermission>(); });
  Frame();
  EXPECT_EQ(eng::Settings::GetInt("PremissionCount"), 6);
  device->apiLevel = 32;
  device->notificationPermission = false;
  int before = device->permissionRequests;
  Build([] { eng::CreateGameObject("Prompt")->AddComponent<Halvex_NotificationPermission>(); });
  Frame();
  // Still 6 is what sets level 32 apart: at level 33 the same start would have made it 7, as the
  // case with count 6 above shows.
  EXPECT_EQ(eng::Settings::GetInt("PremissionCount"), 6);
  EXPECT_EQ(device->permissionRequests, before);
}

}  // namespace
}  // namespace telemetry_test
