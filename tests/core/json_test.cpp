// JSON reading: nesting far beyond any file of ours is refused before a tree is built, brackets
// inside strings do not count, and the refusal says where.
#include "platform/core/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(int depth, const char* open = "[", const char* close = "]") {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(JsonDepth, DeepTextIsRefusedAndOrdinaryTextParses) {
  struct Case {
    std::string text;
    bool parses;
  };
  const Case cases[] = {
      {Nested(eng::kMaxJsonDepth), true},
      {Nested(eng::kMaxJsonDepth + 1), false},
      {"{\"a\":" + Nested(eng::kMaxJsonDepth - 1) + "}", true},
      {"{\"a\":" + Nested(eng::kMaxJsonDepth) + "}", false},
      {Nested(100000), false},  // about 200 kB: writing its tree out recursed off the stack
      {Nested(100000, "{\"k\":", "}"), false},
      // Brackets inside strings, escaped quotes included, are text.
      {"{\"a\": \"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string why;
    const auto j = eng::ParseJson(c.text, &why);
    EXPECT_EQ(j.has_value(), c.parses) << why;
    if (!c.parses) { EXPECT_NE(why.find("nested deeper than"), std::string::npos) << why; }
  }
  EXPECT_EQ(eng::JsonTooDeepAt("[[[[", 3), 3u);
  EXPECT_FALSE(eng::JsonTooDeepAt("[\"[[[[\"]", 3));
  // Stray closers never drive the count below zero (the text need not be valid).
  EXPECT_EQ(eng::JsonTooDeepAt("]]]][[[[", 3), 7u);
}

}  // namespace
