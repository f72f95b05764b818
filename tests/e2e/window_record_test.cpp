// A recorded window session replays headless to the same state: a person plays in the real
// window on a private X server (real X mouse and keys through xdotool) with --record, and a
// headless run of the recording reaches the same run report.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/json.h"
#include "platform/storage/json_file.h"
#include "tests/e2e/brikora_run.h"
#include "tests/e2e/x_session.h"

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

// The report without what measures the machine rather than the run: the CPU time to the first
// frame. Everything else (frames, clocks, the player, the UI, the log counts) must agree.
Json RunFacts(Json r) {
  if (r.is_object()) r.erase("startup_cpu_ms");
  return r;
}

// Lines of a log that only a window writes: its renderer, and that it records.
int WindowOnlyLines(const std::filesystem::path& log) {
  std::ifstream in(log);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    n += line.rfind("render: ", 0) == 0 || line.rfind("Recording the input to ", 0) == 0;
  return n;
}

class WindowRecord : public ::testing::Test {
 protected:
  XSession x;

  void SetUp() override { ASSERT_TRUE(x.StartServer(1280, 720)) << x.why(); }
  // Waits a few frames of the game (polled through its report).
  void Frames(int n) { x.WaitForFrameAfter(Frame(x.Report()) + n, kStepLimit); }
  // Moves to the named button's centre once it is clickable with the cursor free, then clicks.
  bool ClickButton(const std::string& name) {
    Json r = x.WaitFor([&](const Json& j) { return Clickable(j, name) && !CursorLocked(j); }, kSceneLimit);
    if (r.is_object()) r = x.WaitForFrameAfter(Frame(r) + 2, kStepLimit);
    if (!r.is_object() || !Clickable(r, name)) return false;
    const Json rect = FindButton(r, name)["rect"];
    if (!x.MoveTo(rect[0].get<float>() + rect[2].get<float>() * 0.5f, rect[1].get<float>() + rect[3].get<float>() * 0.5f))
      return false;
    Frames(1);
    return x.Xdo({"click", "1"});
  }
};

TEST_F(WindowRecord, ARecordedSessionReplaysHeadlessToTheSameReport) {
  const std::string recording = (x.dir() / "session.json").string();
  const std::string ads = std::string(BK_SOURCE_DIR) + "/tests/e2e/ads/no_fill.json";
  ASSERT_TRUE(x.StartGame({"--seed", "7", "--scene", "Game", "--ads", ads, "--record", recording})) << x.why();
  ASSERT_TRUE(ClickButton("ObjectiveOkButton")) << x.GameLog();
  const Json running =
      x.WaitFor([](const Json& j) { return j.value("time_scale", -1.f) == 1.f && CursorLocked(j); }, kStepLimit);
  ASSERT_TRUE(running.is_object()) << x.GameLog();
  // Walk, turn, jump, look down and dig, each over a few frames; then pause with Escape and resume.
  ASSERT_TRUE(x.Xdo({"keydown", "w"}));
  Frames(20);
  ASSERT_TRUE(x.Xdo({"mousemove_relative", "--", "120", "0"}));
  Frames(5);
  ASSERT_TRUE(x.Xdo({"key", "space"}));
  Frames(20);
  ASSERT_TRUE(x.Xdo({"keyup", "w"}));
  ASSERT_TRUE(x.Xdo({"mousemove_relative", "--", "0", "250"}));
  Frames(5);
  // Dig the block below (held until it goes), then try to place one back with a right click.
  ASSERT_TRUE(x.Xdo({"mousedown", "1"}));
  const Json dug = x.WaitFor([](const Json& j) { return PlayerCount(j, "blocks_dug") >= 1; }, kStepLimit);
  ASSERT_TRUE(x.Xdo({"mouseup", "1"}));
  ASSERT_TRUE(dug.is_object()) << "holding the left button digs\n" << x.GameLog();
  Frames(5);
  ASSERT_TRUE(x.Xdo({"click", "3"}));  // a place, or a refusal when the player stands too near
  ASSERT_TRUE(x.Xdo({"key", "Escape"}));
  ASSERT_TRUE(ClickButton("ResumeButton")) << x.GameLog();
  Frames(10);
  ASSERT_EQ(x.StopGame(), 0) << x.GameLog();
  const auto saved = eng::LoadJsonFile((x.dir() / "report.json").string());
  ASSERT_TRUE(saved && saved->is_object());
  Json played = RunFacts(*saved);
  ASSERT_GT(played["frame_count"].get<int>(), 60);
  ASSERT_GT(played["ui"].value("clicks", 0), 1) << "the objective's OK and Resume were clicked";
  ASSERT_NE(played["player"]["position"], running["player"]["position"]) << "the player walked";
  played["log"]["log"] = played["log"]["log"].get<int>() - WindowOnlyLines(x.dir() / "data" / "brikora.log");

  // The replay is given nothing but the recording: seed, scene, ads, size and clock come from it.
  e2e::RunResult replay = e2e::Brikora("record-replay", "--headless --script '" + recording + "'");
  ASSERT_EQ(replay.exitCode, 0) << replay.output;
  const Json replayed = RunFacts(replay.report);
  EXPECT_EQ(replayed["frame_count"], played["frame_count"]);
  EXPECT_EQ(replayed["player"], played["player"]);
  EXPECT_EQ(eng::ToJsonText(replayed, true), eng::ToJsonText(played, true));
}

}  // namespace
