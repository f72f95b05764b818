// Selectable tint and Button notifications.
#include "platform/ui/selectable.h"

namespace eng {

bool Selectable::IsInteractable() const {
  return interactable && groupAllows_ && isActiveAndEnabled();
}

// The disabled test comes before the pressed one, so an element switched off in mid-press shows
// disabledColor while pressed_ is still true.
void Selectable::ApplyTint() {
  Graphic* g = targetGraphic.get();
  if (!g && gameObject()) g = gameObject()->CachedComponent<Graphic>();
  if (!g) return;
  if (!IsInteractable()) g->tint = disabledColor;
  else if (pressed_) g->tint = pressedColor;
  else g->tint = normalColor;
}

void Button::OnPointerDown(const PointerEvent& e) {
  // The base call goes first so that listeners already see pressed() as true. Unlike onClick, this
  // event is not gated by IsInteractable().
  Selectable::OnPointerDown(e);
  onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEvent& e) {
  Selectable::OnPointerUp(e);
  onPointerUp.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace eng
