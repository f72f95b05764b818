// Drawable UI elements: the Graphic base, Image (colour, sprite, simple/sliced/filled) and Text
// (DejaVu Sans, size in canvas units, alignment, wrapping, rich text). The UI system calls
// Populate once per frame, in hierarchy order, with the element's computed rectangle.
#pragma once
#include <array>
#include <initializer_list>
#include <string>

#include "platform/core/component.h"
#include "platform/ui/draw_list_builder.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text_layout.h"

namespace eng {

// What an element needs to draw itself.
struct UIDrawContext {
  UIDrawListBuilder* builder = nullptr;
  UIRect rect;               // the element's rectangle, canvas units
  UIXform toPx;              // canvas units -> pixels, element scales included
  UIXform canvasToPx;        // canvas units -> pixels of the canvas alone
  float alpha = 1.f;         // product of the canvas groups above
  FontLibrary* fonts = nullptr;
  double realTime = 0.0;     // seconds, unscaled (effects keep moving while the game is paused)
  UIRect Px() const { return toPx.Apply(rect); }
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;  // whether the element can take the pointer

  // For tweens and fades: the colour's alpha.
  float GetAlpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // Multiplier set by selectables (pressed/disabled tint); white when untouched.
  Color tint = Color::White();

  virtual void Populate(UIDrawContext& ctx) = 0;

 protected:
  Color32 DrawColor(float alpha) const;

  // Everything a graphic's drawing depends on, as numbers: when a frame's key equals the last
  // one, the geometry kept from that frame is added again instead of being worked out.
  struct DrawKey {
    std::array<float, 40> v{};
    int n = 0;
    const void* texture = nullptr;
    void Put(std::initializer_list<float> values) {
      for (float f : values) v[size_t(n++)] = f;
    }
    bool operator==(const DrawKey&) const = default;
  };
  static void PutContext(DrawKey& k, const UIDrawContext& ctx);
  // Adds the kept geometry when `k` matches the last frame's; otherwise returns false and the
  // caller draws afresh between BeginCapture and EndCapture.
  bool ReplayIfSame(UIDrawContext& ctx, DrawKey& k);
  void EndCapture(UIDrawContext& ctx, UIDrawListBuilder::Mark from);

  DrawKey drawKey_;
  UIDrawCapture drawn_;
  bool drawnValid_ = false;
};

// Extra drawing on top of an element's graphic (effects, carets): any component of the object
// that also derives from this is called right after the object's graphic.
class IUIOverlay {
 public:
  virtual ~IUIOverlay() = default;
  virtual void PopulateOverlay(UIDrawContext& ctx) = 0;
};

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
 public:
  TexturePtr sprite;  // null draws the plain colour
  UVRect uv;          // the sprite's region of the texture
  ImageType type = ImageType::Simple;
  // Sliced: border widths in texture pixels (left, top, right, bottom), drawn at
  // `pixelsPerUnit` texture pixels per canvas unit; the centre stretches.
  Vec4 border{0.f};
  float pixelsPerUnit = 1.f;
  // Filled:
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.f;  // 0..1 (clamped when drawn)
  bool fillClockwise = true;
  // Keeps the sprite's aspect inside the rect (simple images).
  bool preserveAspect = false;

  void SetFillAmount(float f) { fillAmount = Clamp01(f); }
  void Populate(UIDrawContext& ctx) override;

 private:
  void PopulateFresh(UIDrawContext& ctx);
};

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 32.f;  // canvas units (pixels at the reference resolution)
  FontStyle fontStyle = FontStyle::Regular;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1.f;
  // Shrinks the font (never below minFontSize, canvas units) until every line fits the rect,
  // wrapped at its width when wrap is on; text that fits is drawn at fontSize.
  bool bestFit = false;
  float minFontSize = 10.f;
  // A drop shadow keeps light text readable over a bright 3D view.
  bool shadow = false;
  Color shadowColor{0.f, 0.f, 0.f, 0.6f};
  Vec2 shadowOffset{2.f, 2.f};  // canvas units, y down

  Text() { raycastTarget = false; }
  void SetText(std::string t) { text = std::move(t); }
  void Populate(UIDrawContext& ctx) override;

  // The last layout drawn (pixels), for carets and tests; empty before the first frame.
  const TextLayout& lastLayout() const { return layout_; }
  // Size the text would take at its font size, canvas units (unwrapped, or wrapped at width).
  Vec2 PreferredSize(FontLibrary& fonts, float width = 0.f) const;

 private:
  struct Key {
    std::string text;
    int px = 0;
    float w = 0, h = 0;
    TextAnchor alignment{};
    bool wrap = false, rich = false;
    FontStyle style{};
    float spacing = 0;
    bool fit = false;
    int minPx = 0;
    Color32 color{};
    uint32_t fontGeneration = 0;
    bool operator==(const Key&) const = default;
  };
  // The largest pixel size from `px` down to `minPx` whose layout fits w x h (pixels).
  int FitPixelSize(FontLibrary& fonts, const TextSettings& st, int px, int minPx, float w, float h) const;

  Key key_;
  TextLayout local_;   // laid out at the origin, pixels
  TextLayout layout_;  // placed, pixels
  const FontAtlas* atlas_ = nullptr;
};

}  // namespace eng
