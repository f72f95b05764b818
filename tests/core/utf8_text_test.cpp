// Characters as a reader counts them: cuts and counts never split a UTF-8 sequence, an accent
// from its letter, an emoji sequence joined by ZWJ, a skin tone or a flag's pair.
#include "platform/core/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // man ZWJ woman ZWJ girl
const std::string kAcuteE = "e\xCC\x81";                                  // e + combining acute
const std::string kThumbTone = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";         // thumbs up + medium skin tone
const std::string kFlag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";              // two regional indicators
const std::string kOmega = "\xCE\xA9";                                     // Greek capital omega

TEST(Characters, CutsAndCountsKeepWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string kept;
    std::size_t count;
  };
  const Case cases[] = {
      {"abcdef", 3, "abc", 6},
      {kOmega + kOmega + kOmega, 2, kOmega + kOmega, 3},
      {"ab" + kFamily + "c", 3, "ab" + kFamily, 4},
      {"ab" + kFamily, 2, "ab", 3},
      {kAcuteE + kAcuteE, 1, kAcuteE, 2},
      {kThumbTone + "x", 1, kThumbTone, 2},
      {kFlag + kFlag + kFlag, 2, kFlag + kFlag, 3},
      {"\xF0\x9F\x87\xAB" + kFlag, 1, "\xF0\x9F\x87\xAB\xF0\x9F\x87\xAB", 2},  // three indicators: a pair, then one
      {"a\xFF" "b", 2, "a\xFF", 3},  // a stray byte is a character of its own
      {"", 5, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text.substr(0, eng::CharacterPrefix(c.text, c.max)), c.kept);
    EXPECT_EQ(eng::CountCharacters(c.text), c.count);
  }
  // A byte limit cuts before the character that would cross it.
  EXPECT_EQ(eng::CharacterPrefix("ab" + kFamily + "c", 10, 10), 2u);
  // Only one character longer than the limit by itself is cut inside, between codepoints.
  std::string zalgo = "a";
  for (int i = 0; i < 40; ++i) zalgo += "\xCC\x81";
  EXPECT_EQ(eng::CharacterPrefix(zalgo, 16, 12), 11u);
  EXPECT_EQ(eng::LastCharacterStart("ab" + kFamily), 2u);
  EXPECT_EQ(eng::LastCharacterStart("x" + kAcuteE), 1u);
}

}  // namespace
