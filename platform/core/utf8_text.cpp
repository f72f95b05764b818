// Character boundaries in UTF-8: a simplified grapheme-cluster rule that keeps extenders with
// their base, joins across ZWJ and pairs regional indicators.
#include "platform/core/utf8_text.h"

namespace eng {

uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += len;
  return cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

bool IsCharacterExtender(uint32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) ||    // combining diacritical marks
         (cp >= 0x0483 && cp <= 0x0489) ||    // Cyrillic combining marks
         (cp >= 0x0591 && cp <= 0x05BD) ||    // Hebrew points
         (cp >= 0x0610 && cp <= 0x061A) || (cp >= 0x064B && cp <= 0x065F) ||  // Arabic marks
         (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||  // more combining marks
         cp == kZeroWidthJoiner ||
         (cp >= 0x20D0 && cp <= 0x20FF) ||    // combining marks for symbols
         (cp >= 0xFE00 && cp <= 0xFE0F) ||    // variation selectors
         (cp >= 0xFE20 && cp <= 0xFE2F) ||    // combining half marks
         (cp >= 0x1F3FB && cp <= 0x1F3FF) ||  // skin-tone modifiers
         (cp >= 0xE0020 && cp <= 0xE007F) ||  // emoji tag characters
         (cp >= 0xE0100 && cp <= 0xE01EF);    // more variation selectors
}

bool IsRegionalIndicator(uint32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

namespace {
// Walks the characters of s, calling f(begin, end) per character until it returns false.
template <class F>
void ForEachCharacter(std::string_view s, F&& f) {
  std::size_t i = 0, start = 0;
  uint32_t prev = 0;
  int indicators = 0;  // regional indicators in the current character
  bool any = false;
  while (i < s.size()) {
    const std::size_t at = i;
    const uint32_t cp = DecodeUtf8(s, i);
    const bool joins = any && (IsCharacterExtender(cp) || prev == kZeroWidthJoiner ||
                               (IsRegionalIndicator(cp) && indicators == 1));
    if (!joins) {
      if (any && !f(start, at)) return;
      start = at;
      indicators = 0;
      any = true;
    }
    if (IsRegionalIndicator(cp)) ++indicators;
    prev = cp;
  }
  if (any) f(start, s.size());
}
}  // namespace

std::size_t CharacterPrefix(std::string_view s, std::size_t maxCharacters, std::size_t maxBytes) {
  std::size_t end = 0, count = 0;
  ForEachCharacter(s, [&](std::size_t begin, std::size_t stop) {
    if (count == maxCharacters) return false;
    if (stop > maxBytes) {
      if (begin == 0) {  // one character longer than the limit: keep its whole codepoints that fit
        std::size_t i = 0, last = 0;
        while (i < stop) {
          DecodeUtf8(s, i);
          if (i > maxBytes) break;
          last = i;
        }
        end = last;
      }
      return false;
    }
    end = stop;
    ++count;
    return true;
  });
  return end;
}

std::size_t CountCharacters(std::string_view s) {
  std::size_t n = 0;
  ForEachCharacter(s, [&](std::size_t, std::size_t) { return ++n, true; });
  return n;
}

std::size_t LastCharacterStart(std::string_view s) {
  std::size_t last = 0;
  ForEachCharacter(s, [&](std::size_t begin, std::size_t) { return last = begin, true; });
  return last;
}

}  // namespace eng
