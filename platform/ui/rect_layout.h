// Rectangle layout math for the UI: anchors, pivot, size and offsets relative to a parent
// rectangle, the canvas scale from a reference resolution, and the scale-about-pivot mapping
// from canvas units to window pixels.
//
// Coordinate space: canvas units, origin at the top-left of the parent, x right, y DOWN.
// Anchor (0,0) is the parent's top-left corner, (1,1) its bottom-right; pivot (0,0) is the
// element's own top-left. A positive anchoredPosition.y moves an element down.
#pragma once
#include "platform/core/math.h"
#include "platform/ui/text_layout.h"

namespace eng {

struct RectSpec {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.f, 0.f};  // pivot's offset from the anchors' reference point
  Vec2 sizeDelta{100.f, 100.f};     // size beyond the span of the anchors
};

// The element's rectangle inside `parent` (both in canvas units).
UIRect ComputeRect(const RectSpec& spec, const UIRect& parent);

// Sets sizeDelta/anchoredPosition so that the element's edges sit offsetMin (left, top) and
// offsetMax (right, bottom) from its anchor corners, as a stretched element's insets.
void SetOffsets(RectSpec& spec, Vec2 offsetMin, Vec2 offsetMax);
Vec2 OffsetMin(const RectSpec& spec);
Vec2 OffsetMax(const RectSpec& spec);

// Canvas units -> pixels: p' = offset + scale * p (uniform scales of elements, no rotation).
struct UIXform {
  Vec2 scale{1.f, 1.f};
  Vec2 offset{0.f, 0.f};
  Vec2 Apply(Vec2 p) const { return offset + scale * p; }
  Vec2 Inverse(Vec2 p) const {
    return {scale.x != 0.f ? (p.x - offset.x) / scale.x : 0.f, scale.y != 0.f ? (p.y - offset.y) / scale.y : 0.f};
  }
  UIRect Apply(const UIRect& r) const;
  // This mapping followed by a scale of `s` about the point `about` (in this mapping's input).
  UIXform ScaledAbout(Vec2 about, Vec2 s) const;
};

// Scale factor from the reference resolution: match 0 follows the width, 1 the height, values
// between blend them logarithmically. A non-positive size gives 1.
float CanvasScaleFactor(Vec2 screenPx, Vec2 referencePx, float matchWidthOrHeight);

// The root of a canvas: its rectangle in canvas units and the mapping to pixels. The root covers
// the safe area (or the whole screen when the safe area is empty).
struct CanvasFrame {
  float scale = 1.f;
  UIRect root;    // canvas units, origin 0,0
  UIXform toPx;   // canvas units -> window pixels
};
CanvasFrame ComputeCanvasFrame(Vec2 screenPx, UIRect safeAreaPx, Vec2 referencePx, float matchWidthOrHeight);

}  // namespace eng
