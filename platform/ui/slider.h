// Slider: a value between minValue and maxValue (0..1 by default) set by pressing or dragging
// along its rectangle, left to right. The fill rectangle's right anchor and the handle's anchors
// follow the value. onValueChanged runs when the value actually changes.
#pragma once
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace eng {

class Slider : public Selectable {
 public:
  float minValue = 0.f, maxValue = 1.f;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;    // stretched from the left; anchorMax.x follows the value
  Ref<RectTransform> handleRect;  // anchored at the value
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  float normalizedValue() const;
  // Clamps (and rounds when wholeNumbers); notifies when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Clamp01(t)); }

  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void Awake() override { UpdateVisuals(); }
  // Listed with the buttons (the run report's "ui"), so drivers can aim at it by name.
  bool IsButton() const override { return true; }

 private:
  void Set(float v, bool notify);
  void FromPointer(const PointerEvent& e);
  void UpdateVisuals();
  float value_ = 0.f;
};

}  // namespace eng
