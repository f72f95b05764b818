// Slider value, pointer dragging and visuals.
#include "platform/ui/slider.h"

#include <cmath>

namespace eng {

float Slider::normalizedValue() const {
  // Equal limits would divide by zero, so they give 0. Reversed limits work: with minValue 10,
  // maxValue 0 and value 2, (2 - 10) / (0 - 10) = 0.8.
  return maxValue == minValue ? 0.f : Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) return;  // a NaN would stick: ignore it, keep the old value
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even when the value is unchanged, so setting it again refreshes the anchors after a
  // change of limits, and before the event, so listeners see fill and handle in place.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    f->anchorMin.x = 0.f;
    f->anchorMax.x = t;
  }
  if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = t;
}

void Slider::FromPointer(const PointerEvent& e) {
  if (!IsInteractable() || e.scripted || !gameObject()) return;
  auto* rt = gameObject()->GetComponent<RectTransform>();
  // Without a computed rectangle of positive width a pixel has no meaningful position along the
  // slider.
  if (!rt || !rt->laidOut() || rt->rect().w <= 0) return;
  SetNormalizedValue(rt->NormalizedPoint(e.position).x);
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  FromPointer(e);
}

void Slider::OnDrag(const PointerEvent& e) { FromPointer(e); }

}  // namespace eng
