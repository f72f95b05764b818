// Interactive UI elements: Selectable (interactable switch and colour tint of its graphic) and
// Button (click, pointer-down and pointer-up notifications with run-time listeners).
#pragma once
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"
#include "platform/core/ui_event.h"

namespace eng {

class Selectable : public Component, public IPointerHandler {
 public:
  bool interactable = true;
  // Graphic tinted by the state; the Graphic on the same object when unset.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, enabled and active, and not switched off by a canvas group above.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }
  bool AcceptsPointer() const override { return IsInteractable(); }

  void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
  void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
  void OnDisable() override { pressed_ = false; }

  // Called by the UI system before drawing: sets the target graphic's tint.
  void ApplyTint();
  void SetGroupAllows(bool on) { groupAllows_ = on; }

 protected:
  bool pressed_ = false;
  bool groupAllows_ = true;
};

class Button : public Selectable {
 public:
  UIEvent<> onClick;
  UIEvent<> onPointerDown;
  UIEvent<> onPointerUp;

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  bool IsButton() const override { return true; }
  // A click from code (no pointer): runs onClick when interactable.
  void Press();
};

}  // namespace eng
