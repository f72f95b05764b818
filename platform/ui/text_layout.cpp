// Rich-text parsing, line breaking and glyph placement.
#include "platform/ui/text_layout.h"

#include <cctype>
#include <cmath>
#include <string>

#include "platform/core/utf8_text.h"

namespace eng {
namespace {

// Gives 0 to 15, or -1 for anything else. The cast to unsigned char matters because tolower is
// undefined for negative char values, which UTF-8 bytes can be.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A recognised tag at s[i] ('<'): its kind and length, or kind None.
enum class TagKind { None, BoldOpen, BoldClose, ColorOpen, ColorClose };
struct Tag {
  TagKind kind = TagKind::None;
  // Counts both angle brackets, so the parser can step over the tag by adding it.
  size_t length = 0;
  Color32 color{};
};

// Takes everything up to the next '>' as the tag body and matches it exactly, case included. In "a
// < b <b>" the first '<' yields the body " b <b", which is no tag, so only that '<' becomes text
// and the real tag is still found later.
Tag ReadTag(std::string_view s, size_t i) {
  size_t close = s.find('>', i);
  if (close == std::string_view::npos) return {};
  std::string_view body = s.substr(i + 1, close - i - 1);
  Tag t;
  t.length = close - i + 1;
  if (body == "b") t.kind = TagKind::BoldOpen;
  else if (body == "/b") t.kind = TagKind::BoldClose;
  else if (body == "/color") t.kind = TagKind::ColorClose;
  else if (body.substr(0, 6) == "color=") {
    std::string_view v = body.substr(6);
    // Quotes come off only as a matching pair. The size check keeps a lone quote from counting as
    // both ends; it then fails as a colour and the tag stays text.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (auto c = ParseColorValue(v)) {
      t.kind = TagKind::ColorOpen;
      t.color = *c;
    }
  }
  return t.kind == TagKind::None ? Tag{} : t;
}

}  // namespace

// Accepts '#' with six or eight hex digits, or a colour name in any case. Six digits leave alpha
// at 255: "#FF8000" gives 255, 128, 0, 255. An empty or unknown value gives nullopt, which makes
// ReadTag treat the whole tag as plain text.
std::optional<Color32> ParseColorValue(std::string_view v) {
  if (!v.empty() && v[0] == '#') {
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    uint8_t out[4] = {0, 0, 0, 255};
    for (size_t k = 0; k + 1 < v.size(); k += 2) {
      int hi = HexDigit(v[k + 1]), lo = k + 2 < v.size() ? HexDigit(v[k + 2]) : -1;
      if (hi < 0 || lo < 0) return std::nullopt;
      out[k / 2] = uint8_t(hi * 16 + lo);
    }
    return Color32{out[0], out[1], out[2], out[3]};
  }
  // schema: name, r, g, b
  static const struct { const char* name; uint8_t r, g, b; } kNames[] = {
      {"red", 255, 0, 0},       {"green", 0, 128, 0},     {"blue", 0, 0, 255},     {"yellow", 255, 255, 0},
      {"cyan", 0, 255, 255},    {"aqua", 0, 255, 255},    {"magenta", 255, 0, 255}, {"white", 255, 255, 255},
      {"black", 0, 0, 0},       {"grey", 128, 128, 128},  {"gray", 128, 128, 128}, {"orange", 255, 165, 0},
      {"purple", 128, 0, 128},  {"lime", 0, 255, 0},      {"brown", 165, 42, 42},   {"silver", 192, 192, 192},
      {"maroon", 128, 0, 0},    {"navy", 0, 0, 128},      {"olive", 128, 128, 0},   {"teal", 0, 128, 128},
  };
  std::string lower(v);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNames)
    if (lower == n.name) return Color32{n.r, n.g, n.b, 255};
  return std::nullopt;
}

// Walks the bytes once, keeping a bold depth and a stack of colours, so nested tags return to the
// enclosing state when closed. A closing tag with nothing open is not used up: its '<' falls
// through and is decoded as an ordinary character. Tags left open simply last to the end.
std::vector<RichChar> ParseRichText(std::string_view s, bool rich, Color32 base) {
  std::vector<RichChar> out;
  out.reserve(s.size());
  int bold = 0;
  std::vector<Color32> colors;
  size_t i = 0;
  while (i < s.size()) {
    if (rich && s[i] == '<') {
      Tag t = ReadTag(s, i);
      bool used = true;
      switch (t.kind) {
        case TagKind::BoldOpen: ++bold; break;
        case TagKind::BoldClose: used = bold > 0; if (used) --bold; break;
        case TagKind::ColorOpen: colors.push_back(t.color); break;
        case TagKind::ColorClose: used = !colors.empty(); if (used) colors.pop_back(); break;
        case TagKind::None: used = false; break;
      }
      if (used) {
        i += t.length;
        continue;
      }
    }
    uint32_t cp = DecodeUtf8(s, i);
    // Dropped so that "\r\n" breaks the line once, at the '\n'.
    if (cp == '\r') continue;
    Color32 c = colors.empty() ? base : colors.back();
    // The tag's alpha is multiplied by the base alpha, with 127 added to round to nearest: 255
    // under a base of 128 gives 32767 / 255 = 128. Untagged characters take the base colour, which
    // already carries its alpha.
    if (!colors.empty()) c.a = uint8_t((int(c.a) * base.a + 127) / 255);  // fades still apply
    out.push_back({cp, bold > 0 ? FontStyle::Bold : FontStyle::Regular, c});
  }
  return out;
}

// Reuses the parser, so what it removes is exactly what drawing would treat as a tag; carriage
// returns go as well.
std::string StripRichText(std::string_view s) {
  std::string out;
  for (const RichChar& rc : ParseRichText(s, true, {})) AppendUtf8(out, rc.codepoint);
  return out;
}

namespace {

// The newline or space at which a line was broken belongs to no line. BreakLines fills in the
// width once all breaks are known.
struct Line {
  size_t begin, end;  // chars [begin, end)
  float width;        // pixels, trailing spaces excluded
};

// Pen advance of chars[i] after chars[i-1] on the same line (kerning only within one style).
float Advance(const FontAtlas& atlas, const std::vector<RichChar>& chars, size_t i, size_t lineBegin) {
  const Glyph& g = atlas.Find(chars[i].style, chars[i].codepoint);
  float a = g.advance;
  if (i > lineBegin && chars[i - 1].style == chars[i].style)
    a += atlas.Kerning(chars[i].style, atlas.Find(chars[i - 1].style, chars[i - 1].codepoint), g);
  return a;
}

// Trailing spaces are left out so that they do not shift centred or right-aligned lines; leading
// spaces still count.
float LineWidth(const FontAtlas& atlas, const std::vector<RichChar>& chars, size_t b, size_t e) {
  while (e > b && chars[e - 1].codepoint == ' ') --e;
  float w = 0;
  for (size_t i = b; i < e; ++i) w += Advance(atlas, chars, i, b);
  return w;
}

// Greedy breaking: fills a line until a character would overflow, then goes back to the last space
// if there is one. With characters 10 wide and a box of 35, "ab cd" reaches 40 at 'c' and splits
// into "ab" and "cd".
std::vector<Line> BreakLines(const FontAtlas& atlas, const std::vector<RichChar>& chars, bool wrap, float maxWidth) {
  std::vector<Line> lines;
  size_t begin = 0;
  size_t lastSpace = SIZE_MAX;
  float x = 0;
  auto push = [&](size_t b, size_t e) { lines.push_back({b, e, 0.f}); };
  for (size_t i = 0; i < chars.size(); ++i) {
    uint32_t cp = chars[i].codepoint;
    if (cp == '\n') {
      push(begin, i);
      begin = i + 1;
      x = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    float adv = Advance(atlas, chars, i, begin);
    // Spaces never cause a break and may hang past the edge. Requiring i > begin leaves at least
    // one character on each wrapped line, even in a box of zero width. The half pixel absorbs
    // small rounding differences.
    if (wrap && cp != ' ' && i > begin && x + adv > maxWidth + 0.5f) {
      if (lastSpace != SIZE_MAX && lastSpace >= begin) {
        push(begin, lastSpace);
        begin = lastSpace + 1;
      } else {
        push(begin, i);  // one word wider than the box: break inside it
        begin = i;
      }
      lastSpace = SIZE_MAX;
      x = 0;
      // The characters carried over are measured again from the new line start, because the first
      // of them no longer kerns with what came before.
      for (size_t k = begin; k < i; ++k) x += Advance(atlas, chars, k, begin);
      adv = Advance(atlas, chars, i, begin);
    }
    if (cp == ' ') lastSpace = i;
    x += adv;
  }
  // Also runs after a final newline, so "a\n" gives two lines, the second empty.
  push(begin, chars.size());
  for (Line& l : lines) l.width = LineWidth(atlas, chars, l.begin, l.end);
  return lines;
}

// One drawn glyph per character: the marks, joiners and modifiers that belong to a character the
// font cannot draw add no boxes of their own (a ZWJ family is one box, not five), and marks the
// font has stay, drawn where the pen stands.
void FoldCharacters(const FontAtlas& atlas, std::vector<RichChar>& chars) {
  std::vector<RichChar> out;
  out.reserve(chars.size());
  uint32_t prev = 0;
  int indicators = 0;      // regional indicators in the current character
  bool baseDrawn = false;  // the font has the current character's first codepoint
  for (const RichChar& c : chars) {
    const uint32_t cp = c.codepoint;
    const bool afterJoiner = prev == kZeroWidthJoiner;
    // A regional indicator joins only when exactly one is pending, so four in a row fold into two
    // pairs. A mark at the very start has nothing to join and stands as its own character.
    const bool joins = !out.empty() && (IsCharacterExtender(cp) || afterJoiner ||
                                        (IsRegionalIndicator(cp) && indicators == 1));
    prev = cp;
    if (!joins) {
      indicators = IsRegionalIndicator(cp);
      baseDrawn = atlas.Has(c.style, cp);
      out.push_back(c);
      continue;
    }
    indicators += IsRegionalIndicator(cp);
    // A mark is kept only if the font has both it and its base. Whatever follows a joiner is
    // dropped even when the font has it, which leaves a joined sequence as its first glyph.
    const bool drawnMark = baseDrawn && cp != kZeroWidthJoiner && !afterJoiner && !IsRegionalIndicator(cp) &&
                           atlas.Has(c.style, cp);
    if (drawnMark) out.push_back(c);
  }
  chars = std::move(out);
}

}  // namespace

TextLayout LayoutText(const FontAtlas& atlas, std::string_view text, const TextSettings& st, UIRect rect) {
  TextLayout out;
  std::vector<RichChar> chars = ParseRichText(text, st.richText, st.color);
  // Must come before folding and line breaking, since both look glyphs up by style.
  if (st.style == FontStyle::Bold)
    for (RichChar& c : chars) c.style = FontStyle::Bold;
  FoldCharacters(atlas, chars);
  if (chars.empty()) return out;
  std::vector<Line> lines = BreakLines(atlas, chars, st.wrap, rect.w);

  const float lh = std::round(atlas.lineHeight() * std::max(st.lineSpacing, 0.f));
  // Line spacing applies between lines only, and the last line adds its plain height: three lines
  // of height 20 at spacing 1.5 take 30 * 2 + 20 = 80.
  const float total = lh * float(lines.size() - 1) + atlas.lineHeight();
  // Relies on TextAnchor running in rows of three, left to right and then top to bottom: value 5
  // gives column 2, row 1, so right-aligned and vertically centred.
  const int col = int(st.alignment) % 3, row = int(st.alignment) / 3;
  float top = rect.y;
  if (row == 1) top = rect.y + (rect.h - total) * 0.5f;
  if (row == 2) top = rect.y + rect.h - total;
  // Splits the height left over by ascent and descent evenly above and below: height 20, ascent 14
  // and descent 4 put the baseline 15 below the line's top.
  const float ascentInLine = (atlas.lineHeight() - atlas.ascent() - atlas.descent()) * 0.5f + atlas.ascent();

  float widest = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    widest = std::max(widest, l.width);
    out.lineWidths.push_back(l.width);
    float x = rect.x;
    if (col == 1) x = rect.x + (rect.w - l.width) * 0.5f;
    if (col == 2) x = rect.x + rect.w - l.width;
    x = std::round(x);
    const float baseline = std::round(top + lh * float(li) + ascentInLine);
    for (size_t i = l.begin; i < l.end; ++i) {
      // Same kerning rule as Advance. The two must agree, or the drawn line would differ from the
      // width used for breaking and alignment.
      if (i > l.begin) {
        const RichChar& p = chars[i - 1];
        if (p.style == chars[i].style)
          x += atlas.Kerning(p.style, atlas.Find(p.style, p.codepoint), atlas.Find(chars[i].style, chars[i].codepoint));
      }
      const Glyph& g = atlas.Find(chars[i].style, chars[i].codepoint);
      // Glyphs with an empty box add no quad but still move the pen, so the glyph count can be
      // lower than the character count.
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        // Only the drawn position is rounded; the pen keeps its fraction, so rounding errors do
        // not add up along the line.
        const float gx = std::round(x);
        out.glyphs.push_back({{gx + g.x0, baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0},
                              {g.u0, g.v0},
                              {g.u1, g.v1},
                              chars[i].color});
      }
      x += g.advance;
    }
  }
  out.size = {widest, total};
  return out;
}

// A maxWidth of zero or less measures without wrapping. The zero height does no harm, because the
// rectangle's height affects only where lines are placed and not the size returned.
Vec2 MeasureText(const FontAtlas& atlas, std::string_view text, bool richText, float maxWidth) {
  TextSettings st;
  st.richText = richText;
  st.wrap = maxWidth > 0.f;
  return LayoutText(atlas, text, st, {0, 0, maxWidth, 0}).size;
}

}  // namespace eng
