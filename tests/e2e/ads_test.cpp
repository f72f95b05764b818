// Advertising end to end, headless on the local ad network: a block material bought with a
// rewarded video (closed early once: nothing paid; then watched to the end: paid once), and an
// interstitial on pause that its capping holds back right after the video. Checked through the
// run report and the save file afterwards. Also the other rewarded controls: the next tool, a
// revive, and an avatar in the main menu's first-run avatar choice.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/json.h"
#include "tests/e2e/brikora_run.h"

namespace {

TEST(AdsFlow, ARewardedVideoUnlocksABlockOnlyWhenWatchedAndPausingShowsACappedInterstitial) {
  // 4 s: the locked sixth block offers a video; closed at 5.5 s it pays nothing. 9 s: watched to
  // its end (14 s), it unlocks the block. 15 s: a pause within 10 s of that close shows no
  // interstitial; 26 s: the next pause does, closed by its control once it allows (28.5 s).
  e2e::RunResult r = e2e::PlayHeadless("ads_rewarded_and_pause");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.is_object()) << r.output;
  EXPECT_EQ(r.report["log"]["warning"], 0) << "every scripted press landed: " << r.output;
  EXPECT_EQ(r.report["log"]["error"], 0) << r.output;
  const eng::Json& ads = r.report["ads"];
  EXPECT_EQ(ads["initialized"], true);
  EXPECT_EQ(ads["shown"]["rewarded"], 2);
  EXPECT_EQ(ads["rewards"], 1) << "the early close paid nothing, the full video once";
  EXPECT_EQ(ads["shown"]["interstitial"], 1) << "the first pause is capped, the second shows";
  EXPECT_EQ(ads["ads_enabled"], 1);
  EXPECT_EQ(r.report["active_scene"], "Game");

  eng::Json save = e2e::SaveDump(e2e::RunDataDir("ads_rewarded_and_pause") / "GameData.fun");
  ASSERT_TRUE(save.is_object());
  eng::Json levels = eng::Json::array({1, 1, 0, 0, 0, 1});
  for (int i = 6; i < 20; ++i) levels.push_back(0);
  EXPECT_EQ(save["LevelsArray"], levels);
}


TEST(AdsFlow, TheAdsTestSceneReachesEveryFormatThroughItsButtons) {
  // 2 s: nothing ready yet; 2.5 s: the dummy screen's video, watched (pays); 9-9.5 s: banner and
  // medium rectangle; 10 s: a video closed early at 11 s (skipped); 12-13 s: the debugger panel.
  e2e::RunResult r = e2e::Brikora("ads_test_scene", "--headless --scene AdsTest --script '" +
                                                        e2e::ScriptPath("ads_test_scene") + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.is_object()) << r.output;
  EXPECT_EQ(r.report["log"]["warning"], 0) << "every scripted press landed: " << r.output;
  EXPECT_EQ(r.report["log"]["error"], 0) << r.output;
  const eng::Json& ads = r.report["ads"];
  EXPECT_EQ(ads["shown"]["rewarded"], 2);
  EXPECT_EQ(ads["rewards"], 1);
  EXPECT_EQ(ads["shown"]["mrec"], 1);
  EXPECT_GE(ads["shown"]["banner"], 1);
}


TEST(AdsFlow, AdsThatFailToDisplayOrNeverFillLeaveTheGameRunningAndPayNothing) {
  for (const char* file : {"display_failures", "no_fill"}) {
    SCOPED_TRACE(file);
    e2e::RunResult r = e2e::PlayHeadless(
        "ads_failures", std::string("--ads '") + BK_SOURCE_DIR + "/tests/e2e/ads/" + file + ".json'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    EXPECT_EQ(r.report["log"]["warning"], 0) << r.output;
    EXPECT_EQ(r.report["log"]["error"], 0) << r.output;
    EXPECT_EQ(r.report["time_scale"], 1.0) << "the game runs on after the pause and the failed videos";
    EXPECT_EQ(r.report["ads"]["rewards"], 0);
    EXPECT_EQ(r.report["ads"]["shown"]["rewarded"], 0);
    EXPECT_EQ(r.report["ads"]["shown"]["interstitial"], 0);
    eng::Json save = e2e::SaveDump(e2e::RunDataDir("ads_failures") / "GameData.fun");
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["LevelsArray"][5], 0) << "the block stays locked";
  }
}

TEST(AdsFlow, RewardedVideosUnlockTheNextToolAndReviveThePlayer) {
  // Seed 7: the creatures reach the player standing still; 4 s: "New tool" by a video (a fresh
  // game has no tool yet, so the first one unlocks); 37.5 s: revive from the fail panel by another.
  e2e::RunResult r = e2e::PlayHeadless("ads_tool_and_revive", "--seed 7");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.is_object()) << r.output;
  EXPECT_EQ(r.report["log"]["warning"], 0) << r.output;
  EXPECT_EQ(r.report["ads"]["rewards"], 2);
  EXPECT_EQ(r.report["fail_panel"], false) << "revived";
  EXPECT_EQ(r.report["time_scale"], 1.0);
  EXPECT_GT(r.report["player"]["health"].get<float>(), 0.f);
  eng::Json save = e2e::SaveDump(e2e::RunDataDir("ads_tool_and_revive") / "GameData.fun");
  ASSERT_TRUE(save.is_object());
  EXPECT_EQ(save["Tools"], eng::Json::array({1, 0, 0, 0, 0}));
}

TEST(AdsFlow, ARewardedVideoUnlocksAnAvatarInTheMainMenuOnlyWhenWatchedToItsEnd) {
  // A first run from the splash: flag and name saved, the avatar choice opens (behind the
  // interstitial that the name's save shows, closing by itself). 12 s: the locked avatar 1 starts
  // a video, closed early at 13.5 s; 17 s: the locked avatar 2, watched to its end (22 s); 23 s:
  // the avatar saved.
  e2e::RunResult r = e2e::Brikora("ads_avatar", "--headless --seed 1 --clock 2027-01-05T10:00:00Z --script '" +
                                                    e2e::ScriptPath("ads_avatar") + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.is_object()) << r.output;
  EXPECT_EQ(r.report["log"]["warning"], 0) << "every scripted press landed: " << r.output;
  EXPECT_EQ(r.report["log"]["error"], 0) << r.output;
  EXPECT_EQ(r.report["active_scene"], "MainMenu");
  EXPECT_EQ(r.report["ads"]["shown"]["rewarded"], 2);
  EXPECT_EQ(r.report["ads"]["rewards"], 1) << "the early close paid nothing, the full video once";
  EXPECT_EQ(r.report["profile"]["avatar"], 2) << "the watched avatar is the one chosen and saved";
  EXPECT_EQ(r.report["profile"]["first_run_done"], true);

  eng::Json save = e2e::SaveDump(e2e::RunDataDir("ads_avatar") / "GameData.fun");
  ASSERT_TRUE(save.is_object());
  EXPECT_EQ(save["ModeArray"], eng::Json::array({1, 0, 1, 0})) << "avatar 1 stays locked, avatar 2 is unlocked";
}

}  // namespace
