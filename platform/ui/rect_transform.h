// RectTransform: the layout of a UI object inside its parent (anchors, pivot, size, offsets; see
// rect_layout.h for the space: canvas units, origin top-left, y down). The object's Transform
// adds its localScale about the pivot (scale tweens pulse a button this way); its position and
// rotation are not used by the UI. A UI object without a RectTransform fills its parent.
// The UI system writes the computed rectangles every frame, before events and before drawing.
#pragma once
#include "platform/core/component.h"
#include "platform/ui/rect_layout.h"

namespace eng {

class RectTransform : public Component, public RectSpec {
 public:
  RectTransform() = default;
  explicit RectTransform(const RectSpec& spec) : RectSpec(spec) {}

  // Shorthands for common layouts.
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Anchored at one point of the parent (pivot there too) with a fixed size.
  void SetFixed(Vec2 anchorAndPivot, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
  }
  // Stretched over the parent, inset by left, top, right, bottom.
  void SetStretch(float left = 0, float top = 0, float right = 0, float bottom = 0) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsets(*this, {left, top}, {-right, -bottom});
  }
  void SetOffsetMin(Vec2 v) { SetOffsets(*this, v, OffsetMax(*this)); }
  void SetOffsetMax(Vec2 v) { SetOffsets(*this, OffsetMin(*this), v); }

  // --- Computed by the UI system ---
  const UIRect& rect() const { return rect_; }              // canvas units, without scales
  const UIXform& toScreen() const { return toScreen_; }     // canvas units -> pixels, with scales
  UIRect screenRect() const { return toScreen_.Apply(rect_); }
  bool laidOut() const { return laidOut_; }
  // A window pixel in this element's canvas units, and whether the element covers it.
  Vec2 ScreenToCanvas(Vec2 px) const { return toScreen_.Inverse(px); }
  bool ContainsScreenPoint(Vec2 px) const { return laidOut_ && rect_.Contains(ScreenToCanvas(px)); }
  // Position of a pixel inside the rect, 0..1 on each axis (unclamped).
  Vec2 NormalizedPoint(Vec2 px) const {
    Vec2 p = ScreenToCanvas(px);
    return {rect_.w != 0 ? (p.x - rect_.x) / rect_.w : 0.f, rect_.h != 0 ? (p.y - rect_.y) / rect_.h : 0.f};
  }

  void SetComputed(const UIRect& r, const UIXform& x) {
    rect_ = r;
    toScreen_ = x;
    laidOut_ = true;
  }

 private:
  UIRect rect_;
  UIXform toScreen_;
  bool laidOut_ = false;
};

}  // namespace eng
