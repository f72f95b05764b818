// Frame limiter deadlines: a steady rhythm that absorbs sleep overshoot, no catch-up burst after
// a stall, no wait when unlimited; and the paused application's frozen clocks.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/frame_pacer.h"
#include "platform/core/input.h"

using namespace eng;
using namespace std::chrono;
using Ms = duration<double, std::milli>;

namespace {
double DelayMs(FramePacer& p, FramePacer::Clock::time_point t) { return Ms(p.NextDelay(t)).count(); }
}  // namespace

TEST(FramePacer, KeepsTheRhythmWhateverEachFrameCost) {
  FramePacer p(50);  // 20 ms a frame
  auto t0 = FramePacer::Clock::time_point{} + seconds(100);
  EXPECT_DOUBLE_EQ(DelayMs(p, t0), 0) << "the first frame only starts the rhythm";
  // {ms since t0 when the frame ended, expected wait}: a cheap frame waits out the period; a
  // frame that woke late (overshoot) or ran long waits less, so the deadlines stay on the grid.
  struct Case { double endMs, waitMs; };
  for (Case c : {Case{5, 15}, Case{21, 19}, Case{60, 0}, Case{62, 18}, Case{81, 19}}) {
    auto now = t0 + duration_cast<FramePacer::Clock::duration>(Ms(c.endMs));
    EXPECT_NEAR(DelayMs(p, now), c.waitMs, 1e-3) << "frame ending at " << c.endMs << " ms";
  }
}

TEST(FramePacer, AStallRestartsTheRhythmInsteadOfBursting) {
  FramePacer p(60);
  auto t = FramePacer::Clock::time_point{} + seconds(5);
  p.NextDelay(t);
  t += milliseconds(500);  // a half-second hitch: the late frame starts at once...
  EXPECT_EQ(DelayMs(p, t), 0);
  t += milliseconds(2);  // ...and the next one a whole period after it, not straight away
  EXPECT_NEAR(DelayMs(p, t), 1000.0 / 60 - 2, 1e-3);
  t += milliseconds(1);
  EXPECT_NEAR(DelayMs(p, t), 2 * 1000.0 / 60 - 3, 1e-3);
}

TEST(FramePacer, UnlimitedNeverWaitsAndARateChangeTakesHoldAtOnce) {
  FramePacer p(0);
  auto t = FramePacer::Clock::time_point{} + seconds(1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.NextDelay(t), FramePacer::Clock::duration::zero());
  p.SetRate(FramePacer::kBackgroundRate);
  p.NextDelay(t);
  EXPECT_NEAR(DelayMs(p, t + milliseconds(10)), 190, 1e-3);
  p.SetRate(-3);
  EXPECT_EQ(p.rate(), 0);
  EXPECT_EQ(p.NextDelay(t), FramePacer::Clock::duration::zero());
}

TEST(ApplicationPause, FreezesBothClocksButFramesStillRun) {
  Engine engine;
  struct Counter : Component {
    int updates = 0;
    std::vector<bool> pauses;
    void Update() override { ++updates; }
    void OnApplicationPause(bool p) override { pauses.push_back(p); }
  };
  auto* c = CreateGameObject("c")->AddComponent<Counter>();
  engine.RunFrame(0.1f);
  engine.SendApplicationPause(true);
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.2f);
  EXPECT_TRUE(engine.applicationPaused());
  EXPECT_DOUBLE_EQ(engine.time(), 0.1f);
  EXPECT_DOUBLE_EQ(engine.unscaledTime(), 0.1f);
  EXPECT_EQ(c->updates, 4) << "paused frames still read events and draw";
  engine.SendApplicationPause(false);
  engine.RunFrame(0.1f);
  EXPECT_NEAR(engine.unscaledTime(), 0.2, 1e-6);
  EXPECT_EQ(c->pauses, (std::vector<bool>{true, false}));
}

TEST(ApplicationPause, HoldsFromTheWindowAndAnAdOverlapIntoOnePauseWhileTheRunClockGoesOn) {
  Engine engine;
  struct Listener : Component {
    std::vector<bool> pauses;
    void OnApplicationPause(bool p) override { pauses.push_back(p); }
  };
  auto* c = CreateGameObject("c")->AddComponent<Listener>();
  engine.RunFrame(0.1f);
  // An ad in front, the window sent away and back while it shows, then the ad closes.
  struct Step { PauseHold hold; bool held; bool pausedAfter; };
  for (Step s : {Step{PauseHold::FullScreenAd, true, true}, Step{PauseHold::Window, true, true},
                 Step{PauseHold::Window, false, true}, Step{PauseHold::FullScreenAd, true, true},
                 Step{PauseHold::FullScreenAd, false, false}, Step{PauseHold::Window, false, false}}) {
    engine.HoldApplicationPause(s.hold, s.held);
    engine.RunFrame(0.1f);
    EXPECT_EQ(engine.applicationPaused(), s.pausedAfter);
  }
  EXPECT_EQ(c->pauses, (std::vector<bool>{true, false})) << "one pause and one resume for the whole stretch";
  EXPECT_EQ(engine.applicationPauses(), 1);
  EXPECT_NEAR(engine.unscaledTime(), 0.3, 1e-6) << "the paused frames did not count";
  EXPECT_NEAR(engine.runTime(), 0.7, 1e-6) << "the run clock counts every frame";
  engine.HoldApplicationPause(PauseHold::Window, true);
  EXPECT_EQ(engine.applicationPauses(), 2);
}
