// A new player at a desktop: the real `brikora` window on a private X server from the splash,
// every menu control pressed with real X mouse clicks where the run report shows it and the
// name typed on the keyboard: flag, name, avatar, the first daily reward, Play, the shop's tool,
// the selection panels, and the game with the objective's OK.
#include <gtest/gtest.h>


#include "tests/e2e/x_session.h"

using e2e::Clickable;
using e2e::FindButton;
using e2e::Frame;
using e2e::kSceneLimit;
using e2e::kStepLimit;
using e2e::XSession;
using eng::Json;
using std::chrono::seconds;

namespace {

// The menu panels showing, as the report names them.
Json Panels(const Json& r) { return r.contains("open_panels") ? r["open_panels"] : Json::array(); }

class WindowMenus : public ::testing::Test {
 protected:
  XSession x;

  void SetUp() override {
    ASSERT_TRUE(x.StartServer(1280, 720)) << x.why();
    ASSERT_TRUE(x.StartGame({"--seed", "7", "--clock", "2027-01-05T10:00:00Z"})) << x.why();
  }
  Json Until(const char* what, const std::function<bool(const Json&)>& pred, seconds limit = kStepLimit) {
    Json r = x.WaitFor(pred, limit);
    if (!r.is_object())
      ADD_FAILURE() << what << " (" << x.why() << "); last open panels: " << eng::ToJsonText(Panels(x.Report()))
                    << "\n" << x.GameLog();
    return r;
  }
  // Clicks the named control as soon as the report shows it clickable, as a player taps what
  // they see (a control under a loading overlay or an ad is not clickable).
  bool Click(const std::string& name, seconds limit = kStepLimit) {
    Json r = x.WaitFor([&](const Json& j) { return Clickable(j, name); }, limit);
    if (r.is_object()) r = x.WaitForFrameAfter(Frame(r) + 2, kStepLimit);
    if (!r.is_object() || !Clickable(r, name)) {
      ADD_FAILURE() << name << " never became clickable (" << x.why() << ")\n" << x.GameLog();
      return false;
    }
    const Json rect = FindButton(r, name)["rect"];
    const float cx = rect[0].get<float>() + rect[2].get<float>() * 0.5f, cy = rect[1].get<float>() + rect[3].get<float>() * 0.5f;
    EXPECT_TRUE(x.MoveTo(cx, cy));
    x.WaitForFrameAfter(Frame(x.Report()) + 1, kStepLimit);
    EXPECT_TRUE(x.Xdo({"click", "1"}));
    // Let the press take effect before looking for what it shows.
    x.WaitForFrameAfter(Frame(x.Report()) + 3, kStepLimit);
    return true;
  }
  bool PanelsAre(const Json& expected) {
    return Until(("the panels become " + eng::ToJsonText(expected)).c_str(),
                 [&](const Json& r) { return Panels(r) == expected; })
        .is_object();
  }
};

TEST_F(WindowMenus, FromTheSplashThroughTheProfileRewardShopAndSelectionIntoTheGame) {
  ASSERT_TRUE(Until("the splash moves on to the menu's first-run flag panel", [](const Json& r) {
                return r["active_scene"] == "MainMenu" && Panels(r) == Json::array({"flagPanel"});
              }, kSceneLimit).is_object());
  ASSERT_TRUE(Click("OnFlagSelectBtnClick(2)"));
  ASSERT_TRUE(Click("SaveFlagBtnClick"));
  ASSERT_TRUE(PanelsAre(Json::array({"namePanel"})));
  ASSERT_TRUE(Click("PlayerNameInput"));
  ASSERT_TRUE(x.Xdo({"type", "--delay", "60", "Alex"}));
  x.WaitForFrameAfter(Frame(x.Report()) + 5, kStepLimit);
  ASSERT_TRUE(Click("SaveNameBtnClick"));  // the press elsewhere also ends the edit
  ASSERT_TRUE(PanelsAre(Json::array({"avatarPanel"})));
  ASSERT_TRUE(Click("SaveAvatarBtnClick"));
  ASSERT_TRUE(PanelsAre(Json::array({"dailyRewardPanel"})));
  const Json named = x.Report();
  EXPECT_EQ(named["profile"]["name"], "Alex");
  EXPECT_EQ(named["profile"]["first_run_done"], true);
  EXPECT_EQ(named["profile"]["flag"], 2);
  ASSERT_TRUE(Click("Claim"));
  // The claim pays in the frame it is pressed; a loaded machine may take a few reports to show it.
  EXPECT_TRUE(Until("the claim pays 100 coins", [](const Json& r) { return r["coins"] == 100; }).is_object());

  // Straight on to Play while the reward panel closes: the first click it takes leads on.
  ASSERT_TRUE(Click("OnPlayButtonClick"));
  ASSERT_TRUE(Until("Play leads to the shop", [](const Json& r) { return r["active_scene"] == "ToolSelection"; },
                    seconds{30}).is_object());
  ASSERT_TRUE(Click("NextTool"));
  ASSERT_TRUE(Click("PrevTool"));
  ASSERT_TRUE(Click("BuyTool"));
  ASSERT_TRUE(PanelsAre(Json::array({"congratulationsPanel"})));
  ASSERT_TRUE(Click("CloseCongratulationsPanel"));
  ASSERT_TRUE(Click("SelectTool"));
  ASSERT_TRUE(Until("select leads to the selection screen",
                    [](const Json& r) { return r["active_scene"] == "CharacterSelection"; }, kSceneLimit).is_object());
  ASSERT_TRUE(Click("OnCharacterButtonClick(0)"));
  for (int panel = 0; panel < 4; ++panel) {
    ASSERT_TRUE(PanelsAre(Json::array({"selectionPanels(" + std::to_string(panel) + ")"})));
    ASSERT_TRUE(Click("Select"));
  }
  ASSERT_TRUE(Until("the last panel loads the game", [](const Json& r) {
                return r["active_scene"] == "Game" && Clickable(r, "ObjectiveOkButton");
              }, kSceneLimit).is_object());
  EXPECT_EQ(x.StopGame(), 0) << x.GameLog();
  const Json last = x.Report();
  EXPECT_EQ(last["coins"], 100);
  EXPECT_EQ(last["log"]["warning"], 0) << x.GameLog();
  EXPECT_EQ(last["log"]["error"], 0) << x.GameLog();
}

}  // namespace
