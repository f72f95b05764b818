// Font baking and text layout: glyph coverage, fallbacks, rich-text tags, wrapping, alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

namespace eng {
namespace {

// The library is built on the first call and lives until the program ends. A test may therefore
// find a size already baked by an earlier one and must not assume a fresh atlas.
FontLibrary& Fonts() {
  static FontLibrary lib;  // baking is the slow part: share it across the tests of this file
  return lib;
}

TEST(Font, BakesLatin1AndBoldIntoOneCrispAtlasPerSize) {
  ASSERT_TRUE(Fonts().loaded());
  const FontAtlas& a = Fonts().Atlas(32);
  EXPECT_EQ(&a, &Fonts().Atlas(32)) << "a size is baked once";
  EXPECT_NE(&a, &Fonts().Atlas(48));
  for (uint32_t cp : {uint32_t('A'), uint32_t('g'), 0xE9u /* é */, 0xFCu /* ü */, 0x20ACu /* € */})
    for (FontStyle s : {FontStyle::Regular, FontStyle::Bold}) EXPECT_TRUE(a.Has(s, cp)) << cp;
  const Glyph& r = a.Find(FontStyle::Regular, 'W');
  const Glyph& b = a.Find(FontStyle::Bold, 'W');
  EXPECT_GT(b.advance, r.advance);
  // Whole-pixel quads sample the atlas one texel per pixel: no blur.
  EXPECT_EQ(r.x0, std::round(r.x0));
  EXPECT_EQ(r.y0, std::round(r.y0));
  EXPECT_NEAR((r.u1 - r.u0) * a.texture()->width, r.x1 - r.x0, 1e-3f);
  // The glyph's texels carry ink.
  int ink = 0;
  for (int y = int(r.v0 * a.texture()->height); y < int(r.v1 * a.texture()->height); ++y)
    for (int x = int(r.u0 * a.texture()->width); x < int(r.u1 * a.texture()->width); ++x)
      ink += a.texture()->GetPixel(x, y).r > 128;
  EXPECT_GT(ink, 20);
  // A character the font lacks shows as the box, not as a '?' that reads like typed text.
  EXPECT_NE(&a.Find(FontStyle::Regular, 0x4E2Du), &a.Find(FontStyle::Regular, '?'));
  EXPECT_EQ(&a.Find(FontStyle::Regular, 0x4E2Du), &a.Find(FontStyle::Regular, 0x4E2Eu));
}

// Names in Greek or Cyrillic drew as "?": the scripts the font has are added to the atlases as
// text needs them, so start-up bakes no more than before.
TEST(Font, ScriptsTheFontHasAreBakedWhenTextNeedsThem) {
  FontLibrary lib;
  ASSERT_TRUE(lib.loaded());
  const FontAtlas& a = lib.Atlas(24);
  const uint32_t before = lib.generation();
  const int width = a.texture()->width;
  EXPECT_FALSE(lib.Require("Plain ASCII and caf\xC3\xA9")) << "Latin-1 is baked from the start";
  EXPECT_FALSE(a.Has(FontStyle::Regular, 0x3A9u));
  // "Ωμέγα Жук" and a CJK character the font does not have.
  EXPECT_TRUE(lib.Require("\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xD0\x96\xD1\x83\xD0\xBA \xE4\xB8\xAD"));
  EXPECT_NE(lib.generation(), before);
  EXPECT_FALSE(lib.Require("\xCE\xA9\xD0\x96")) << "asked once";
  const FontAtlas& again = lib.Atlas(24);
  EXPECT_EQ(&again, &a) << "rebaked in place: texts holding the atlas stay valid";
  for (uint32_t cp : {0x3A9u, 0x3BCu, 0x416u, 0x443u})
    for (FontStyle s : {FontStyle::Regular, FontStyle::Bold}) EXPECT_TRUE(a.Has(s, cp)) << cp;
  EXPECT_FALSE(a.Has(FontStyle::Regular, 0x4E2Du));
  EXPECT_GE(a.texture()->width, width);
  TextLayout t = LayoutText(a, "\xCE\xA9\xD0\x96", {}, {0, 0, 400, 40});
  ASSERT_EQ(t.glyphs.size(), 2u);
  EXPECT_NE(t.glyphs[0].uv0, t.glyphs[1].uv0) << "two letters, not two boxes";
}

// Texels of a glyph's atlas rect, read through its uv.
std::vector<uint8_t> Ink(const FontAtlas& a, const Glyph& g) {
  const Texture& t = *a.texture();
  std::vector<uint8_t> out;
  const int x0 = int(std::lround(g.u0 * t.width)), x1 = int(std::lround(g.u1 * t.width));
  const int y0 = int(std::lround(g.v0 * t.height)), y1 = int(std::lround(g.v1 * t.height));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.push_back(t.GetPixel(x, y).r);
  return out;
}

// A size costs only the glyphs text asks for; filling it grows the texture, and every glyph
// rendered before still finds its own ink through its (moved) coordinates, with a gap of empty
// texels to every other glyph so linear filtering never mixes two.
TEST(Font, GlyphsAreRenderedOnFirstUseAndKeepTheirInkWhenTheAtlasGrows) {
  FontLibrary lib;
  ASSERT_TRUE(lib.loaded());
  const FontAtlas& a = lib.Atlas(72);
  EXPECT_EQ(a.renderedGlyphs(), 0);
  LayoutText(a, "Play Play", {}, {0, 0, 800, 100});
  EXPECT_EQ(a.renderedGlyphs(), 5) << "P l a y and the space";
  const Glyph& p = a.Find(FontStyle::Regular, 'P');
  const std::vector<uint8_t> before = Ink(a, p);
  const int height = a.texture()->height;
  const uint32_t generation = lib.generation();
  for (uint32_t cp : BakedCodepoints())
    for (FontStyle s : {FontStyle::Regular, FontStyle::Bold}) a.Find(s, cp);
  EXPECT_GT(a.texture()->height, height);
  EXPECT_NE(lib.generation(), generation) << "layouts made before the growth are made again";
  EXPECT_EQ(Ink(a, p), before);
  EXPECT_GT(std::count_if(before.begin(), before.end(), [](uint8_t c) { return c > 128; }), 50);

  struct Box {
    int x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  const Texture& t = *a.texture();
  for (uint32_t cp : BakedCodepoints())
    for (FontStyle s : {FontStyle::Regular, FontStyle::Bold}) {
      const Glyph& g = a.Find(s, cp);
      if (!(g.x1 > g.x0) || &g == &a.Find(s, 0x4E2Du)) continue;
      boxes.push_back({int(std::lround(g.u0 * t.width)), int(std::lround(g.v0 * t.height)),
                       int(std::lround(g.u1 * t.width)), int(std::lround(g.v1 * t.height))});
    }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& m = boxes[i];
      const Box& n = boxes[j];
      const bool apart = m.x1 < n.x0 || n.x1 < m.x0 || m.y1 < n.y0 || n.y1 < m.y0;
      ASSERT_TRUE(apart) << "glyph rects " << i << " and " << j << " touch";
    }
}

// A character the font cannot draw is one box however many codepoints it takes; an accent the
// font has stays on its letter.
TEST(TextLayout, EachCharacterDrawsOneGlyph) {
  Fonts().Require("\xCC\x81");  // the combining acute: the font has it
  const FontAtlas& a = Fonts().Atlas(24);
  struct Case {
    const char* text;
    size_t glyphs;
  };
  const Case cases[] = {
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1},  // ZWJ family
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},                                            // skin tone
      {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 1},                                            // flag
      {"\xE2\x9D\xA4\xEF\xB8\x8F", 1},                                                      // heart + VS16
      {"e\xCC\x81", 2},                                                                      // e + acute, both drawn
      {"ab", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutText(a, c.text, {}, {0, 0, 400, 40}).glyphs.size(), c.glyphs) << c.text;
  }
}

TEST(Font, MissingFontFileFallsBackToBoxes) {
  FontLibrary lib("/nonexistent/a.ttf", "/nonexistent/b.ttf");
  EXPECT_FALSE(lib.loaded());
  const FontAtlas& a = lib.Atlas(20);
  const Glyph& g = a.Find(FontStyle::Regular, 'x');
  EXPECT_GT(g.advance, 0.f);
  EXPECT_GT(g.x1, g.x0);
  TextLayout t = LayoutText(a, "abc", {}, {0, 0, 200, 40});
  EXPECT_EQ(t.glyphs.size(), 3u);
}

struct RichCase {
  const char* text;
  const char* visible;
  // Counted in visible characters, so the letters of the tags themselves never add to it.
  int boldCount;
  Color32 firstColor;
};

TEST(RichText, TagsStyleAndColourWhatTheyEnclose) {
  const Color32 base{10, 20, 30, 255};
  // In the second row the tags vanish and six characters remain, the first two bold; the colour
  // stays `base` because a bold tag leaves it alone. Eight hex digits carry alpha as well: the
  // last pair, 80, is 128.
  const RichCase cases[] = {
      {"plain", "plain", 0, base},
      {"<b>Hi</b> you", "Hi you", 2, base},
      {"<color=#FF0000>r</color>x", "rx", 0, {255, 0, 0, 255}},
      {"<color=#00FF0080>g</color>", "g", 0, {0, 255, 0, 128}},
      {"<color=green><b>ok</b></color>", "ok", 2, {0, 128, 0, 255}},
      {"<color=\"cyan\">c</color>", "c", 0, {0, 255, 255, 255}},
      // Unknown, malformed and unmatched tags stay visible as typed.
      {"<i>x</i>", "<i>x</i>", 0, base},
      {"a</b>", "a</b>", 0, base},
      {"<color=#GG0000>x", "<color=#GG0000>x", 0, base},
      {"<color=nocolour>x", "<color=nocolour>x", 0, base},
      {"1 < 2", "1 < 2", 0, base},
  };
  for (const RichCase& c : cases) {
    auto chars = ParseRichText(c.text, true, base);
    std::string visible;
    int bold = 0;
    for (auto& rc : chars) {
      // Narrowing a code point to one char works only because these cases are plain ASCII. A case
      // with an accented letter would need encoding as UTF-8 before the comparison.
      visible += char(rc.codepoint);
      bold += rc.style == FontStyle::Bold;
    }
    EXPECT_EQ(visible, c.visible) << c.text;
    EXPECT_EQ(bold, c.boldCount) << c.text;
    // Stops the test here on an empty result, since the next line reads the first element.
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(chars[0].color, c.firstColor) << c.text;
  }
  EXPECT_EQ(StripRichText("<b>Game</b> <color=cyan>saved</color> é"), "Game saved é");
  // Rich text off: tags are plain characters.
  EXPECT_EQ(ParseRichText("<b>x</b>", false, base).size(), 8u);
}

// The named colour is opaque, but the base alpha of 51, a fifth of 255, must survive it. Otherwise
// coloured words would stay solid while the text around them fades out.
TEST(RichText, ColourTagsKeepTheTextsFade) {
  auto chars = ParseRichText("<color=red>x</color>", true, {255, 255, 255, 51});
  EXPECT_EQ(chars[0].color.a, 51);
}

TEST(TextLayout, WrapsAtWordsAndBreaksOverlongWords) {
  const FontAtlas& a = Fonts().Atlas(24);
  TextSettings st;
  const float width = 200;
  TextLayout t = LayoutText(a, "the quick brown fox jumps over the lazy dog again and again", st, {0, 0, width, 500});
  ASSERT_GE(t.lineWidths.size(), 3u);
  // Line widths get half a pixel of slack. Glyph quads get 3 pixels, because a quad can reach past
  // the width its line was measured at.
  for (float w : t.lineWidths) EXPECT_LE(w, width + 0.5f);
  for (const LaidGlyph& g : t.glyphs) EXPECT_LE(g.quad.x + g.quad.w, width + 3.f);

  // There is no space to wrap at, so the only way to stay within 120 is to break inside the word.
  TextLayout word = LayoutText(a, "Supercalifragilisticexpialidocious", st, {0, 0, 120, 500});
  EXPECT_GE(word.lineWidths.size(), 2u);

  // Three newlines make four lines. The empty one between the last two newlines keeps its place at
  // index 2 with width 0, so blank lines still take up height.
  TextLayout lines = LayoutText(a, "one\ntwo\n\nfour", st, {0, 0, 1000, 500});
  EXPECT_EQ(lines.lineWidths.size(), 4u);
  EXPECT_EQ(lines.lineWidths[2], 0.f);

  st.wrap = false;
  TextLayout over = LayoutText(a, "the quick brown fox jumps over", st, {0, 0, 100, 500});
  EXPECT_EQ(over.lineWidths.size(), 1u);
}

TEST(TextLayout, AlignsLinesInsideTheRect) {
  const FontAtlas& a = Fonts().Atlas(24);
  const UIRect box{100, 50, 400, 200};
  TextSettings st;
  // Returns the box around all glyph quads. The extremes start inverted so that the first glyph
  // replaces them, which means the layout must hold at least one glyph. It measures the quads and
  // not the advances, hence the tolerances of a few pixels below.
  auto bounds = [](const TextLayout& t) {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (auto& g : t.glyphs) {
      x0 = std::min(x0, g.quad.x);
      x1 = std::max(x1, g.quad.x + g.quad.w);
      y0 = std::min(y0, g.quad.y);
      y1 = std::max(y1, g.quad.y + g.quad.h);
    }
    return UIRect{x0, y0, x1 - x0, y1 - y0};
  };
  st.alignment = TextAnchor::UpperLeft;
  UIRect ul = bounds(LayoutText(a, "Hello", st, box));
  EXPECT_NEAR(ul.x, box.x, 3.f);
  // The top of the line, not of the letters, sits at the top of the rect, so the quads may start
  // somewhat lower; half a line height allows for that gap.
  EXPECT_NEAR(ul.y, box.y, a.lineHeight() * 0.5f);
  st.alignment = TextAnchor::MiddleCenter;
  UIRect mc = bounds(LayoutText(a, "Hello", st, box));
  EXPECT_NEAR(mc.x + mc.w * 0.5f, box.x + box.w * 0.5f, 3.f);
  EXPECT_NEAR(mc.y + mc.h * 0.5f, box.y + box.h * 0.5f, 4.f);
  st.alignment = TextAnchor::LowerRight;
  UIRect lr = bounds(LayoutText(a, "Hello", st, box));
  EXPECT_NEAR(lr.x + lr.w, box.x + box.w, 3.f);
  // The rect ends at y = 250. The quads may end above that, since "Hello" has no descenders, but
  // must still end within the last line's height.
  EXPECT_LE(lr.y + lr.h, box.y + box.h + 1.f);
  EXPECT_GT(lr.y + lr.h, box.y + box.h - a.lineHeight());
}

TEST(TextLayout, MeasureMatchesLayoutAndBoldIsWider) {
  const FontAtlas& a = Fonts().Atlas(30);
  Vec2 plain = MeasureText(a, "Coins 500", true);
  Vec2 bold = MeasureText(a, "<b>Coins 500</b>", true);
  EXPECT_GT(plain.x, 50.f);
  EXPECT_GT(bold.x, plain.x);
  EXPECT_EQ(plain.y, a.lineHeight());
  // Empty text measures zero in both directions; it does not count as one empty line.
  EXPECT_EQ(MeasureText(a, "", true), Vec2(0, 0));
}

}  // namespace
}  // namespace eng
