// UTF-8 text as a reader sees it: codepoints, and characters in the reader's sense (a base with
// the marks, joiners and modifiers that belong to it, so a ZWJ emoji sequence or a letter with
// its accents is one character). Cuts made here never split either.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace eng {

// Decodes one UTF-8 sequence at s[i] and advances i past it; a malformed or cut-short sequence
// gives U+FFFD and advances one byte.
uint32_t DecodeUtf8(std::string_view s, std::size_t& i);
void AppendUtf8(std::string& out, uint32_t cp);

// Codepoints that never start a character of their own: combining marks, the zero-width joiner,
// variation selectors, skin-tone modifiers and emoji tag characters.
bool IsCharacterExtender(uint32_t cp);
constexpr uint32_t kZeroWidthJoiner = 0x200D;
bool IsRegionalIndicator(uint32_t cp);  // two of them make one flag

// Byte offset just past the first `maxCharacters` characters, and no further than `maxBytes`
// (then cut at the last character that fits; only a single character longer than maxBytes on
// its own is cut between two of its codepoints).
std::size_t CharacterPrefix(std::string_view s, std::size_t maxCharacters,
                            std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
std::size_t CountCharacters(std::string_view s);
// Byte offset where the last character of s begins (0 for empty text).
std::size_t LastCharacterStart(std::string_view s);

}  // namespace eng
