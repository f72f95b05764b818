// Input as game code sees it: named axes and buttons, keys, mouse, touches, cursor lock and typed
// text. Keyboard/mouse, the on-screen touch controls and scripted timelines all feed the same
// names, so game code never knows which one the player uses.
//
// Screen coordinates are pixels of the drawable with the origin at the TOP-left corner, x right,
// y down (the same space as UI draw data and Camera::ScreenPointToRay).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace eng {

enum class Key {
  None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Up, Down, Left, Right, Space, LeftShift, RightShift, LeftControl, Escape, Return, Backspace, Tab,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Pointer ids, as the UI and Input::ConsumePointer see them: fingers of a touch screen are 0 and
// up (scripted fingers 1000 and up), the mouse is kMousePointerId and never a touch, a scripted
// press of a UI object by name is kScriptedPointerId.
inline constexpr int kMousePointerId = -1;
inline constexpr int kScriptedPointerId = -2;

struct Touch {
  int fingerId = 0;          // 0 and up
  Vec2 position{0.f};        // pixels, top-left origin
  Vec2 deltaPosition{0.f};   // since last frame
  TouchPhase phase = TouchPhase::Began;
  // Put down since the last frame: a finger that is already Ended with this set was a tap
  // inside one frame, pressed at position - deltaPosition.
  bool pressedThisFrame = false;
};

// A request from a scripted timeline to press a UI object by name; the UI system resolves it.
struct ScriptedUIEvent {
  std::string object;
  enum Kind { Down, Up, Click } kind = Click;
};

namespace Input {
// --- Reading (game code) ---
// "Horizontal", "Vertical": -1..1 (keys raw, no smoothing; plus the on-screen stick).
// "Mouse X", "Mouse Y": look delta this frame (mouse pixels × 0.1 while the cursor is locked,
// plus the look area's drag); "Mouse Y" is positive upwards.
float GetAxis(std::string_view name);
float GetAxisRaw(std::string_view name);
// "Jump" (Space or the on-screen jump button), "Fire1" (left mouse button). A key or mouse button
// pressed and released between two frames still makes one frame of press: GetKeyDown and
// GetMouseButtonDown are true, and a named button reads as held for that frame.
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);
bool GetButtonUp(std::string_view name);
bool GetKey(Key k);
bool GetKeyDown(Key k);
bool GetKeyUp(Key k);
// 0 left, 1 right, 2 middle.
bool GetMouseButton(int b);
bool GetMouseButtonDown(int b);
bool GetMouseButtonUp(int b);
Vec2 mousePosition();
float mouseScrollDelta();  // wheel notches this frame, positive away from the user
int touchCount();
Touch GetTouch(int index);
const std::vector<Touch>& touches();
// Text typed this frame (UTF-8), for input fields.
std::string inputString();

// Look sensitivity, a factor on the look deltas of each source: the locked mouse's (1 gives 0.1
// per pixel) and the look area's drag (which the touch controls read). Scripted look deltas are
// taken as given. Non-finite or non-positive factors read as 1.
void SetLookScales(float mouse, float touch);
float mouseLookScale();
float touchLookScale();

// Cursor lock: on desktop hides the pointer and turns mouse motion into look deltas; on a touch
// screen it does nothing.
void SetCursorLocked(bool locked);
bool cursorLocked();
bool touchScreen();
void SetTouchScreen(bool on);
// A touch screen is known to be there: a real finger has touched it, or the run stands in for
// one (--touch). Touch mode is then a fact, not a choice; on is also touch mode on.
bool touchDevice();
void SetTouchDevice(bool on);
Vec2 screenSize();
// Drawable pixels per window pixel (2 on a high-density window, 1 on X11), for reporting
// positions in the window's own pixels.
Vec2 windowPixelScale();

// Pointers taken by the UI this frame do not reach the look area or the game (pointer ids above).
void ConsumePointer(int fingerId);
bool IsPointerConsumed(int fingerId);

// --- Feeding (backends: SDL pump, touch controls, scripts) ---
// Clears per-frame edges and deltas; the engine calls it at the start of each frame.
void NewFrame();
void SetKey(Key k, bool down);
void SetMouseButton(int b, bool down);
void SetMousePosition(Vec2 p);
void AddMouseDelta(Vec2 pixels);
void AddScroll(float notches);
void AddText(std::string_view utf8);
void SetTouches(std::vector<Touch> touches);
void SetScreenSize(Vec2 pixels);
void SetWindowPixelScale(Vec2 drawablePerWindow);
// Virtual axes/buttons from on-screen controls and scripts, summed with the keys (clamped -1..1
// for the movement axes). Values persist until changed.
void SetVirtualAxis(std::string_view name, float value);
// Look deltas are per frame: added for this frame only.
void AddVirtualAxisDelta(std::string_view name, float value);
void SetVirtualButton(std::string_view name, bool down);
void PushScriptedUIEvent(ScriptedUIEvent e);
std::vector<ScriptedUIEvent> TakeScriptedUIEvents();
// Whether the platform wants the OS cursor locked right now (the SDL host applies it).
bool cursorLockRequested();
// Resets everything. The state belongs to the running engine: a new engine starts with it reset.
void Reset();
}  // namespace Input

// Parses names like "W", "Space", "LeftShift", "Escape", "1" (case-insensitive). Key::None if unknown.
Key KeyFromName(std::string_view name);

}  // namespace eng
