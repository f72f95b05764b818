// Pointer events of the UI: what a press, release, click or drag on a UI element tells the
// component that handles it. Any component can handle them by also deriving from
// IPointerHandler; the event goes to the handlers on the nearest object (the hit element or one
// of its parents) that has any.
#pragma once
#include "platform/core/math.h"

namespace eng {

class GameObject;

struct PointerEvent {
  int pointerId = -1;          // finger id (0 and up), kMousePointerId, or kScriptedPointerId (input.h)
  Vec2 position{0.f};          // window pixels, origin top-left
  Vec2 delta{0.f};             // pixels moved since the last event of this pointer
  Vec2 pressPosition{0.f};     // where the press began
  GameObject* pressed = nullptr;  // the handler object that took the press
  bool scripted = false;       // from a scripted timeline (no real position)
};

class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  // Released over the object it was pressed on.
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  // Whether the handler takes events now (a disabled button still blocks the pointer).
  virtual bool AcceptsPointer() const { return true; }
  // A control a person presses (listed with the buttons in the run report), not a drag surface.
  virtual bool IsButton() const { return false; }
};

}  // namespace eng
