// The game's ad board through the real executable: once the ad-surface service is up, scripted
// fingers on the board (a swipe, a long press, then a short still tap) open its link exactly once.
#include <gtest/gtest.h>

#include <string>

#include "brikora_run.h"

namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(AdBoard, OnlyTheShortStillTapOnTheBoardOpensItsLink) {
  e2e::RunResult r = e2e::PlayHeadless("ad_board_tap", "--verbose --seconds 8.5");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Count(r.output, "Ad surfaces: started with 3 house creatives"), 1) << r.output;
  EXPECT_EQ(Count(r.output, "Touched object: AdBoard"), 1) << r.output;
  EXPECT_EQ(Count(r.output, "Ad surfaces: 'GameBoard_1' opens https://brikora.example.com/shop"), 1) << r.output;
}

}  // namespace
