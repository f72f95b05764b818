// Input state shared by the feeding backends and the reading game code.
#include "platform/core/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/engine.h"

namespace eng {
namespace {
// Holds one run's input as current levels, last frame's levels and edges within the frame. Feeding
// code writes it through the Set, Add and Push functions, and game code polls it through the
// queries. NewFrame separates two frames: it copies levels into the Prev fields, then clears
// edges, deltas, text and consumed pointers. It therefore has to run before that frame's feeding,
// or the fresh edges and deltas would be wiped unread.
struct State {
  std::array<bool, size_t(Key::Count)> keys{}, keysPrev{};
  std::array<bool, 3> mouse{}, mousePrev{};
  // Edges seen inside one frame, so a press and release between two frames is not lost.
  std::array<bool, size_t(Key::Count)> keyDownEdge{}, keyUpEdge{};
  std::array<bool, 3> mouseDownEdge{}, mouseUpEdge{};
  // Needed because keysPrev holds only the final level: after a tap inside one frame that level is
  // false, and GetButtonUp would never report the release.
  bool spaceTappedPrev = false, leftTappedPrev = false;  // last frame's down edges, for named buttons
  Vec2 mousePos{0.f}, mouseDelta{0.f};
  float scroll = 0;
  std::string text;
  std::vector<Touch> touches;
  Vec2 screen{1280, 720};
  Vec2 windowScale{1.f, 1.f};
  // virtualAxes keep their value until set again, while axisDeltas are sums that last one frame.
  std::map<std::string, float, std::less<>> virtualAxes, axisDeltas;
  std::map<std::string, bool, std::less<>> virtualButtons, virtualButtonsPrev;
  std::set<int> consumed;
  std::vector<ScriptedUIEvent> uiEvents;
  bool locked = false;
  bool touchScreen = false;
  bool touchDevice = false;
  float mouseLookScale = 1.f, touchLookScale = 1.f;
};
// The running engine's (a new engine starts clean; with none running, the process's own).
State& S() { return Engine::CurrentRunStateOrDetached<State>(); }
// The key indexes the array unchecked, so it must lie below Key::Count.
bool Held(Key k) { return S().keys[size_t(k)]; }
bool Was(Key k) { return S().keysPrev[size_t(k)]; }
// Looks up with find rather than operator[], so asking for an unknown axis reads 0 and adds no
// entry.
float VAxis(std::string_view n) {
  auto& m = S().virtualAxes;
  auto it = m.find(n);
  return it == m.end() ? 0.f : it->second;
}
float VDelta(std::string_view n) {
  auto& m = S().axisDeltas;
  auto it = m.find(n);
  return it == m.end() ? 0.f : it->second;
}
bool VButton(const std::map<std::string, bool, std::less<>>& m, std::string_view n) {
  auto it = m.find(n);
  return it != m.end() && it->second;
}
bool ButtonNow(std::string_view name);
bool ButtonPrev(std::string_view name) {
  auto& s = S();
  if (name == "Jump") return s.keysPrev[size_t(Key::Space)] || s.spaceTappedPrev || VButton(s.virtualButtonsPrev, name);
  if (name == "Fire1") return s.mousePrev[0] || s.leftTappedPrev || VButton(s.virtualButtonsPrev, name);
  return VButton(s.virtualButtonsPrev, name);
}
// The edge makes a tap count as down for its whole frame, even though the key is already up when
// game code asks.
bool ButtonNow(std::string_view name) {
  auto& s = S();
  const size_t space = size_t(Key::Space);
  if (name == "Jump") return Held(Key::Space) || s.keyDownEdge[space] || VButton(s.virtualButtons, name);
  if (name == "Fire1") return s.mouse[0] || s.mouseDownEdge[0] || VButton(s.virtualButtons, name);
  return VButton(s.virtualButtons, name);
}
}  // namespace

namespace Input {

float GetAxisRaw(std::string_view name) {
  auto& s = S();
  if (name == "Horizontal") {
    // Two keys for one direction count once and opposite directions cancel. D with a virtual axis
    // of 0.5 gives 1.5, clamped to 1.
    float k = float(Held(Key::D) || Held(Key::Right)) - float(Held(Key::A) || Held(Key::Left));
    return Clamp(k + VAxis(name), -1.f, 1.f);
  }
  if (name == "Vertical") {
    float k = float(Held(Key::W) || Held(Key::Up)) - float(Held(Key::S) || Held(Key::Down));
    return Clamp(k + VAxis(name), -1.f, 1.f);
  }
  // Mouse travel turns the view only while the cursor is locked: 20 units at scale 1 give 2.
  // Virtual input counts either way, and the sum is not clamped.
  if (name == "Mouse X") return (s.locked ? s.mouseDelta.x * 0.1f * s.mouseLookScale : 0.f) + VDelta(name) + VAxis(name);
  // Screen y grows downwards; looking up is positive.
  if (name == "Mouse Y") return (s.locked ? -s.mouseDelta.y * 0.1f * s.mouseLookScale : 0.f) + VDelta(name) + VAxis(name);
  if (name == "Mouse ScrollWheel") return s.scroll;
  return VAxis(name) + VDelta(name);
}
float GetAxis(std::string_view name) { return GetAxisRaw(name); }

bool GetButton(std::string_view name) { return ButtonNow(name); }
// Compares whole frames, so a release and new press within one frame gives no new down here,
// whereas GetKeyDown reports it from the edge.
bool GetButtonDown(std::string_view name) { return ButtonNow(name) && !ButtonPrev(name); }
bool GetButtonUp(std::string_view name) { return !ButtonNow(name) && ButtonPrev(name); }
bool GetKey(Key k) { return Held(k); }
// After a tap inside one frame both this and GetKeyUp are true while GetKey is false.
bool GetKeyDown(Key k) { return (Held(k) && !Was(k)) || S().keyDownEdge[size_t(k)]; }
bool GetKeyUp(Key k) { return (!Held(k) && Was(k)) || S().keyUpEdge[size_t(k)]; }
bool GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouse[b]; }
bool GetMouseButtonDown(int b) {
  return b >= 0 && b < 3 && ((S().mouse[b] && !S().mousePrev[b]) || S().mouseDownEdge[b]);
}
bool GetMouseButtonUp(int b) {
  return b >= 0 && b < 3 && ((!S().mouse[b] && S().mousePrev[b]) || S().mouseUpEdge[b]);
}
Vec2 mousePosition() { return S().mousePos; }
float mouseScrollDelta() { return S().scroll; }
int touchCount() { return int(S().touches.size()); }
Touch GetTouch(int i) { return (i >= 0 && i < touchCount()) ? S().touches[i] : Touch{}; }
// Refers to the live list, which NewFrame and SetTouches change; copy it to keep a frame's
// touches.
const std::vector<Touch>& touches() { return S().touches; }
std::string inputString() { return S().text; }

void SetLookScales(float mouse, float touch) {
  // Zero, negative, infinite or NaN scales become 1, so a bad setting cannot freeze or reverse
  // looking.
  auto sane = [](float f) { return std::isfinite(f) && f > 0.f ? f : 1.f; };
  S().mouseLookScale = sane(mouse);
  S().touchLookScale = sane(touch);
}
float mouseLookScale() { return S().mouseLookScale; }
float touchLookScale() { return S().touchLookScale; }

void SetCursorLocked(bool locked) { S().locked = locked && !S().touchScreen; }
bool cursorLocked() { return S().locked; }
bool cursorLockRequested() { return S().locked; }
bool touchScreen() { return S().touchScreen; }
void SetTouchScreen(bool on) {
  S().touchScreen = on;
  // Drops a lock already held; turning the touch screen off later does not bring it back.
  if (on) S().locked = false;
}
bool touchDevice() { return S().touchDevice; }
void SetTouchDevice(bool on) {
  S().touchDevice = on;
  // One-way: clearing the device flag leaves the touch screen mode as it was.
  if (on) SetTouchScreen(true);
}
Vec2 screenSize() { return S().screen; }
void SetScreenSize(Vec2 p) { S().screen = p; }
Vec2 windowPixelScale() { return S().windowScale; }
void SetWindowPixelScale(Vec2 s) { S().windowScale = (s.x > 0.f && s.y > 0.f) ? s : Vec2(1.f); }

// The claim lasts until the next NewFrame, so a pointer held longer must be claimed again each
// frame.
void ConsumePointer(int id) { S().consumed.insert(id); }
bool IsPointerConsumed(int id) { return S().consumed.count(id) > 0; }

void NewFrame() {
  auto& s = S();
  s.keysPrev = s.keys;
  s.mousePrev = s.mouse;
  s.virtualButtonsPrev = s.virtualButtons;
  // Read before the edges are cleared below; afterwards the tap would be gone.
  s.spaceTappedPrev = s.keyDownEdge[size_t(Key::Space)];
  s.leftTappedPrev = s.mouseDownEdge[0];
  s.keyDownEdge = {};
  s.keyUpEdge = {};
  s.mouseDownEdge = {};
  s.mouseUpEdge = {};
  s.mouseDelta = Vec2(0.f);
  s.scroll = 0;
  s.text.clear();
  s.axisDeltas.clear();
  s.consumed.clear();
  // Ended touches leave; the rest become stationary until the backend says they moved.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.f);
    t.pressedThisFrame = false;
  }
}
void SetKey(Key k, bool down) {
  if (k == Key::None || k == Key::Count) return;
  auto& s = S();
  size_t i = size_t(k);
  // Only a change of level makes an edge, so repeated down reports for a held key do not count as
  // new presses.
  if (down && !s.keys[i]) s.keyDownEdge[i] = true;
  if (!down && s.keys[i]) s.keyUpEdge[i] = true;
  s.keys[i] = down;
}
void SetMouseButton(int b, bool down) {
  if (b < 0 || b >= 3) return;
  auto& s = S();
  if (down && !s.mouse[b]) s.mouseDownEdge[b] = true;
  if (!down && s.mouse[b]) s.mouseUpEdge[b] = true;
  s.mouse[b] = down;
}
void SetMousePosition(Vec2 p) { S().mousePos = p; }
void AddMouseDelta(Vec2 d) { S().mouseDelta += d; }
void AddScroll(float n) { S().scroll += n; }
void AddText(std::string_view t) { S().text += t; }
// Replaces the whole list: a touch left out vanishes without passing through Ended.
void SetTouches(std::vector<Touch> t) { S().touches = std::move(t); }
void SetVirtualAxis(std::string_view name, float v) { S().virtualAxes[std::string(name)] = v; }
void AddVirtualAxisDelta(std::string_view name, float v) { S().axisDeltas[std::string(name)] += v; }
// Stores the level alone, with no edge, so a virtual press must last until game code reads it.
void SetVirtualButton(std::string_view name, bool down) { S().virtualButtons[std::string(name)] = down; }
void PushScriptedUIEvent(ScriptedUIEvent e) { S().uiEvents.push_back(std::move(e)); }
std::vector<ScriptedUIEvent> TakeScriptedUIEvents() {
  auto out = std::move(S().uiEvents);
  // A moved-from vector has unspecified contents; clearing it ensures no event is delivered twice.
  // NewFrame leaves this queue alone, so events wait until taken.
  S().uiEvents.clear();
  return out;
}
// Also returns settings to their defaults: look scales, screen size, cursor lock and touch flags.
void Reset() { S() = State{}; }

}  // namespace Input

Key KeyFromName(std::string_view name) {
  std::string n;
  for (char c : name) n += char(std::tolower(static_cast<unsigned char>(c)));
  // Relies on the letters being consecutive in Key: "c" gives Key::A + 2. The digits below need
  // the same.
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return Key(int(Key::A) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return Key(int(Key::Num0) + (n[0] - '0'));
  static const std::map<std::string, Key> named = {
      {"up", Key::Up}, {"down", Key::Down}, {"left", Key::Left}, {"right", Key::Right},
      {"space", Key::Space}, {"leftshift", Key::LeftShift}, {"shift", Key::LeftShift},
      {"rightshift", Key::RightShift}, {"leftcontrol", Key::LeftControl}, {"ctrl", Key::LeftControl},
      {"escape", Key::Escape}, {"esc", Key::Escape}, {"return", Key::Return}, {"enter", Key::Return},
      {"backspace", Key::Backspace}, {"tab", Key::Tab}, {"f1", Key::F1}, {"f2", Key::F2},
      {"f3", Key::F3}, {"f4", Key::F4}, {"f5", Key::F5}, {"f6", Key::F6}, {"f7", Key::F7},
      {"f8", Key::F8}, {"f9", Key::F9}, {"f10", Key::F10}, {"f11", Key::F11}, {"f12", Key::F12}};
  auto it = named.find(n);
  // Unknown and empty names give Key::None, which SetKey ignores.
  return it == named.end() ? Key::None : it->second;
}

}  // namespace eng
