// A player's world kept between games, in the real `brikora` window on a private X server with
// real X input: place a block, go Home and Play again through the shop and the selection screen,
// and the block is where it was (the view comes back aimed at it); then New world, Yes, Play: a new
// world without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "tests/e2e/brikora_run.h"
#include "tests/e2e/x_session.h"

using e2e::AimDistance;
using e2e::Clickable;
using e2e::CursorLocked;
using e2e::FindButton;
using e2e::Frame;
using e2e::PlayerCount;
using e2e::kSceneLimit;
using e2e::kStepLimit;
using e2e::XSession;
using eng::Json;
using std::chrono::seconds;

namespace {

Json Looked(const Json& r) { return r.contains("player") && r["player"].is_object() ? r["player"]["looked_at_cell"] : Json(); }
bool InGame(const Json& r) { return r["active_scene"] == "Game" && Clickable(r, "ObjectiveOkButton") && r.contains("world"); }

class WindowWorld : public ::testing::Test {
 protected:
  XSession x;

  void SetUp() override {
    ASSERT_TRUE(x.StartServer(1280, 720)) << x.why();
    // A player past the first-run profile steps who owns the tools, so the menu's Play and the
    // shop's Select are free at once.
    std::filesystem::create_directories(x.dir() / "data");
    std::ofstream(x.dir() / "data" / "settings.json") << "{\n\t\"FirstRun\": {\"int\": 1}\n}\n";
    const std::string save =
        R"({"Coins": 500, "Gems": 0, "Current_Gun": 0, "Sound": 1, "RemoveAds": false, "LastRewardTime": "2026-12-24 10:00",)"
        R"( "CurrentRewardDay": 1, "Players": [1, 0, 0, 0], "rv": [0, 0, 0, 0], "Tools": [1, 1, 1, 1, 1],)"
        R"( "LevelsArray": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1], "ModeArray": [1, 1, 1, 1]})";
    const std::string cmd = "echo '" + save + "' | '" + std::string(BK_BRIKORA_EXE) + "' save write '" +
                            (x.dir() / "data" / "GameData.fun").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  Json Until(const char* what, const std::function<bool(const Json&)>& pred, seconds limit = kStepLimit) {
    Json r = x.WaitFor(pred, limit);
    if (!r.is_object()) ADD_FAILURE() << what << " (" << x.why() << ")\n" << x.GameLog();
    return r;
  }
  bool Click(const std::string& name, seconds limit = kSceneLimit) {
    Json r = x.WaitFor([&](const Json& j) { return Clickable(j, name) && !CursorLocked(j); }, limit);
    if (r.is_object()) r = x.WaitForFrameAfter(Frame(r) + 2, kStepLimit);
    if (!r.is_object() || !Clickable(r, name)) {
      ADD_FAILURE() << name << " never became clickable (" << x.why() << ")\n" << x.GameLog();
      return false;
    }
    const Json rect = FindButton(r, name)["rect"];
    EXPECT_TRUE(x.MoveTo(rect[0].get<float>() + rect[2].get<float>() * 0.5f, rect[1].get<float>() + rect[3].get<float>() * 0.5f));
    x.WaitForFrameAfter(Frame(x.Report()) + 1, kStepLimit);
    EXPECT_TRUE(x.Xdo({"click", "1"}));
    x.WaitForFrameAfter(Frame(x.Report()) + 3, kStepLimit);
    return true;
  }
  // From the game's pause: Home, then the menu's Play through the shop and the selection screen
  // back into the game.
  bool HomeAndPlayAgain(bool newWorld) {
    if (!x.Xdo({"key", "Escape"}) || !Click("HomeButton")) return false;
    if (!Until("Home leads to the menu", [](const Json& r) { return r["active_scene"] == "MainMenu"; }, kSceneLimit)
             .is_object())
      return false;
    if (newWorld && !(Click("NewWorldButton") && Click("NewWorldYesButton"))) return false;
    if (!Click("OnPlayButtonClick") || !Click("SelectTool") || !Click("OnCharacterButtonClick(0)")) return false;
    for (int panel = 0; panel < 4; ++panel)
      if (!Click("Select")) return false;
    return Until("the selection screen leads into the game", InGame, kSceneLimit).is_object();
  }
};

TEST_F(WindowWorld, ABlockBuiltIsThereAfterHomeAndPlayAndGoneAfterNewWorld) {
  ASSERT_TRUE(x.StartGame({"--seed", "7", "--scene", "Game", "--ads", std::string(BK_SOURCE_DIR) + "/tests/e2e/ads/no_fill.json"}))
      << x.why();
  ASSERT_TRUE(Until("the game opens", InGame, kSceneLimit).is_object());
  ASSERT_TRUE(Click("ObjectiveOkButton"));
  ASSERT_TRUE(Until("the game runs", [](const Json& r) { return r.value("time_scale", 0.f) == 1.f && CursorLocked(r); })
                  .is_object());
  // Look down until a block 3 to 4.5 units away is aimed at (placing needs 2.7), then build on it.
  Json aimed;
  for (int step = 0; step < 16 && !aimed.is_object(); ++step) {
    ASSERT_TRUE(x.Xdo({"mousemove_relative", "--", step % 8 == 7 ? "400" : "0", "20"}));
    const Json seen = x.WaitForFrameAfter(Frame(x.Report()) + 5, kStepLimit);
    if (AimDistance(seen) >= 3.f && AimDistance(seen) <= 4.5f) aimed = seen;
  }
  ASSERT_TRUE(aimed.is_object()) << "never aimed at a block 3 to 4.5 units away\n" << x.GameLog();
  ASSERT_TRUE(x.Xdo({"click", "3"}));
  const Json built = Until("a right click builds", [&](const Json& r) {
    return PlayerCount(r, "blocks_placed") == 1 && Looked(r).is_array() && Looked(r) != Looked(aimed);
  });
  ASSERT_TRUE(built.is_object());
  const Json block = Looked(built);  // the view now rests on the new block
  EXPECT_GE(built["world"]["changed_chunks"].get<int>(), 1);

  ASSERT_TRUE(HomeAndPlayAgain(false));
  const Json entered = x.Report();
  EXPECT_TRUE(entered["world"]["continued"].get<bool>());
  // Where the player stood from the first report on (held there until the ground stands), and
  // the view aimed at the block built once its chunk is up.
  EXPECT_EQ(entered["player"]["position"], built["player"]["position"]) << eng::ToJsonText(entered["player"]);
  const Json back = Until("the view comes back aimed at the block that was built", [&](const Json& r) {
    return Looked(r) == block;
  });
  ASSERT_TRUE(back.is_object()) << "before " << eng::ToJsonText(built["player"]) << " after "
                                << eng::ToJsonText(x.Report()["player"]);
  EXPECT_EQ(back["player"]["position"], built["player"]["position"]);
  ASSERT_TRUE(Click("ObjectiveOkButton"));
  const Json still = Until("the game runs again", [](const Json& r) { return r.value("time_scale", 0.f) == 1.f; });
  EXPECT_EQ(Looked(still), block) << "the block is there";

  ASSERT_TRUE(HomeAndPlayAgain(true));
  const Json fresh = x.Report();
  EXPECT_FALSE(fresh["world"]["continued"].get<bool>()) << "New world, Yes: a new world";
  EXPECT_NE(fresh["player"]["position"], back["player"]["position"]);
  EXPECT_EQ(x.StopGame(), 0) << x.GameLog();
  EXPECT_EQ(x.Report()["log"]["error"], 0) << x.GameLog();
}

}  // namespace
