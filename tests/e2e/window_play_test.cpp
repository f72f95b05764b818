// A person at a desktop: the real `brikora` window on a private X server, real X mouse and key
// events (xdotool), every control found where the run report says it is. The objective's OK,
// walking, looking, digging, placing, Escape and Resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/brikora_run.h"
#include "tests/e2e/x_session.h"

using e2e::AimDistance;
using e2e::Clickable;
using e2e::CursorLocked;
using e2e::FindButton;
using e2e::Frame;
using e2e::NoFillAds;
using e2e::Player;
using e2e::PlayerCount;
using e2e::kSceneLimit;
using e2e::kStepLimit;
using e2e::XSession;
using eng::Json;
using std::chrono::seconds;

namespace {

float TimeScale(const Json& r) { return r.value("time_scale", -1.f); }

class WindowPlay : public ::testing::Test {
 protected:
  XSession x;

  // Each test starts the game straight in the game scene: the menus have a window walk of their
  // own (window_menus_test).
  void SetUp() override { ASSERT_TRUE(x.StartServer(1280, 720)) << x.why(); }
  // Clicks the centre of the named button once the report shows it clickable with the cursor free
  // (and a few frames later, so the window has let the pointer go too), moving there first as a
  // hand does.
  Json ClickButton(const std::string& name, seconds limit = kStepLimit) {
    Json r = x.WaitFor([&](const Json& j) { return Clickable(j, name) && !CursorLocked(j); }, limit);
    if (r.is_object()) r = x.WaitForFrameAfter(Frame(r) + 2, kStepLimit);
    if (!r.is_object() || !Clickable(r, name)) {
      ADD_FAILURE() << name << " never became clickable (" << x.why() << ")\n" << x.GameLog();
      return Json();
    }
    const Json rect = FindButton(r, name)["rect"];
    const float cx = rect[0].get<float>() + rect[2].get<float>() * 0.5f, cy = rect[1].get<float>() + rect[3].get<float>() * 0.5f;
    EXPECT_TRUE(x.MoveTo(cx, cy));
    x.WaitForFrameAfter(Frame(x.Report()) + 1, kStepLimit);
    EXPECT_TRUE(x.Xdo({"click", "1"}));
    return r;
  }
  void FightWithTheAction(bool touch);
  Json Until(const char* what, const std::function<bool(const Json&)>& pred, seconds limit = kStepLimit) {
    Json r = x.WaitFor(pred, limit);
    if (!r.is_object()) {
      const Json last = x.Report();
      ADD_FAILURE() << what << " (" << x.why() << "); last report's player: "
                    << (last.contains("player") ? eng::ToJsonText(last["player"]) : "none")
                    << "; ui: " << (last.contains("ui") ? eng::ToJsonText(last["ui"]) : "none") << "\n" << x.GameLog();
    }
    return r;
  }
};

TEST_F(WindowPlay, ObjectiveWalkLookDigPlacePauseAndResume) {
  // No ad fills: the pause below would otherwise open an interstitial over the resume control.
  ASSERT_TRUE(x.StartGame({"--seed", "7", "--scene", "Game", "--ads", NoFillAds()})) << x.why();
  // The objective panel holds time until OK.
  ASSERT_TRUE(Until("the game opens behind the objective", [](const Json& r) {
                return r["active_scene"] == "Game" && Clickable(r, "ObjectiveOkButton") && r.contains("player");
              }, kSceneLimit).is_object());
  ClickButton("ObjectiveOkButton");
  const Json running = Until("OK starts the game with the cursor locked",
                             [](const Json& r) { return TimeScale(r) == 1.f && CursorLocked(r); });
  ASSERT_TRUE(running.is_object());
  EXPECT_EQ(running["ui"]["clicks"], 1) << "OK, once";

  // Walk forward with W held.
  const float x0 = Player(running, "position", 0), z0 = Player(running, "position", 2);
  ASSERT_TRUE(x.Xdo({"keydown", "w"}));
  const Json walked = Until("holding W walks", [&](const Json& r) {
    return std::hypot(Player(r, "position", 0) - x0, Player(r, "position", 2) - z0) > 0.5f;
  });
  ASSERT_TRUE(x.Xdo({"keyup", "w"}));
  ASSERT_TRUE(walked.is_object());

  // Look right with relative mouse motion (0.2 degrees a pixel).
  const float yaw0 = Player(walked, "rotation", 1);
  ASSERT_TRUE(x.Xdo({"mousemove_relative", "--", "150", "0"}));
  ASSERT_TRUE(Until("moving the mouse turns the view",
                    [&](const Json& r) { return std::fabs(Player(r, "rotation", 1) - yaw0) > 5.f; }).is_object());
  // Then down at the ground, turning on where a wall or a hill stands too near: placing is
  // refused nearer than 2.7 units, so aim at a block 3 to 4.5 units from the eye.
  Json aimed;
  for (int turn = 0; turn < 4 && !aimed.is_object(); ++turn) {
    for (int step = 0; step < 8 && !aimed.is_object(); ++step) {
      ASSERT_TRUE(x.Xdo({"mousemove_relative", "--", "0", "25"}));
      const Json seen = x.WaitForFrameAfter(Frame(x.Report()) + 5, kStepLimit);
      ASSERT_TRUE(seen.is_object()) << x.why();
      if (AimDistance(seen) >= 3.f && AimDistance(seen) <= 4.5f) aimed = seen;
    }
    if (!aimed.is_object()) {
      ASSERT_TRUE(x.Xdo({"mousemove_relative", "--", "450", "-200"}));  // a quarter turn, eyes up
      x.WaitForFrameAfter(Frame(x.Report()) + 5, kStepLimit);
    }
  }
  ASSERT_TRUE(aimed.is_object()) << "looking down never aimed at a block 3 to 4.5 units away\n" << x.GameLog();
  EXPECT_GT(Player(aimed, "rotation", 0), 5.f) << "moving the mouse down looks down";

  // Hold the left button: the aimed block is dug after the hold completes.
  ASSERT_TRUE(x.Xdo({"mousedown", "1"}));
  const Json dug = Until("holding the left button digs", [](const Json& r) { return PlayerCount(r, "blocks_dug") >= 1; });
  ASSERT_TRUE(x.Xdo({"mouseup", "1"}));
  ASSERT_TRUE(dug.is_object());
  EXPECT_EQ(PlayerCount(dug, "blocks_dug"), 1) << "one hold digs once";

  // A right click places the chosen block back.
  x.WaitForFrameAfter(Frame(dug) + 5, kStepLimit);
  ASSERT_TRUE(x.Xdo({"click", "3"}));
  EXPECT_TRUE(Until("a right click places", [](const Json& r) { return PlayerCount(r, "blocks_placed") >= 1; })
                  .is_object());

  // Escape pauses and frees the cursor; Resume gives time back.
  ASSERT_TRUE(x.Xdo({"key", "Escape"}));
  ASSERT_TRUE(Until("Escape pauses", [](const Json& r) {
                return TimeScale(r) == 0.f && !CursorLocked(r) && Clickable(r, "ResumeButton");
              }).is_object());
  ClickButton("ResumeButton");
  const Json resumed =
      Until("Resume gives time back", [](const Json& r) { return TimeScale(r) == 1.f && CursorLocked(r); });
  ASSERT_TRUE(resumed.is_object());

  EXPECT_EQ(x.StopGame(), 0) << x.GameLog();
  const Json last = x.Report();
  EXPECT_EQ(last["log"]["error"], 0) << x.GameLog();
}

// With --touch the mouse is a finger: it presses the on-screen buttons, and holding Dig digs.
TEST_F(WindowPlay, WithTouchTheMouseHoldsTheDigButton) {
  ASSERT_TRUE(x.StartGame({"--seed", "7", "--scene", "Game", "--touch", "--ads", NoFillAds()})) << x.why();
  ASSERT_TRUE(Until("the game opens behind the objective", [](const Json& r) {
                return r["active_scene"] == "Game" && Clickable(r, "ObjectiveOkButton") && r.contains("player");
              }, kSceneLimit).is_object());
  ClickButton("ObjectiveOkButton");
  // The start view looks at the ground ahead, within reach.
  const Json ready = Until("the game runs with a block aimed at", [](const Json& r) {
    return TimeScale(r) == 1.f && Clickable(r, "DigButton") && AimDistance(r) > 0.f;
  });
  ASSERT_TRUE(ready.is_object());
  EXPECT_FALSE(CursorLocked(ready)) << "a touch screen never locks the cursor";
  const Json rect = FindButton(ready, "DigButton")["rect"];
  ASSERT_TRUE(x.MoveTo(rect[0].get<float>() + rect[2].get<float>() * 0.5f, rect[1].get<float>() + rect[3].get<float>() * 0.5f));
  ASSERT_TRUE(x.Xdo({"mousedown", "1"}));
  const Json dug = Until("holding Dig with the mouse digs", [](const Json& r) { return PlayerCount(r, "blocks_dug") >= 1; });
  ASSERT_TRUE(x.Xdo({"mouseup", "1"}));
  ASSERT_TRUE(dug.is_object());
  EXPECT_EQ(x.StopGame(), 0) << x.GameLog();
}

// The nearest creature's bearing from where the player faces, degrees in [-180, 180] (positive:
// to the right), the pitch that would put the crosshair on it less the view's (positive: look
// further down), and its distance from the player's chest; NAN when none is out.
struct Bearing {
  float turn = NAN, pitch = NAN, distance = NAN;
};
Bearing NearestCreature(const Json& r) {
  Bearing b;
  if (!r.contains("creatures") || !r["creatures"].is_object() || !r["creatures"]["nearest"].is_array()) return b;
  const Json& c = r["creatures"]["nearest"];
  const float dx = c[0].get<float>() - Player(r, "position", 0), dz = c[2].get<float>() - Player(r, "position", 2);
  const float dy = c[1].get<float>() - (Player(r, "position", 1) + 1.1f);
  b.turn = std::remainder(std::atan2(dx, dz) * 57.29578f - Player(r, "rotation", 1), 360.f);
  b.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  b.pitch = std::atan2(-(dy - 0.5f), std::hypot(dx, dz)) * 57.29578f - Player(r, "rotation", 0);  // from the eye
  return b;
}
int CreatureDeaths(const Json& r) {
  return r.contains("creatures") && r["creatures"].is_object() ? r["creatures"].value("deaths", 0) : 0;
}

// A player who waits for a creature to come and shoot, turns on the spot to face it and presses
// the action: E on a desktop (turning with the mouse), the Action button with --touch (turning by
// a drag on the look area, pressing with the mouse as a finger). The creature dies.
void WindowPlay::FightWithTheAction(bool touch) {
  std::vector<std::string> args = {"--seed", "7", "--scene", "Game", "--ads", NoFillAds()};
  if (touch) args.push_back("--touch");
  ASSERT_TRUE(x.StartGame(args)) << x.why();
  ASSERT_TRUE(Until("the game opens behind the objective", [](const Json& r) {
                return r["active_scene"] == "Game" && Clickable(r, "ObjectiveOkButton") && r.contains("player");
              }, kSceneLimit).is_object());
  ClickButton("ObjectiveOkButton");
  // The player turns to the nearest creature as soon as one is out and acts once it is within
  // reach (6.5 from the eye), until it dies; shot down first, the player respawns and goes on.
  Json r = Until("a creature comes out", [](const Json& j) {
    return TimeScale(j) == 1.f && !std::isnan(NearestCreature(j).distance);
  }, kSceneLimit);
  ASSERT_TRUE(r.is_object());
  const int deaths = CreatureDeaths(r);
  Json action;
  if (touch) action = FindButton(r, "ActionButton");
  ASSERT_TRUE(!touch || action.is_object()) << "the Action button shows with --touch";
  bool killed = false;
  const auto start = std::chrono::steady_clock::now();
  while (!killed && std::chrono::steady_clock::now() - start < 2 * kStepLimit) {
    r = x.WaitForFrameAfter(Frame(x.Report()) + 2, kStepLimit);
    ASSERT_TRUE(r.is_object()) << x.why();
    if (r.value("fail_panel", false)) {  // shot down first (a loaded machine plays slowly): again
      ClickButton("RespawnButton");
      Until("the respawn runs", [](const Json& j) { return TimeScale(j) == 1.f && !j.value("fail_panel", true); });
      continue;
    }
    const Bearing b = NearestCreature(r);
    if (std::isnan(b.turn)) continue;
    if (std::fabs(b.turn) > 4.f || std::fabs(b.pitch) > 8.f) {
      // 0.2 degrees a pixel of mouse motion; a drag on the look area (the right part of the
      // screen) turns by a like amount, so a few drags close in on the creature.
      const int px = std::fabs(b.turn) > 4.f ? int(std::lround(std::clamp(b.turn, -55.f, 55.f) / 0.2f)) : 0;
      const int py = std::fabs(b.pitch) > 8.f ? int(std::lround(std::clamp(b.pitch, -30.f, 30.f) / 0.2f)) : 0;
      if (touch) {
        // Each move of the hand in a frame of its own, so the game sees press, drag and lift.
        const auto settle = [&] { x.WaitForFrameAfter(Frame(x.Report()) + 1, kStepLimit); };
        EXPECT_TRUE(x.MoveTo(960.f, 200.f));
        settle();  // (the drag's end stays on the screen: half the vertical pixels, twice as often)
        EXPECT_TRUE(x.Xdo({"mousedown", "1"}));
        settle();
        EXPECT_TRUE(x.MoveTo(960.f + float(px), 200.f + float(py) * 0.5f));
        settle();
        EXPECT_TRUE(x.Xdo({"mouseup", "1"}));
        settle();
      } else {
        EXPECT_TRUE(x.Xdo({"mousemove_relative", "--", std::to_string(px), std::to_string(py)}));
      }
      continue;
    }
    if (b.distance > 5.5f) {  // out of reach (it may be stuck on a slope): a few steps towards it,
      // jumping as a player would when a step stands in the way (the start has one, and a slow
      // machine may leave the creature up on its ledge)
      EXPECT_TRUE(x.Xdo({"keydown", "w"}));
      x.WaitForFrameAfter(Frame(x.Report()) + 2, kStepLimit);
      EXPECT_TRUE(x.Xdo({"key", "space"}));
      x.WaitForFrameAfter(Frame(x.Report()) + 6, kStepLimit);
      EXPECT_TRUE(x.Xdo({"keyup", "w"}));
      continue;
    }
    if (touch) {
      const Json rect = action["rect"];
      EXPECT_TRUE(x.MoveTo(rect[0].get<float>() + rect[2].get<float>() * 0.5f, rect[1].get<float>() + rect[3].get<float>() * 0.5f));
      x.WaitForFrameAfter(Frame(x.Report()) + 1, kStepLimit);
      EXPECT_TRUE(x.Xdo({"click", "1"}));
    } else {
      EXPECT_TRUE(x.Xdo({"key", "e"}));
    }
    killed = x.WaitFor([&](const Json& j) { return CreatureDeaths(j) > deaths; }, seconds(3)).is_object();
  }
  EXPECT_TRUE(killed) << "facing the creature, the action never killed it; last report: " << eng::ToJsonText(x.Report())
                      << "\n" << x.GameLog();
  const Json last = x.Report();
  EXPECT_GE(PlayerCount(last, "actions"), 1);
  EXPECT_EQ(x.StopGame(), 0) << x.GameLog();
}

TEST_F(WindowPlay, TurningToFaceACreatureAndPressingEKillsIt) { FightWithTheAction(false); }
TEST_F(WindowPlay, WithTouchTurningToFaceACreatureAndTappingActionKillsIt) { FightWithTheAction(true); }

// Without a display SDL would fall back to a driver that shows nothing and the game would run
// unseen until killed (what `bash scripts/play.sh` did on a bare machine).
TEST(NoDisplay, AWindowedRunWithoutADisplaySaysSoAndStops) {
  e2e::RunResult r = e2e::Brikora("nodisplay", "--frames 600", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("no display to open a window on"), std::string::npos) << r.output;
}

}  // namespace
