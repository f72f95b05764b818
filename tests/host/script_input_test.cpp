// Scripted input: parsing errors, hold timing on the frame-start clock, UI presses by name.
#include <gtest/gtest.h>

#include "app/options.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/host/script_input.h"

using namespace eng;

// Each row pairs a bad script with a fragment of the message it must produce. Most fragments name
// the offending field, so a parser that refuses the script for an unrelated reason still fails the
// row.
TEST(InputScript, RejectsMalformedTimelinesWithAReason) {
  struct Case {
    const char* json;
    const char* needle;
  } cases[] = {
      {"{", "not valid JSON"},
      {"{\"events\": 3}", "\"events\" array"},
      {"[{\"key\": \"W\"}]", "needs \"at\""},
      {"[{\"at\": -1, \"key\": \"W\"}]", "\"at\""},
      {"[{\"at\": 0, \"key\": \"Hyper\"}]", "unknown key"},
      {"[{\"at\": 0, \"axis\": \"Vertical\"}]", "\"value\""},
      {"[{\"at\": 0, \"mouse\": 7}]", "\"mouse\""},
      {"[{\"at\": 0, \"touch\": [1]}]", "\"touch\""},
      {"[{\"at\": 0, \"dance\": true}]", "no known action"},
      // Values that would become infinite (or absurd) as floats or ints.
      {"[{\"at\": 0, \"look\": [1e300, 0]}]", "\"look\""},
      {"[{\"at\": 0, \"look\": [0, -20000]}]", "\"look\""},
      {"[{\"at\": 0, \"axis\": \"Vertical\", \"value\": 1e39}]", "\"value\""},
      {"[{\"at\": 0, \"touch\": [1e30, 5]}]", "\"touch\""},
      {"[{\"at\": 0, \"scroll\": -1e39}]", "\"scroll\""},
      {"[{\"frame\": 2147483648, \"key\": \"W\"}]", "\"frame\""},
      {"[{\"at\": 0, \"look\": [1e400, 0]}]", "not valid JSON"},
  };
  for (auto& c : cases) {
    // A new string for each row, so a message left by the row before cannot satisfy the search.
    std::string err;
    EXPECT_FALSE(ParseInputScript(c.json, &err)) << c.json;
    EXPECT_NE(err.find(c.needle), std::string::npos) << c.json << " -> " << err;
  }
}

TEST(InputScript, HoldCoversExactlyItsFramesAndPressesReachTheUIQueue) {
  auto events = ParseInputScript(R"({"events": [
      {"at": 0, "key": "W", "for": 1.0},
      {"at": 0.5, "press": "DigButton", "for": 0.5},
      {"at": 0.25, "axis": "Horizontal", "value": -1, "for": 0.25}]})",
                                 nullptr);
  ASSERT_TRUE(events);
  Engine engine;
  engine.AddSystem(std::make_unique<ScriptInputSystem>(*events));
  int wFrames = 0, leftFrames = 0;
  std::vector<std::string> ui;
  for (int f = 0; f < 120; ++f) {
    engine.RunFrame(1.f / 60.f);
    if (Input::GetKey(Key::W)) ++wFrames;
    if (Input::GetAxis("Horizontal") < 0) ++leftFrames;
    for (auto& e : Input::TakeScriptedUIEvents())
      ui.push_back(e.object + (e.kind == ScriptedUIEvent::Down ? ":down@" : ":up@") + std::to_string(f));
  }
  EXPECT_EQ(wFrames, 60) << "1 s at 60 frames per second";
  EXPECT_EQ(leftFrames, 15);
  EXPECT_EQ(ui, (std::vector<std::string>{"DigButton:down@30", "DigButton:up@60"}));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.f);
}

// A frame visits the events that have come due, in the order the script lists them, however
// the script orders their times: a key handed from one hold to the next in the same frame stays
// down only when the ending hold is listed first, and same-frame clicks keep their listing order.
TEST(InputScript, EventsOfOneFrameRunInScriptOrderWhateverTheirTimes) {
  struct Case {
    const char* json;
    bool wDownAtHandOver;
    int wFrames;
    std::vector<std::string> ui;  // object@frame
  } cases[] = {
      {R"([{"at": 0, "key": "W", "for": 0.5}, {"at": 0.5, "key": "W", "for": 0.5},
          {"at": 1.0, "click": "B"}, {"at": 0.5, "click": "A"}, {"frame": 45, "click": "C"},
          {"at": 0.75, "click": "D"}, {"at": 1.0, "click": "E"}, {"at": 0.51, "key": "Space", "for": 0.001}])",
       true, 60, {"A@30", "C@45", "D@45", "B@60", "E@60"}},
      {R"([{"at": 1.0, "click": "E"}, {"at": 0.5, "key": "W", "for": 0.5}, {"at": 0.5, "click": "A"},
          {"at": 0.75, "click": "D"}, {"at": 0, "key": "W", "for": 0.5}, {"frame": 45, "click": "C"},
          {"at": 1.0, "click": "B"}, {"at": 0.51, "key": "Space", "for": 0.001}])",
       false, 30, {"A@30", "D@45", "C@45", "E@60", "B@60"}},
  };
  for (const Case& c : cases) {
    auto events = ParseInputScript(c.json, nullptr);
    ASSERT_TRUE(events) << c.json;
    Engine engine;
    auto* script = engine.AddSystem(std::make_unique<ScriptInputSystem>(*events));
    std::vector<std::string> ui;
    int wFrames = 0, spaceFrames = 0;
    bool wAtHandOver = false;
    for (int f = 0; f < 90; ++f) {
      engine.RunFrame(1.f / 60.f);
      wFrames += Input::GetKey(Key::W);
      spaceFrames += Input::GetKey(Key::Space);
      if (f == 30) wAtHandOver = Input::GetKey(Key::W);
      for (auto& e : Input::TakeScriptedUIEvents()) ui.push_back(e.object + "@" + std::to_string(f));
    }
    EXPECT_EQ(wAtHandOver, c.wDownAtHandOver) << c.json;
    EXPECT_EQ(wFrames, c.wFrames) << c.json;  // the second hold does not press a key already down
    EXPECT_EQ(ui, c.ui) << c.json;
    // A hold whose window falls between two frame starts never begins, so the script never ends.
    EXPECT_EQ(spaceFrames, 0);
    EXPECT_FALSE(script->finished());
  }
}

TEST(AppOptions, ParsesFlagsAndRejectsBadOnes) {
  std::string err;
  auto o = app::ParseOptions({"--headless", "--frames", "30", "--screenshot", "a.png@12", "--seed", "7",
                              "--size", "854x480", "--dt", "0.02"},
                             &err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 30);
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_EQ(o->screenshotFrame, 12);
  EXPECT_EQ(*o->seed, 7u);
  EXPECT_EQ(o->width, 854);
  EXPECT_FLOAT_EQ(o->dt, 0.02f);
  for (auto bad : std::vector<std::vector<std::string>>{{"--frames"}, {"--frames", "x"}, {"--size", "10"},
                                                         {"--nope"}, {"--headless", "--offscreen"}, {"--dt", "0"},
                                                         // a step that is 0 as a float never ends a timed run
                                                         {"--dt", "1e-300"}, {"--dt", "1e-5"},
                                                         // not silently truncated to 2 frames
                                                         {"--frames", "2147483648"}, {"--screenshot", "a.png@4294967296"},
                                                         // a recording is of a window's input, and not of a script's
                                                         {"--record"}, {"--record", "r.json", "--headless"},
                                                         {"--record", "r.json", "--script", "s.json"}})
    EXPECT_FALSE(app::ParseOptions(bad, &err)) << bad[0];
}

// Zero is a value in its own right here and must not fall back to the default of 60. Negative,
// fractional and very large rates are errors.
TEST(AppOptions, FrameLimitDefaultsTo60AndZeroMeansUnlimited) {
  std::string err;
  EXPECT_EQ(app::ParseOptions({}, &err)->fps, 60);
  EXPECT_EQ(app::ParseOptions({"--fps", "0"}, &err)->fps, 0);
  EXPECT_EQ(app::ParseOptions({"--fps", "144"}, &err)->fps, 144);
  for (auto bad : std::vector<std::vector<std::string>>{{"--fps"}, {"--fps", "-1"}, {"--fps", "30.5"}, {"--fps", "5000"}})
    EXPECT_FALSE(app::ParseOptions(bad, &err)) << bad.back();
}

TEST(InputEdges, APressAndReleaseBetweenTwoFramesStillCounts) {
  Engine run;  // the input state is this run's
  Input::NewFrame();
  Input::SetMouseButton(0, true);
  Input::SetMouseButton(0, false);
  Input::SetKey(Key::E, true);
  Input::SetKey(Key::E, false);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown(Key::E));
  Input::NewFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetKeyDown(Key::E));
}
