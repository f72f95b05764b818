// Text layout: UTF-8 with optional rich-text tags (<b>, <color=#RRGGBB[AA]>, <color=name>),
// word wrapping inside a rectangle and nine-way alignment, producing positioned glyph quads in
// pixels (origin top-left, y down). Unknown or malformed tags are shown as typed.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/font.h"

namespace eng {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// A rectangle in pixels or canvas units: origin top-left, y down.
struct UIRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + w, y + h}; }
  bool operator==(const UIRect&) const = default;
};

// One character after tag parsing.
struct RichChar {
  uint32_t codepoint;
  FontStyle style;
  Color32 color;
};

// Decodes UTF-8 (invalid bytes become U+FFFD) and, when `rich`, applies the tags.
// `base` is the colour outside any colour tag.
std::vector<RichChar> ParseRichText(std::string_view utf8, bool rich, Color32 base);
// The text with its recognised tags removed (what a reader sees).
std::string StripRichText(std::string_view utf8);
// "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, yellow, cyan, magenta, white,
// black, grey/gray, orange, purple, lime, brown, ...).
std::optional<Color32> ParseColorValue(std::string_view value);

struct TextSettings {
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;         // break lines at the rectangle's width
  bool richText = true;
  float lineSpacing = 1.f;  // multiple of the font's line height
  Color32 color{};          // base colour
  FontStyle style = FontStyle::Regular;
};

struct LaidGlyph {
  UIRect quad;            // pixels
  Vec2 uv0, uv1;          // top-left and bottom-right of the quad in the atlas
  Color32 color;
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;
  std::vector<float> lineWidths;  // pixels, one per line
  Vec2 size{0, 0};                // width of the widest line, height of all lines
};

// Lays out `text` with `atlas` inside `rect` (pixels).
TextLayout LayoutText(const FontAtlas& atlas, std::string_view text, const TextSettings& settings, UIRect rect);

// Width and height of the text unwrapped (or wrapped at maxWidth when > 0), pixels.
Vec2 MeasureText(const FontAtlas& atlas, std::string_view text, bool richText, float maxWidth = 0.f);

}  // namespace eng
