// Session milestones: real-time steps from the component's start, not slowed by the time scale,
// each milestone once at 0.5 + (i + 1) seconds, only when switched on.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "telemetry/analytics/halvex_session_analytics_manager.h"
#include "telemetry_fixture.h"

namespace telemetry_test {
namespace {

class Sessions : public TelemetryTest {
 protected:
  HalvexSessionAnalyticsManager* session = nullptr;
  double startedAt = 0;
  // Real time (since the session component started) at which each event was sent.
  std::vector<std::pair<std::string, double>> sent;

  void Start(const std::function<void(HalvexSessionAnalyticsManager&)>& setup) {
    MakeManager();
    Frames(5);  // analytics ready
    analytics->events.clear();
    Build([&] {
      session = eng::CreateGameObject("Session")->AddComponent<HalvexSessionAnalyticsManager>();
      setup(*session);
    });
    startedAt = engine.unscaledTime();
  }
  // Runs until `seconds` after the start in steps of dt, noting when each event arrived.
  void RunTo(double seconds, float dt) {
    while (engine.unscaledTime() - startedAt < seconds) {
      size_t before = analytics->events.size();
      Frame(dt);
      for (size_t i = before; i < analytics->events.size(); ++i)
        sent.emplace_back(analytics->events[i].name, engine.unscaledTime() - startedAt);
    }
  }
};

TEST_F(Sessions, OneMinuteArrivesOnceAtSixtyOneAndAHalfSecondsEvenWithTimeStopped) {
  int notified = 0;
  int id = HalvexSessionAnalyticsManager::on1minuteMethod.AddListener([&] { ++notified; });
  Start([](HalvexSessionAnalyticsManager& s) { s.EnableAllMilestones(true); });
  eng::Time::SetTimeScale(0.f);  // a paused game
  RunTo(61.4, 1.f / 60.f);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(session->currentMinutes, 0);
  RunTo(119.0, 1.f / 60.f);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "Session_1_Minutes");
  EXPECT_NEAR(sent[0].second, 61.5, 1.0 / 30.0);
  EXPECT_EQ(session->currentMinutes, 1);
  EXPECT_EQ(notified, 1);
  HalvexSessionAnalyticsManager::on1minuteMethod.RemoveListener(id);
}

TEST_F(Sessions, OnlyTheSwitchedOnMilestoneIsSentAndCounted) {
  Start([](HalvexSessionAnalyticsManager& s) { s.for5minutes = true; });
  RunTo(301.3, 0.1f);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(session->currentMinutes, 0) << "switched-off milestones change nothing";
  RunTo(660.0, 0.1f);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "Session_5_Minutes");
  EXPECT_NEAR(sent[0].second, 301.5, 0.11);
  EXPECT_EQ(session->currentMinutes, 5);
}

TEST_F(Sessions, WithoutReadyAnalyticsMilestonesAreReachedButNotSent) {
  analytics->dependencies = eng::DependencyStatus::Unavailable;
  Start([](HalvexSessionAnalyticsManager& s) { s.EnableAllMilestones(true); });
  RunTo(125.0, 0.25f);
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_EQ(session->currentMinutes, 2);
}

TEST_F(Sessions, WithoutAnAnalyticsManagerTheCountEndsAtOnce) {
  LogCapture log;
  Build([&] { session = eng::CreateGameObject("Session")->AddComponent<HalvexSessionAnalyticsManager>(); });
  session->EnableAllMilestones(true);
  startedAt = engine.unscaledTime();
  RunTo(65.0, 0.25f);
  EXPECT_EQ(session->currentMinutes, 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << "the manager accessor's error, once";
}

}  // namespace
}  // namespace telemetry_test
