// Input recordings: real SDL events through the real pump, written as a recording, read back as
// a script and pushed through the pump again give the game the same input on the same frames;
// damaged recordings are refused with a reason.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/json.h"
#include "platform/host/input_recording.h"
#include "platform/host/script_input.h"
#include "platform/host/sdl_input.h"

using namespace eng;

namespace {

// Helpers build single SDL events, Session lays them out as a list of frames, and Seen turns the
// input state after a frame into a comparable string. The first test pushes the session through a
// recorder-equipped pump, then replays the parsed result in a fresh engine and compares the
// strings frame by frame. The second feeds broken recording text to the parser. Both passes share
// SDL's process-wide event queue and the static Input state, so these have to be emptied before
// each pass.
SDL_Event Of(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
SDL_Event KeyEv(bool down, SDL_Scancode sc) {
  SDL_Event e = Of(down ? SDL_KEYDOWN : SDL_KEYUP);
  e.key.keysym.scancode = sc;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
SDL_Event Motion(int x, int y, int dx, int dy) {
  SDL_Event e = Of(SDL_MOUSEMOTION);
  e.motion.x = x, e.motion.y = y, e.motion.xrel = dx, e.motion.yrel = dy;
  return e;
}
SDL_Event Button(bool down, int x, int y) {
  SDL_Event e = Of(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x, e.button.y = y;
  return e;
}
// Finger coordinates are fractions of the window, not pixels. The id needs more than 32 bits: cut
// to 32 it would read back as 3.
SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID device = 7) {
  SDL_Event e = Of(type);
  e.tfinger.touchId = device;
  e.tfinger.fingerId = (SDL_FingerID(1) << 40) + 3;  // ids are opaque 64-bit numbers
  e.tfinger.x = x, e.tfinger.y = y;
  return e;
}
// The copy stops at the size of the event's fixed text field, on a byte and not a character
// boundary, so keep samples short.
SDL_Event Text(const char* utf8) {
  SDL_Event e = Of(SDL_TEXTINPUT);
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}
// For a size change d1 and d2 are the new width and height; the focus events leave them 0.
SDL_Event Window(Uint8 what, int d1 = 0, int d2 = 0) {
  SDL_Event e = Of(SDL_WINDOWEVENT);
  e.window.event = what;
  e.window.data1 = d1, e.window.data2 = d2;
  return e;
}

// What the game reads of its input in one frame, as text (equal text, equal input).
std::string Seen(const Engine& engine) {
  // Held state and the down/up edges are printed separately, so an edge replayed one frame late
  // shows up even if the key ends in the same state.
  std::ostringstream s;
  s << "W" << Input::GetKey(Key::W) << Input::GetKeyDown(Key::W) << " esc" << Input::GetKeyDown(Key::Escape)
    << " mouse" << Input::GetMouseButton(0) << Input::GetMouseButtonDown(0) << Input::GetMouseButtonUp(0) << " at "
    << Input::mousePosition().x << "," << Input::mousePosition().y << " look " << Input::GetAxisRaw("Mouse X") << ","
    << Input::GetAxisRaw("Mouse Y") << " wheel " << Input::mouseScrollDelta() << " text '" << Input::inputString()
    << "' screen " << Input::screenSize().x << "x" << Input::screenSize().y << " paused " << engine.applicationPaused()
    << " touches";
  for (const Touch& t : Input::touches())
    s << " [" << t.fingerId << " " << t.position.x << "," << t.position.y << " " << int(t.phase) << "]";
  return s.str();
}

// Every kind the pump acts on, over a few frames (several in one frame, some frames empty).
std::vector<std::vector<SDL_Event>> Session() {
  // The index in the outer list is the frame number. The empty frames 3 and 9 check that held
  // input carries over and one-frame edges and deltas do not.
  return {
      {KeyEv(true, SDL_SCANCODE_W)},
      {Motion(100, 120, 4, -2), Motion(104, 118, 6, 1), Motion(110, 119, -3, 0)},
      {Button(true, 110, 119), Text("Zoë ")},
      {},
      {Button(false, 111, 119), KeyEv(false, SDL_SCANCODE_W), [] {
         SDL_Event e = Of(SDL_MOUSEWHEEL);
         e.wheel.y = -2;
         return e;
       }()},
      // A finger, with the mouse copy SDL makes of it (the pump drops such copies).
      {Finger(SDL_FINGERDOWN, 0.25f, 0.5f), [] {
         // The same point as the finger in pixels of the 1280x720 screen: 0.25 * 1280 = 320 and
         // 0.5 * 720 = 360.
         SDL_Event e = Button(true, 320, 360);
         e.button.which = SDL_TOUCH_MOUSEID;
         return e;
       }()},
      {Finger(SDL_FINGERMOTION, 0.3f, 0.5f), Finger(SDL_FINGERMOTION, 0.35f, 0.55f)},
      {Finger(SDL_FINGERUP, 0.35f, 0.55f), KeyEv(true, SDL_SCANCODE_ESCAPE), Finger(SDL_FINGERDOWN, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
      {Window(SDL_WINDOWEVENT_FOCUS_LOST)},
      {},
      {Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)},
      {Of(SDL_APP_WILLENTERBACKGROUND)},
      {Of(SDL_APP_DIDENTERFOREGROUND), KeyEv(false, SDL_SCANCODE_ESCAPE)},
  };
}

class InputRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Events left in the queue by an earlier test would otherwise arrive in frame 0.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Input::Reset();
    Input::SetScreenSize({1280, 720});
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

TEST_F(InputRecordingTest, EveryKindOfEventComesBackThroughThePumpOnItsFrame) {
  InputRecording header;
  header.seed = 42;
  header.clockUtc = 1799999999.5;
  header.scene = "MainMenu";
  // The zero and 0xff bytes show that file contents survive being carried in JSON text, not just
  // printable characters.
  header.data["settings.json"] = {'{', '}', 0, 0xff};
  InputRecorder recorder(header);
  std::vector<std::string> live;
  {
    // The inner scope destroys this engine and its pump before the replay builds its own; the
    // recorder is declared outside and outlives both.
    Engine engine;
    auto* pump = engine.AddSystem(std::make_unique<SdlInputSystem>(0, /*osCursor=*/false));
    pump->SetRecorder(&recorder);
    for (auto& frame : Session()) {
      for (SDL_Event e : frame) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      // Steps are whole microseconds, 16667 being about 1/60 s. Live run and replay both go
      // through StepSeconds, so they get the identical float.
      recorder.AddStep(16667);
      engine.RunFrame(StepSeconds(16667));
      live.push_back(Seen(engine));
    }
  }
  const std::string text = ToJsonText(recorder.Document());
  // A motion run of one frame is one motion; the rest arrive one for one.
  EXPECT_EQ(recorder.Document()["events"].size(), 20u) << text;

  // The file is a script timeline as well as a recording.
  std::string err;
  ASSERT_TRUE(ParseInputScript(text, &err)) << err;
  auto doc = ParseJson(text);
  ASSERT_TRUE(doc);
  auto rec = ParseInputRecording(*doc, &err);
  ASSERT_TRUE(rec) << err;
  EXPECT_EQ(rec->seed, 42u);
  EXPECT_EQ(rec->clockUtc, 1799999999.5);
  EXPECT_EQ(rec->scene, "MainMenu");
  EXPECT_EQ(rec->data, header.data);
  ASSERT_EQ(rec->stepsUs.size(), live.size());

  Input::Reset();
  // The session ended at 800x600, so the starting size must be put back or frame 0 would already
  // differ.
  Input::SetScreenSize({1280, 720});
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Engine engine;
  // Added ahead of the pump, as the replayed events have to be in SDL's queue when the pump drains
  // it in the same frame.
  engine.AddSystem(std::make_unique<RecordedInputSystem>(rec->events));
  engine.AddSystem(std::make_unique<SdlInputSystem>(0, /*osCursor=*/false));
  for (size_t f = 0; f < live.size(); ++f) {
    engine.RunFrame(StepSeconds(rec->stepsUs[f]));
    EXPECT_EQ(Seen(engine), live[f]) << "frame " << f;
  }
}

TEST_F(InputRecordingTest, DamagedRecordingsAreRefusedWithAReason) {
  // A valid header, so that the cases using it can fail only on their events.
  const std::string good = R"("seed": 1, "clock": 100, "steps_us": [16667])";
  struct Case {
    std::string header, events, needle;
  } cases[] = {
      {R"("clock": 100, "steps_us": [])", "[]", "\"seed\""},
      {R"("seed": -1, "clock": 100, "steps_us": [])", "[]", "\"seed\""},
      {R"("seed": 1, "clock": 1e300, "steps_us": [])", "[]", "\"clock\""},
      {R"("seed": 1, "clock": 100, "steps_us": [0.5])", "[]", "microseconds"},
      {R"("seed": 1, "clock": 100, "steps_us": [99999999999])", "[]", "microseconds"},
      {R"("seed": 1, "clock": 100, "steps_us": [], "size": [0, 9])", "[]", "\"size\""},
      {R"("seed": 1, "clock": 100, "steps_us": [], "data": {"../x": "00"})", "[]", "data file"},
      {R"("seed": 1, "clock": 100, "steps_us": [], "data": {"s.json": "0g"})", "[]", "data file"},
      {good, R"([{"frame": 2, "sdl": "keydown", "scancode": 4}, {"frame": 1, "sdl": "keyup", "scancode": 4}])", "frame order"},
      {good, R"([{"frame": 0, "sdl": "keydown", "scancode": 99999}])", "malformed"},
      {good, R"([{"frame": 0, "sdl": "motion", "x": 1e300}])", "malformed"},
      {good, R"([{"frame": 0, "sdl": "teleport"}])", "malformed"},
      {good, R"([{"sdl": "quit"}])", "malformed"},
  };
  for (const Case& c : cases) {
    const std::string text = "{\"recording\": {" + c.header + "}, \"events\": " + c.events + "}";
    std::string err;
    auto doc = ParseJson(text);
    // Every case is well-formed JSON, so the refusal below comes from the recording's own checks
    // and not from the JSON parser.
    ASSERT_TRUE(doc) << text;
    EXPECT_FALSE(ParseInputRecording(*doc, &err)) << text;
    EXPECT_NE(err.find(c.needle), std::string::npos) << text << " -> " << err;
  }
  // A plain script is no recording, and no error either.
  std::string err = "stale";
  EXPECT_FALSE(ParseInputRecording(*ParseJson(R"({"events": [{"at": 0, "key": "W"}]})"), &err));
  EXPECT_EQ(err, "");
}

}  // namespace
