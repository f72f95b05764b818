// A new player's first minutes in the game scene, played headless through scripted input and
// checked from outside through the run report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/e2e/brikora_run.h"

using e2e::ExpectCleanRun;
using e2e::PlayHeadless;
using e2e::RunResult;

namespace {

// Indices 0 and 2 are x and z. Height is left out, so a rise or dip in the ground does not count
// as distance walked.
float Horizontal(const eng::Json& a, const eng::Json& b) {
  return std::hypot(b[0].get<float>() - a[0].get<float>(), b[2].get<float>() - a[2].get<float>());
}

// Sum of the steps along the three axes: 0 for the same cell, 1 only for cells that share a face,
// 2 or more for diagonal ones. (4,7,2) and (4,8,2) give 1; (4,7,2) and (5,8,2) give 2.
int CellDistance(const eng::Json& a, const eng::Json& b) {
  int d = 0;
  for (int i = 0; i < 3; ++i) d += std::abs(a[i].get<int>() - b[i].get<int>());
  return d;
}

}  // namespace

TEST(Play, PlayFromTheMenuThenOkStartsTheGameRunning) {
  RunResult r = PlayHeadless("enter_game");
  ExpectCleanRun(r);
  EXPECT_FLOAT_EQ(r.report["time_scale"].get<float>(), 1.f) << "the objective's OK gives time back";
  const eng::Json& p = r.report["player"];
  ASSERT_TRUE(p.is_object());
  EXPECT_EQ(p["coins"], 0) << "a first run starts with no coins";
  EXPECT_GT(p["position"][1].get<float>(), 0.f) << "standing on the ground, not fallen through";
  EXPECT_EQ(p["rotation"], eng::Json::array({0.f, 0.f, 0.f}));
}

TEST(Play, WalkingMovesForwardAndRunningFarther) {
  // The still run supplies the start position, so no world coordinate is written into the test.
  RunResult still = PlayHeadless("enter_game"), walk = PlayHeadless("walk"), run = PlayHeadless("run");
  for (const RunResult* r : {&still, &walk, &run}) ExpectCleanRun(*r);
  const eng::Json& start = still.report["player"]["position"];
  const eng::Json& walked = walk.report["player"]["position"];
  // Half a second facing +z, clear of trees: 7.5 units/s walking, 11.5 running.
  EXPECT_NEAR(walked[2].get<float>() - start[2].get<float>(), 3.75f, 0.3f);
  // Horizontal also counts x: with z at 3.75, a sideways drift of 2 would make it 4.25, past the
  // 4.05 limit.
  EXPECT_NEAR(Horizontal(start, walked), 3.75f, 0.3f) << "straight ahead, no drift sideways";
  // 11.5 units/s for half a second is 5.75. The lowest value accepted here, 5.35, lies above the
  // highest for walking, 4.05, so passing both proves that running goes farther.
  EXPECT_NEAR(Horizontal(start, run.report["player"]["position"]), 5.75f, 0.4f);
}

// The on-screen Dig and Place buttons show on touch screens: these runs are touch runs.
RunResult PlayTouch(const char* script) { return PlayHeadless(script, "--touch"); }

TEST(Play, HoldingDigRemovesTheLookedAtBlockOnlyAfterTwoSeconds) {
  // Digging is seen indirectly, by the looked-at cell changing once the aimed block is gone. The
  // run without a dig gives the cell to compare with, and holds of 1.9 s and 2.1 s bracket the
  // two-second limit.
  RunResult none = PlayTouch("dig_none"), shortHold = PlayTouch("dig_short"), full = PlayTouch("dig_full");
  for (const RunResult* r : {&none, &shortHold, &full}) ExpectCleanRun(*r);
  EXPECT_NEAR(none.report["player"]["rotation"][0].get<float>(), 45.f, 0.01f) << "pitch stops at 45 down";
  const eng::Json& aimed = none.report["player"]["looked_at_cell"];
  // Needed before the comparison below: two runs aiming at nothing would both report no cell and
  // count as equal.
  ASSERT_TRUE(aimed.is_array()) << "the ground in reach";
  EXPECT_EQ(shortHold.report["player"]["looked_at_cell"], aimed) << "a 1.9 s hold removes nothing";
  const eng::Json& after = full.report["player"]["looked_at_cell"];
  // Without this, a run that ended with no cell in view would pass the inequality below.
  ASSERT_TRUE(after.is_array());
  EXPECT_NE(after, aimed) << "a 2.1 s hold removes the aimed block, so the ray reaches past it";
}

TEST(Play, ATapOfPlaceBuildsOntoTheAimedFaceAndALongPressDoesNot) {
  RunResult none = PlayTouch("place_none"), tap = PlayTouch("place_tap"), longPress = PlayTouch("place_long");
  for (const RunResult* r : {&none, &tap, &longPress}) ExpectCleanRun(*r);
  const eng::Json& aimed = none.report["player"]["looked_at_cell"];
  ASSERT_TRUE(aimed.is_array());
  const eng::Json& placed = tap.report["player"]["looked_at_cell"];
  ASSERT_TRUE(placed.is_array());
  // The ray now stops at the new block, so the looked-at cell moves by exactly one step, towards
  // the face that was aimed at.
  EXPECT_EQ(CellDistance(aimed, placed), 1) << "the new block sits against the aimed face";
  EXPECT_EQ(longPress.report["player"]["looked_at_cell"], aimed) << "0.31 s is no tap";

  // Aimed steeply at the ground by the feet, the new cell is within 2.7 units: refused.
  RunResult steep = PlayTouch("dig_none"), close = PlayTouch("place_close");
  for (const RunResult* r : {&steep, &close}) ExpectCleanRun(*r);
  ASSERT_TRUE(steep.report["player"]["looked_at_cell"].is_array());
  // A refused placement leaves the aim on the same cell as in the run that places nothing.
  EXPECT_EQ(close.report["player"]["looked_at_cell"], steep.report["player"]["looked_at_cell"]);
}

// The desktop's mouse and keys and the on-screen touch controls reach the same actions.
TEST(Play, MouseButtonsDigAndPlaceLikeTheirHudButtons) {
  RunResult aimedDown = PlayHeadless("dig_none"), dug = PlayHeadless("dig_mouse");
  RunResult aimedAhead = PlayHeadless("place_none"), placed = PlayHeadless("place_right_click");
  for (const RunResult* r : {&aimedDown, &dug, &aimedAhead, &placed}) ExpectCleanRun(*r);
  EXPECT_EQ(dug.report["player"]["looked_at_cell"], PlayTouch("dig_full").report["player"]["looked_at_cell"])
      << "holding the left button 2.1 s digs like holding Dig";
  // The equality above would also hold if neither run had dug, so the cell must differ from the
  // undug one too.
  EXPECT_NE(dug.report["player"]["looked_at_cell"], aimedDown.report["player"]["looked_at_cell"]);
  ASSERT_TRUE(placed.report["player"]["looked_at_cell"].is_array());
  EXPECT_EQ(CellDistance(aimedAhead.report["player"]["looked_at_cell"], placed.report["player"]["looked_at_cell"]), 1)
      << "a right click places like a tap of Place";
}

TEST(Play, TouchStickWalksAndTheLookAreaTurns) {
  // The baseline is a touch run as well, so the runs compared differ in their script and not in
  // their input mode.
  RunResult still = PlayHeadless("enter_game", "--touch");
  RunResult walked = PlayHeadless("touch_stick_forward", "--touch"), turned = PlayHeadless("touch_look_right", "--touch");
  for (const RunResult* r : {&still, &walked, &turned}) ExpectCleanRun(*r);
  const eng::Json& start = still.report["player"]["position"];
  EXPECT_GT(walked.report["player"]["position"][2].get<float>() - start[2].get<float>(), 1.5f) << "stick up is forward";
  EXPECT_LT(std::abs(walked.report["player"]["position"][0].get<float>() - start[0].get<float>()), 0.3f);
  // Index 1 of the rotation is the yaw, which grows when turning right.
  EXPECT_GT(turned.report["player"]["rotation"][1].get<float>(), 10.f) << "dragging right turns right";
  EXPECT_LT(Horizontal(start, turned.report["player"]["position"]), 0.1f) << "looking does not walk";
}

TEST(Play, PauseStopsTimeAndResumeOrASecondEscapeRestoresIt) {
  struct Case {
    const char* script;
    float timeScale;
  };
  // The second Escape comes after the interstitial that pausing shows (Escape leaves the pause
  // alone while an ad is in front). Escape twice behind the objective: the objective still holds
  // time, its OK still shows.
  for (Case c : {Case{"pause", 0.f}, Case{"pause_resume", 1.f}, Case{"pause_escape_twice", 1.f},
                 Case{"pause_escape_twice_objective", 0.f}}) {
    // The four cases share the checks below, so the trace names the script in a failure.
    SCOPED_TRACE(c.script);
    RunResult r = PlayHeadless(c.script);
    ExpectCleanRun(r);
    EXPECT_FLOAT_EQ(r.report["time_scale"].get<float>(), c.timeScale);
    bool okShown = false;
    for (const eng::Json& b : r.report["ui"]["buttons"]) okShown = okShown || b["name"] == "ObjectiveOkButton";
    // Checked both ways: the OK button must show in the objective case and be absent in the other
    // three. A time scale of 0 alone could not tell time held by the objective from time held by
    // the pause.
    EXPECT_EQ(okShown, std::string(c.script) == "pause_escape_twice_objective");
  }
}

TEST(Play, HomeFromThePausePanelReturnsToTheMainMenuRunning) {
  RunResult r = PlayHeadless("home");
  ExpectCleanRun(r, "MainMenu");
  EXPECT_FLOAT_EQ(r.report["time_scale"].get<float>(), 1.f) << "the menu must not stay frozen by the pause";
  // contains() goes first because r is not const, and indexing a missing key would insert a null.
  // A missing player and a null one both pass.
  EXPECT_FALSE(r.report.contains("player") && r.report["player"].is_object()) << "the game scene's player is gone";
}
