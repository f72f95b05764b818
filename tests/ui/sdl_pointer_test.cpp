// Real SDL events through the real pump into the UI: the mouse is its own pointer, fingers are
// touches, SDL's copies (touch-made mouse events, mouse-made touches) are dropped once, and a
// press and release between two frames still make a click or a key press. Also the "ui" section
// of the run report that drivers aim with.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/report.h"
#include "platform/host/sdl_input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "tests/ui/ui_fixture.h"

namespace eng {
namespace {

using testing_ui::UITest;

constexpr SDL_TouchID kScreen = 7;  // a real touch device

SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Finger(Uint32 type, float nx, float ny, SDL_FingerID id = 3, SDL_TouchID device = kScreen) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = nx;
  e.tfinger.y = ny;
  return e;
}
SDL_Event KeyEvent(bool down, SDL_Scancode sc) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  return e;
}

class SdlPointer : public UITest {
 protected:
  Button* play = nullptr;
  int clicks = 0, downs = 0, ups = 0;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The pump runs first in the frame, as in the game (the fixture's feeder stays unused).
    engine.AddSystem(std::make_unique<SdlInputSystem>());
    UITest::SetUp();
    GameObject* canvas = ui::CreateCanvas("Canvas");
    // At 1920x1080 one canvas unit is one pixel: the button covers x 810..1110, y 480..600.
    play = ui::CreateButton(&canvas->transform(), "Play", ui::Fixed({0.5f, 0.5f}, {0, 0}, {300, 120}), "Play");
    play->onClick.AddListener([this] { ++clicks; });
    play->onPointerDown.AddListener([this] { ++downs; });
    play->onPointerUp.AddListener([this] { ++ups; });
    Frame();
  }
  void TearDown() override {
    UITest::TearDown();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  // One frame that delivers `events` (all queued before the frame's pump).
  void FrameOf(std::vector<SDL_Event> events) {
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Frame();
  }
};

TEST_F(SdlPointer, PressesReachTheButtonOnceWhateverTheirTiming) {
  const float nx = 960.f / 1920.f, ny = 540.f / 1080.f;  // the button's centre, as a finger sees it
  struct Case {
    const char* what;
    std::vector<std::vector<SDL_Event>> frames;
    int clicks, downs;
  } cases[] = {
      {"mouse click within one frame", {{MouseButton(true, 960, 540), MouseButton(false, 960, 540)}}, 1, 1},
      {"mouse press and release on two frames", {{MouseButton(true, 960, 540)}, {}, {MouseButton(false, 960, 540)}}, 1, 1},
      {"mouse released off the button", {{MouseButton(true, 960, 540)}, {MouseButton(false, 20, 20)}}, 0, 1},
      {"right button is not a press", {{MouseButton(true, 960, 540, 0, SDL_BUTTON_RIGHT), MouseButton(false, 960, 540, 0, SDL_BUTTON_RIGHT)}}, 0, 0},
      {"mouse events made from a touch are dropped",
       {{MouseButton(true, 960, 540, SDL_TOUCH_MOUSEID), MouseButton(false, 960, 540, SDL_TOUCH_MOUSEID)}}, 0, 0},
      {"finger tap within one frame", {{Finger(SDL_FINGERDOWN, nx, ny), Finger(SDL_FINGERUP, nx, ny)}}, 1, 1},
      {"finger press and release on two frames", {{Finger(SDL_FINGERDOWN, nx, ny)}, {Finger(SDL_FINGERUP, nx, ny)}}, 1, 1},
      {"touches made from the mouse are dropped",
       {{Finger(SDL_FINGERDOWN, nx, ny, 0, SDL_MOUSE_TOUCHID), Finger(SDL_FINGERUP, nx, ny, 0, SDL_MOUSE_TOUCHID)}}, 0, 0},
      // A touch screen sends the finger and a mouse copy of it: one click, not two.
      {"a finger with its mouse copy",
       {{Finger(SDL_FINGERDOWN, nx, ny), MouseButton(true, 960, 540, SDL_TOUCH_MOUSEID)},
        {Finger(SDL_FINGERUP, nx, ny), MouseButton(false, 960, 540, SDL_TOUCH_MOUSEID)}}, 1, 1},
      // A finger elsewhere never cancels the mouse's press (it used to, every frame).
      {"mouse held while a finger taps elsewhere",
       {{MouseButton(true, 960, 540)}, {Finger(SDL_FINGERDOWN, 0.05f, 0.05f), Finger(SDL_FINGERUP, 0.05f, 0.05f)},
        {MouseButton(false, 960, 540)}}, 1, 1},
      {"two mouse clicks between two frames count as one press each",
       {{MouseButton(true, 960, 540), MouseButton(false, 960, 540)}, {MouseButton(true, 960, 540), MouseButton(false, 960, 540)}}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input::Reset();
    Input::SetScreenSize({1920, 1080});
    Frame();
    clicks = downs = ups = 0;
    const int reported = UISystem::Get()->clicks();
    for (const auto& f : c.frames) FrameOf(f);
    Frame();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(downs, c.downs);
    EXPECT_EQ(ups, c.downs) << "every press hears its release";
    EXPECT_EQ(UISystem::Get()->clicks() - reported, c.clicks);
    EXPECT_FALSE(play->pressed());
  }
}

TEST_F(SdlPointer, PressOnTheButtonIsTakenFromTheGameAndALockedCursorIsNot) {
  FrameOf({MouseButton(true, 960, 540)});
  EXPECT_TRUE(Input::IsPointerConsumed(kMousePointerId));
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the game still reads the button, and sees it taken";
  FrameOf({MouseButton(false, 960, 540)});
  EXPECT_EQ(clicks, 1);

  // While the cursor is locked the mouse looks and digs: the UI does not take it.
  Input::SetCursorLocked(true);
  FrameOf({MouseButton(true, 960, 540)});
  EXPECT_FALSE(Input::IsPointerConsumed(kMousePointerId));
  EXPECT_EQ(downs, 1);
  FrameOf({MouseButton(false, 960, 540)});
  EXPECT_EQ(clicks, 1);
}

TEST_F(SdlPointer, KeyTappedBetweenTwoFramesCountsOnce) {
  FrameOf({KeyEvent(true, SDL_SCANCODE_SPACE), KeyEvent(false, SDL_SCANCODE_SPACE), KeyEvent(true, SDL_SCANCODE_E),
           KeyEvent(false, SDL_SCANCODE_E)});
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKeyDown(Key::E));
  EXPECT_FALSE(Input::GetKey(Key::E));
  EXPECT_TRUE(Input::GetButton("Jump")) << "a tap jumps";
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space)) << "once, not again next frame";
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  Frame();
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
}

TEST_F(SdlPointer, ReportListsVisibleButtonsWithWindowRectsAndClicks) {
  Transform* root = &play->transform().parent()->gameObject()->transform();
  Button* off = ui::CreateButton(root, "Off", ui::Fixed({0, 0}, {10, 10}, {100, 50}), "Off");
  off->interactable = false;
  Button* hidden = ui::CreateButton(root, "Hidden", ui::Fixed({0, 0}, {10, 100}, {100, 50}), "Hidden");
  hidden->gameObject()->SetActive(false);
  Button* faded = ui::CreateButton(root, "Faded", ui::Fixed({0, 0}, {10, 200}, {100, 50}), "Faded");
  faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.f;
  ui::CreateImage(root, "Picture", ui::Fixed({0, 0}, {10, 300}, {100, 50}));  // not a button
  FrameOf({MouseButton(true, 960, 540), MouseButton(false, 960, 540)});

  const Json r = Report::Collect();
  ASSERT_TRUE(r.contains("ui"));
  EXPECT_EQ(r["ui"]["clicks"].get<int>(), 1);
  std::vector<std::string> names;
  for (const Json& b : r["ui"]["buttons"]) {
    names.push_back(b["name"].get<std::string>());
    if (names.back() == "Play") {
      EXPECT_EQ(b["rect"], Json::array({810.0, 480.0, 300.0, 120.0}));
      EXPECT_TRUE(b["interactable"].get<bool>());
    }
    if (names.back() == "Off") {
      EXPECT_EQ(b["rect"], Json::array({10.0, 10.0, 100.0, 50.0}));
      EXPECT_FALSE(b["interactable"].get<bool>());
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Play", "Off"}));

  // A high-density window: the report gives window pixels, half the drawable's.
  Input::SetWindowPixelScale({2.f, 2.f});
  EXPECT_EQ(Report::Collect()["ui"]["buttons"][0]["rect"], Json::array({405.0, 240.0, 150.0, 60.0}));
}

}  // namespace
}  // namespace eng
