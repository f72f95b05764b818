// A player who stands still in the game is found by the creatures, shot down, and offered the
// fail panel with time stopped; a tap on Respawn (the revive needs a video, which a run without
// ads never has) gives time and full health back. Played headless, checked through the report.
#include <gtest/gtest.h>

#include "tests/e2e/brikora_run.h"

using e2e::PlayHeadless;
using e2e::RunResult;

namespace {

// A world where the creatures find a player standing still in the open and shoot them down within
// half a minute (on others they come out farther off, or the player stands where most shots
// miss).
const char* const kSeed = "--seed 7";

void ExpectCleanGame(const RunResult& r) {
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.is_object()) << r.output;
  EXPECT_EQ(r.report["active_scene"], "Game");
  EXPECT_EQ(r.report["log"]["warning"], 0) << r.output;
  EXPECT_EQ(r.report["log"]["error"], 0) << r.output;
  ASSERT_TRUE(r.report["creatures"].is_object()) << r.output;
  ASSERT_TRUE(r.report["player"].is_object()) << r.output;
}

TEST(Defeat, StandingStillTheCreaturesWinAndTheFailPanelHoldsTime) {
  RunResult r = PlayHeadless("defeat", kSeed);
  ExpectCleanGame(r);
  const eng::Json& c = r.report["creatures"];
  EXPECT_EQ(c["active"], 2);
  EXPECT_GE(c["shots"].get<int>(), 10) << "ten hits take the whole bar";
  EXPECT_EQ(c["deaths"], 0);
  EXPECT_EQ(r.report["player"]["health"], 0.0);
  EXPECT_EQ(r.report["player"]["max_health"], 100.0);
  EXPECT_EQ(r.report["fail_panel"], true);
  EXPECT_EQ(r.report["time_scale"], 0.0);
  EXPECT_GT(r.report["player"]["position"][1].get<float>(), 0.f);
}

TEST(Defeat, ATapOnRespawnGivesTimeAndHealthBack) {
  // No ad fills: the tap on revive would otherwise open a video over the respawn control.
  RunResult r = PlayHeadless("defeat_respawn", std::string(kSeed) + " --ads '" + BK_SOURCE_DIR + "/tests/e2e/ads/no_fill.json'");
  ExpectCleanGame(r);
  EXPECT_EQ(r.report["fail_panel"], false);
  EXPECT_EQ(r.report["time_scale"], 1.0);
  // Full health at the respawn; a shot still in the air may land in the second that follows.
  EXPECT_GE(r.report["player"]["health"].get<float>(), 70.f);
  EXPECT_EQ(r.report["creatures"]["active"], 2);
}

}  // namespace
