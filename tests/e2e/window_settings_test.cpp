// The settings in a real window: a person pauses, opens Settings, clicks the look sensitivity
// slider with the X mouse and sees the view turn faster; the game quits and starts again on the
// same data folder and the choice is still there. And auto-jump with --touch takes the step in
// front of the start while W is held.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/e2e/x_session.h"

using e2e::Clickable;
using e2e::CursorLocked;
using e2e::FindButton;
using e2e::Frame;
using e2e::NoFillAds;
using e2e::Player;
using e2e::kSceneLimit;
using e2e::kStepLimit;
using e2e::XSession;
using eng::Json;
using std::chrono::seconds;

namespace {

float Setting(const Json& r, const char* key) {
  return r.contains("settings") && r["settings"].is_object() && r["settings"].contains(key) &&
                 r["settings"][key].is_number()
             ? r["settings"][key].get<float>()
             : NAN;
}
float TurnBetween(float a, float b) {
  float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
  return std::fabs(d);
}

class WindowSettings : public ::testing::Test {
 protected:
  XSession x;
  void SetUp() override { ASSERT_TRUE(x.StartServer(1280, 720)) << x.why(); }

  Json Until(const char* what, const std::function<bool(const Json&)>& pred, seconds limit = kStepLimit) {
    Json r = x.WaitFor(pred, limit);
    if (!r.is_object()) ADD_FAILURE() << what << " (" << x.why() << ")\n" << x.GameLog();
    return r;
  }
  // Clicks a point of the named control (fractions of its width and height) once the report
  // shows it clickable with the cursor free.
  bool ClickAt(const std::string& name, float fx = 0.5f, float fy = 0.5f) {
    Json r = x.WaitFor([&](const Json& j) { return Clickable(j, name) && !CursorLocked(j); }, kStepLimit);
    if (r.is_object()) r = x.WaitForFrameAfter(Frame(r) + 2, kStepLimit);
    if (!r.is_object() || !Clickable(r, name)) {
      ADD_FAILURE() << name << " never became clickable\n" << x.GameLog();
      return false;
    }
    const Json rect = FindButton(r, name)["rect"];
    const float px = rect[0].get<float>() + rect[2].get<float>() * fx, py = rect[1].get<float>() + rect[3].get<float>() * fy;
    EXPECT_TRUE(x.MoveTo(px, py));
    x.WaitForFrameAfter(Frame(x.Report()) + 1, kStepLimit);
    return x.Xdo({"click", "1"});
  }
  // Past the objective into play with the cursor locked; returns the report then.
  Json Play() {
    Until("the game opens behind the objective", [](const Json& r) {
      return r["active_scene"] == "Game" && Clickable(r, "ObjectiveOkButton") && r.contains("player");
    }, kSceneLimit);
    ClickAt("ObjectiveOkButton");
    return Until("OK starts the game", [](const Json& r) { return r.value("time_scale", 0.f) == 1.f && CursorLocked(r); });
  }
  // How far the view turns for a relative mouse motion of `dx` pixels.
  float TurnFor(int dx) {
    const Json before = x.WaitForFrameAfter(Frame(x.Report()) + 2, kStepLimit);
    const float yaw0 = Player(before, "rotation", 1);
    EXPECT_TRUE(x.Xdo({"mousemove_relative", "--", std::to_string(dx), "0"}));
    Json r = x.WaitForFrameAfter(Frame(before) + 10, kStepLimit);
    r = x.WaitForFrameAfter(Frame(r) + 2, kStepLimit);
    return TurnBetween(yaw0, Player(r, "rotation", 1));
  }
};

TEST_F(WindowSettings, SliderSpeedsTheLookAndARestartKeepsIt) {
  const std::vector<std::string> args = {"--seed", "7", "--scene", "Game", "--ads", NoFillAds()};
  ASSERT_TRUE(x.StartGame(args)) << x.why();
  ASSERT_TRUE(Play().is_object());
  const float slow = TurnFor(40);
  EXPECT_NEAR(slow, 8.f, 3.f) << "0.2 degrees a pixel";

  ASSERT_TRUE(x.Xdo({"key", "Escape"}));
  ASSERT_TRUE(ClickAt("SettingsButton"));
  ASSERT_TRUE(ClickAt("LookSensitivitySlider", 0.999f));  // the right end: 4x
  ASSERT_TRUE(Until("the slider stores 4x",
                    [](const Json& r) { return std::fabs(Setting(r, "look_sensitivity") - 4.f) < 0.1f; }).is_object());
  ASSERT_TRUE(ClickAt("SettingsCloseButton"));
  ASSERT_TRUE(ClickAt("ResumeButton"));
  ASSERT_TRUE(Until("play again", [](const Json& r) { return CursorLocked(r); }).is_object());
  const float fast = TurnFor(40);
  EXPECT_GT(fast, 2.5f * slow) << "slow " << slow << ", fast " << fast;

  EXPECT_EQ(x.StopGame(), 0);
  std::filesystem::remove(x.dir() / "report.json");
  ASSERT_TRUE(x.StartGame(args)) << x.why();
  const Json again = Play();
  ASSERT_TRUE(again.is_object());
  EXPECT_NEAR(Setting(again, "look_sensitivity"), 4.f, 0.1f) << "kept across the restart";
  const float afterRestart = TurnFor(40);
  EXPECT_GT(afterRestart, 2.5f * slow) << "slow " << slow << ", after the restart " << afterRestart;
}

TEST_F(WindowSettings, AutoJumpWithTouchClimbsTheStepInFrontOfTheStart) {
  ASSERT_TRUE(x.StartGame({"--seed", "7", "--scene", "Game", "--touch", "--ads", NoFillAds()})) << x.why();
  const Json shown = Until("the game opens behind the objective", [](const Json& r) {
    return r["active_scene"] == "Game" && Clickable(r, "ObjectiveOkButton") && r.contains("player");
  }, kSceneLimit);
  ASSERT_TRUE(shown.is_object());
  EXPECT_EQ(shown["settings"].value("auto_jump", false), true) << "on by default with the touch controls";
  ASSERT_TRUE(ClickAt("ObjectiveOkButton"));
  const Json running = Until("OK starts the game", [](const Json& r) { return r.value("time_scale", 0.f) == 1.f; });
  ASSERT_TRUE(running.is_object());
  const float y0 = Player(running, "position", 1), z0 = Player(running, "position", 2);
  ASSERT_TRUE(x.Xdo({"keydown", "w"}));
  // Measured from the lowest point seen: on a slow machine the first running report can still
  // find the player held above the start until the ground under it stands, or coming down.
  float lowest = y0;
  const Json up = Until("walking up the step", [&](const Json& r) {
    const float y = Player(r, "position", 1);
    if (y < lowest) lowest = y;
    return y > lowest + 0.9f && Player(r, "position", 2) > z0 + 1.5f;
  });
  ASSERT_TRUE(x.Xdo({"keyup", "w"}));
  EXPECT_TRUE(up.is_object());
}

}  // namespace
