// Rectangle layout math (see rect_layout.h for the coordinate space).
#include "platform/ui/rect_layout.h"

#include <cmath>

namespace eng {

UIRect ComputeRect(const RectSpec& s, const UIRect& parent) {
  const Vec2 pmin{parent.x, parent.y}, psize{parent.w, parent.h};
  const Vec2 aMin = pmin + s.anchorMin * psize;
  const Vec2 aMax = pmin + s.anchorMax * psize;
  const Vec2 size = (aMax - aMin) + s.sizeDelta;
  const Vec2 pivotPos = aMin + (aMax - aMin) * s.pivot + s.anchoredPosition;
  const Vec2 min = pivotPos - s.pivot * size;
  return {min.x, min.y, size.x, size.y};
}

// In a parent of unit size the anchor corners are the anchors themselves; offsets are measured
// from them, so they are independent of the parent's size.
Vec2 OffsetMin(const RectSpec& s) {
  return s.anchoredPosition - s.sizeDelta * s.pivot;
}
Vec2 OffsetMax(const RectSpec& s) {
  return s.anchoredPosition + s.sizeDelta * (Vec2(1.f) - s.pivot);
}

void SetOffsets(RectSpec& s, Vec2 offsetMin, Vec2 offsetMax) {
  s.sizeDelta = offsetMax - offsetMin;
  s.anchoredPosition = offsetMin + s.sizeDelta * s.pivot;
}

UIRect UIXform::Apply(const UIRect& r) const {
  Vec2 a = Apply(Vec2{r.x, r.y}), b = Apply(Vec2{r.x + r.w, r.y + r.h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

UIXform UIXform::ScaledAbout(Vec2 about, Vec2 s) const {
  // p -> about + s * (p - about), then this mapping.
  UIXform out;
  out.scale = scale * s;
  out.offset = offset + scale * (about - s * about);
  return out;
}

float CanvasScaleFactor(Vec2 screen, Vec2 ref, float match) {
  if (screen.x <= 0 || screen.y <= 0 || ref.x <= 0 || ref.y <= 0) return 1.f;
  match = Clamp01(match);
  const float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
  return std::exp2(lw + (lh - lw) * match);
}

CanvasFrame ComputeCanvasFrame(Vec2 screen, UIRect safe, Vec2 ref, float match) {
  if (safe.w <= 0 || safe.h <= 0) safe = {0, 0, screen.x, screen.y};
  CanvasFrame f;
  f.scale = CanvasScaleFactor(screen, ref, match);
  f.root = {0, 0, safe.w / f.scale, safe.h / f.scale};
  f.toPx.scale = {f.scale, f.scale};
  f.toPx.offset = {safe.x, safe.y};
  return f;
}

}  // namespace eng
