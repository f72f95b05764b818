// SDL2 event translation. The mouse stays the mouse (buttons, position, motion; the UI treats it
// as its own pointer) and fingers stay touches. SDL also makes mouse events out of touches and,
// where asked, touches out of the mouse: those copies carry SDL's markers and are dropped here,
// so every press reaches the game exactly once.
#include "platform/host/sdl_input.h"

#include <SDL.h>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/host/input_recording.h"

namespace eng {
namespace {
// The letter, digit and function-key ranges are mapped by offset, so Key must keep them
// consecutive in SDL's order: SDL_SCANCODE_C is 2 past A and becomes Key::A + 2. SDL places 0
// after 9, hence its separate case. Scancodes name physical positions, so the keyboard layout does
// not matter.
Key FromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    default: return Key::None;
  }
}

// Mouse positions arrive in window units; the game works in drawable pixels.
Vec2 ToPixels(SDL_Window* w, int x, int y) {
  if (!w) return {float(x), float(y)};
  int ww, wh, dw, dh;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  // A 1280-unit-wide window with 2560 drawable pixels gives sx = 2, so x = 100 becomes 200. A zero
  // window size falls back to 1 instead of dividing by zero.
  float sx = ww > 0 ? float(dw) / ww : 1.f, sy = wh > 0 ? float(dh) / wh : 1.f;
  return {x * sx, y * sy};
}
}  // namespace

void SdlInputSystem::PreUpdate() {
  Engine* engine = Engine::Current();
  SDL_Window* w = windowId_ ? SDL_GetWindowFromID(windowId_) : nullptr;
  if (w) {
    int dw, dh, ww, wh;
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    SDL_GetWindowSize(w, &ww, &wh);
    Input::SetScreenSize({float(dw), float(dh)});
    if (ww > 0 && wh > 0) Input::SetWindowPixelScale({float(dw) / ww, float(dh) / wh});
  }
  std::vector<Touch> touches = Input::touches();
  // The finger's live touch (a finger lifted and put down again in one frame has two entries).
  auto findTouch = [&](int id) -> Touch* {
    for (auto it = touches.rbegin(); it != touches.rend(); ++it)
      if (it->fingerId == id && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled) return &*it;
    return nullptr;
  };
  Vec2 screen = Input::screenSize();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (recorder_) recorder_->Add(e, engine->frameCount());
    switch (e.type) {
      case SDL_QUIT: engine->RequestQuit(); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!e.key.repeat) Input::SetKey(FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT: Input::AddText(e.text.text); break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger's copy
        Input::SetMousePosition(ToPixels(w, e.motion.x, e.motion.y));
        Input::AddMouseDelta(Vec2(float(e.motion.xrel), float(e.motion.yrel)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // a finger's copy
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        Input::SetMousePosition(ToPixels(w, e.button.x, e.button.y));
        Input::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        Input::AddScroll(float(e.wheel.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse's copy
        int id = int(e.tfinger.fingerId & 0x7fffffff);
        Vec2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
        Input::SetTouchDevice(true);
        if (e.type == SDL_FINGERDOWN) {
          Touch t{id, p, Vec2(0.f), TouchPhase::Began};
          t.pressedThisFrame = true;
          touches.push_back(t);
        } else if (Touch* t = findTouch(id)) {
          t->deltaPosition += p - t->position;
          t->position = p;
          t->phase = e.type == SDL_FINGERUP ? TouchPhase::Ended
                     : t->phase == TouchPhase::Began ? TouchPhase::Began
                                                      : TouchPhase::Moved;
        }
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false, engine->SendApplicationFocus(false); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true, engine->SendApplicationFocus(true); break;
          case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Without a window to ask (a recording replayed), the event's size is the screen's.
            if (!w && e.window.data1 > 0 && e.window.data2 > 0)
              Input::SetScreenSize(screen = {float(e.window.data1), float(e.window.data2)});
            break;
          default: break;
        }
        UpdateApplicationPause(engine);
        break;
      case SDL_APP_WILLENTERBACKGROUND: background_ = true, UpdateApplicationPause(engine); break;
      case SDL_APP_DIDENTERFOREGROUND: background_ = false, UpdateApplicationPause(engine); break;
      default: break;
    }
  }
  Input::SetTouches(std::move(touches));
  ApplyCursorLock();
}

void SdlInputSystem::UpdateApplicationPause(Engine* engine) {
  bool paused = !focused_ || minimised_ || background_;
  if (paused == engine->pauseHeld(PauseHold::Window)) return;
  engine->HoldApplicationPause(PauseHold::Window, paused);
  Log::Info(paused                        ? "Application paused: the window is in the background"
            : engine->applicationPaused() ? "The window is in front again; the full-screen ad still holds the game"
                                          : "Application resumed");
}

void SdlInputSystem::ApplyCursorLock() {
  bool want = Input::cursorLockRequested();
  if (!osCursor_ || want == osLocked_) return;
  osLocked_ = want;
  // Offscreen drivers refuse relative mode; the game still works with a visible cursor.
  if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) != 0)
    Log::Warning(std::string("Cursor lock unavailable: ") + SDL_GetError());
  SDL_ShowCursor(want ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace eng
