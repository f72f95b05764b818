// The loading panel: real-time run timing, object mode, stopping on hide, held background loads;
// and the timed scene loader.
#include "meta/loading/loading.h"

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "meta/loading/load_scene_manager.h"
#include "meta/loading/pixel_transition.h"
#include "tests/save/log_capture.h"

namespace {
using namespace game_test;

// Every test starts in scene "A" and uses "B" as the target, so the active scene's name tells
// whether a load went through.
class LoadingTest : public GameTest {
 protected:
  Loading* loading = nullptr;
  eng::Image* fill = nullptr;
  eng::Text* percent = nullptr;
  eng::GameObject* panel = nullptr;

  void SetUp() override {
    GameTest::SetUp();
    eng::SceneManager::Register("A", [] { eng::CreateGameObject("in-A"); });
    eng::SceneManager::Register("B", [] { eng::CreateGameObject("in-B"); });
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("A"));
  }
  // A hidden loading panel with a fill bar and a percentage.
  void MakePanel(const std::string& scene, float fillTime) {
    // The panel is built inactive because showing it is what starts a run; the fill, text, scene
    // and time must be in place before that.
    Build([&] {
      panel = Obj("Loading Panel", nullptr, false);
      loading = panel->AddComponent<Loading>();
      fill = Obj("Fill", panel)->AddComponent<eng::Image>();
      percent = Obj("Percent", panel)->AddComponent<eng::Text>();
      loading->fillImage = fill;
      loading->percentageText = percent;
      loading->sceneName = scene;
      loading->fillTime = fillTime;
    });
  }
  std::string Scene() const { return eng::SceneManager::ActiveSceneName(); }
};

// A run is a 1-second pause followed by the fill. With a 10-second fill the checks fall at 0.95 s
// (still 0), 6 s (5 of 10 seconds, so 50 %), 10.9 s (just short of full) and 11.05 s (done).
TEST_F(LoadingTest, RunFillsInRealTimeWhileTheGameIsPaused) {
  MakePanel("", 10.f);  // the component's default fill; no scene, so it stays at 100 %
  LogCapture log;
  eng::Time::SetTimeScale(0.f);
  // Stands for what an earlier run left behind; showing the panel must clear it at once, before a
  // frame has run.
  fill->fillAmount = 0.7f;
  panel->SetActive(true);
  EXPECT_EQ(fill->fillAmount, 0.f);
  RunFor(0.95f);
  EXPECT_EQ(fill->fillAmount, 0.f);  // the 1-second pause
  EXPECT_EQ(percent->text, "0%") << "the figure starts empty, not at the last run's 100 %";
  RunFor(5.05f);
  EXPECT_NEAR(fill->fillAmount, 0.5f, 0.01f);
  EXPECT_EQ(percent->text, "50%");
  RunFor(4.9f);
  EXPECT_LT(fill->fillAmount, 1.f);
  EXPECT_FALSE(log.Has(eng::LogLevel::Log, "Loading Complete!"));
  RunFor(0.15f);
  EXPECT_EQ(fill->fillAmount, 1.f);
  EXPECT_EQ(percent->text, "100%");
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Loading Complete!"));
  // With no scene name there is nothing to load, so the finished panel stays up.
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(Scene(), "A");
  EXPECT_DOUBLE_EQ(engine.time(), 0.0);  // not one moment of game time passed
}

TEST_F(LoadingTest, ObjectModeSwapsTheTwoObjectsAndHidesThePanel) {
  // The second pass hands over two null pointers: the run must still end and hide the panel.
  for (bool withObjects : {true, false}) {
    SCOPED_TRACE(withObjects ? "both objects" : "no objects");
    MakePanel("B", 0.3f);
    eng::GameObject* toHide = withObjects ? Obj("Old Panel") : nullptr;
    eng::GameObject* toShow = withObjects ? Obj("New Panel", nullptr, false) : nullptr;
    loading->ShowDummyLoading(toHide, toShow);
    EXPECT_TRUE(panel->activeSelf());
    // The run lasts 1 + 0.3 seconds, so the panel is still up at 1.2 s and gone at 1.4 s.
    RunFor(1.2f);
    EXPECT_TRUE(panel->activeSelf());
    RunFor(0.2f);
    EXPECT_FALSE(panel->activeSelf());
    // The run clears the flag when it completes, so a later showing would load the scene again.
    EXPECT_FALSE(loading->loadObjectInstead);
    if (withObjects) {
      EXPECT_TRUE(toShow->activeSelf());
      EXPECT_FALSE(toHide->activeSelf());
    }
    RunFor(0.5f);
    EXPECT_EQ(Scene(), "A");  // object mode loads nothing
  }
}

// Hidden at 1.2 s, the run is 0.2 s into its 0.5 s fill. Had it gone on, it would have ended at
// about 1.5 s and loaded "B" within the 2 seconds that follow.
TEST_F(LoadingTest, HidingThePanelStopsTheRun) {
  MakePanel("B", 0.5f);
  panel->SetActive(true);
  RunFor(1.2f);
  panel->SetActive(false);
  RunFor(2.f);
  EXPECT_EQ(Scene(), "A");
  EXPECT_FALSE(loading->running());

  // Object mode: nothing swapped, and object mode stays set for the next showing.
  eng::GameObject* toHide = Obj("Old Panel");
  eng::GameObject* toShow = Obj("New Panel", nullptr, false);
  loading->ShowDummyLoading(toHide, toShow);
  RunFor(1.2f);
  panel->SetActive(false);
  RunFor(2.f);
  EXPECT_TRUE(toHide->activeSelf());
  EXPECT_FALSE(toShow->activeSelf());
  EXPECT_TRUE(loading->loadObjectInstead);
  // Showing the panel is enough to begin a new run from the start with the two objects given
  // before; 1.6 s covers its 1.5 s.
  panel->SetActive(true);
  RunFor(1.6f);
  EXPECT_TRUE(toShow->activeSelf());
  EXPECT_FALSE(toHide->activeSelf());
}

// The run ends at 1 + 2 = 3 seconds. At 1.8 s the load waits at 0.9 with activation off, at 2.8 s
// "A" is still active, and "B" has to follow within the next half second.
TEST_F(LoadingTest, BackgroundLoadIsHeldAtPointNineUntilTheFillEnds) {
  MakePanel("B", 2.f);
  panel->SetActive(true);
  RunFor(1.8f);  // the load (a quarter second here) is done; the fill is not
  ASSERT_TRUE(loading->_asyncOperation);
  EXPECT_FLOAT_EQ(loading->_asyncOperation->progress, 0.9f);
  EXPECT_FALSE(loading->_asyncOperation->allowSceneActivation);
  RunFor(1.f);
  EXPECT_EQ(Scene(), "A");
  EXPECT_GT(RunUntil([&] { return Scene() == "B"; }, 0.5f), 0.f);
}

// The reverse case: the fill ends at 1.05 s, before the load is ready, so at 1.1 s the panel reads
// 100 % while the scene has yet to change.
TEST_F(LoadingTest, ASlowLoadKeepsThePanelAtFullUntilItReachesPointNine) {
  MakePanel("B", 0.05f);  // shorter than the background load
  panel->SetActive(true);
  RunFor(1.1f);
  EXPECT_EQ(percent->text, "100%");
  ASSERT_TRUE(loading->_asyncOperation);
  EXPECT_LT(loading->_asyncOperation->progress, 0.9f);
  EXPECT_EQ(Scene(), "A");
  EXPECT_GT(RunUntil([&] { return Scene() == "B"; }, 0.5f), 0.f);
}

TEST_F(LoadingTest, TimedLoaderMovesOnAfterItsDelayOfGameTime) {
  Build([] { Obj("Splash")->AddComponent<LoadSceneManager>()->sceneName = "B"; });
  // No delay is set here, so this checks the component's default: the change has to come between
  // 2.9 and 3.2 seconds.
  RunFor(2.9f);
  EXPECT_EQ(Scene(), "A");
  EXPECT_GT(RunUntil([&] { return Scene() == "B"; }, 0.3f), 0.f);
}

TEST_F(LoadingTest, PixelTransitionClearsAfterItsDelayInRealTime) {
  struct Case {
    int seconds;
    float midway;  // strength half a second into the fade
  };
  // A one-second fade is at half strength 0.5 s in. A length of zero must clear as soon as the
  // start delay ends, so it is already at 0 by then.
  for (Case c : {Case{1, 0.5f}, Case{0, 0.f}}) {
    SCOPED_TRACE(c.seconds);
    eng::PixelationEffect* effect = nullptr;
    eng::GameObject* obj = nullptr;
    Build([&] {
      obj = Obj("Transition", nullptr, false);
      effect = obj->AddComponent<eng::PixelationEffect>();
      auto* t = obj->AddComponent<PixelTransition>();
      t->startDelay = 0.5f;
      t->transitionAMount = c.seconds;
    });
    eng::Time::SetTimeScale(0.f);  // real time: a paused game still clears
    obj->SetActive(true);
    EXPECT_EQ(effect->strength, 1.f);
    // The 0.5 s start delay is still running at 0.45 s. At 1.0 s the fade is half a second in, and
    // at 1.6 s it is past its end at 1.5 s.
    RunFor(0.45f);
    EXPECT_EQ(effect->strength, 1.f);
    RunFor(0.55f);
    EXPECT_NEAR(effect->strength, c.midway, 0.05f);
    RunFor(0.6f);
    EXPECT_EQ(effect->strength, 0.f);
    eng::Time::SetTimeScale(1.f);
  }
}

}  // namespace
