// The "PortalDemo" scene as it is registered: the six set pieces stand ready, and the sequencer
// wakes them on its timetable.
#include <gtest/gtest.h>

#include "creatures/portals/portal_controllers.h"
#include "creatures/portals/runestone_controller.h"
#include "game_fixture.h"
#include "platform/core/log.h"
#include "scenes/registry/scenes.h"

namespace {
using namespace game_test;
using namespace eng;

using PortalDemoScene = GameTest;

TEST_F(PortalDemoScene, WakesItsSetPiecesOnTheTimetable) {
  RegisterAllScenes();
  const auto warnings = Log::Counts();
  ASSERT_TRUE(SceneManager::LoadSceneNow("PortalDemo"));
  auto* stone = FindObjectOfType<Runestone_Controller>();
  auto* gate = FindObjectOfType<PortalGate_Controller>();
  auto* rift = FindObjectOfType<Rift_Controller>();
  ASSERT_TRUE(stone && gate && rift);
  ASSERT_NE(FindObjectOfType<Portal_Controller>(), nullptr);
  ASSERT_NE(FindObjectOfType<PortalRound_Controller>(), nullptr);
  ASSERT_NE(FindObjectOfType<Vortex_Controller>(), nullptr);
  RunFor(3.5f);
  EXPECT_TRUE(stone->activated);
  EXPECT_FALSE(stone->inTransition);  // awake after its two seconds
  EXPECT_FALSE(gate->activated);
  RunFor(20.f);  // 23.5 s: the gate woke at 20 and glows at 0.2 a second
  EXPECT_TRUE(gate->activated);
  EXPECT_NEAR(gate->fadeFloat, 0.7f, 0.05f);
  EXPECT_FALSE(rift->activated);
  EXPECT_EQ(Log::Counts()[1], warnings[1]);
  EXPECT_EQ(Log::Counts()[2], warnings[2]);
}

}  // namespace
