// Builds the renderer's UIDrawList: quads, filled images, convex polygons and laid-out text in
// window pixels, batched into one command per run of equal texture, kind and clip.
#pragma once
#include <vector>

#include "platform/render/draw2d.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text_layout.h"

namespace eng {

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
struct FillSpec {
  FillMethod method = FillMethod::Horizontal;
  int origin = 0;
  float amount = 1.f;     // 0..1
  bool clockwise = true;  // radial only, as seen on screen
};

// Texture coordinates of a sprite: u, v of its bottom-left corner and its size, in the
// texture's space (v = 0 is row 0, the picture's bottom row).
struct UVRect {
  float u = 0, v = 0, w = 1, h = 1;
};

// The filled part of `r` as a convex polygon (clockwise on screen), empty when nothing shows.
// Radial fills start at the rectangle's centre, so the polygon is a fan around points[0].
std::vector<Vec2> FillPolygon(const UIRect& r, const FillSpec& fill);
// Area of a convex polygon given in order.
float PolygonArea(const std::vector<Vec2>& pts);

// What one element added to a draw list, kept so an unchanged element can add it again without
// working it out: its vertices, its indices counted from its first vertex, and the runs of
// texture and kind they were drawn with.
struct UIDrawCapture {
  struct Run {
    TexturePtr texture;
    int kind = kUIDrawImage;
    uint32_t indexCount = 0;
  };
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Run> runs;
};

class UIDrawListBuilder {
 public:
  struct Mark {
    size_t vertices = 0, indices = 0;
  };
  explicit UIDrawListBuilder(UIDrawList& out) : out_(out) {}

  // Scissor rectangles nest: each push intersects with the current one.
  void PushClip(const UIRect& px);
  void PopClip();

  // Axis-aligned quad; uv maps its top-left corner to (uv.u, uv.v + uv.h).
  void AddRect(const UIRect& px, Color32 color, const TexturePtr& texture = nullptr, UVRect uv = {});
  // Convex polygon in pixels (a fan around points[0]); each point's uv is interpolated from
  // where it sits in `frame`.
  void AddPolygon(const std::vector<Vec2>& pts, const UIRect& frame, Color32 color, const TexturePtr& texture,
                  UVRect uv);
  void AddImage(const UIRect& px, Color32 color, const TexturePtr& texture, UVRect uv, const FillSpec* fill);
  // Glyph quads already placed in pixels; `alpha` multiplies every glyph's colour alpha.
  // `offset` shifts them (pixels) and `colorOverride` replaces their colours (drop shadows).
  void AddText(const TextLayout& layout, const TexturePtr& atlas, float alpha = 1.f, Vec2 offset = {0, 0},
               const Color32* colorOverride = nullptr);

  // Where the list ends now; Capture copies what was added since (unclipped drawing only), and
  // Replay appends a capture as if its drawing calls were made again here.
  Mark Here() const { return {out_.vertices.size(), out_.indices.size()}; }
  void Capture(Mark from, UIDrawCapture& into) const;
  void Replay(const UIDrawCapture& c);

 private:
  void Reserve(const TexturePtr& tex, int kind, size_t vertices, size_t indices);
  UIDrawList& out_;
  std::vector<glm::ivec4> clips_;
};

// Colour with its alpha multiplied (for canvas-group and fade opacity).
Color32 WithAlpha(Color32 c, float alphaScale);
Color32 ToColor32(const Color& c);

}  // namespace eng
