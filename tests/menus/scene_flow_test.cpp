// The scene flow around the menus: the splash makes the long-lived objects and moves on after
// 3 seconds; a later scene started directly makes them itself, once.
#include <gtest/gtest.h>

#include <array>

#include "ads/controller/ads_manager_brikora.h"
#include "meta/audio/audio_manager_new.h"
#include "meta/save/gdata.h"
#include "platform/core/wall_clock.h"
#include "scenes/registry/scenes.h"
#include "tests/menus/menus_fixture.h"

namespace {

using namespace menus_test;

TEST_F(MenuTest, TheSplashMakesTheLongLivedObjectsAndMovesOnAfterThreeSeconds) {
  EXPECT_EQ(DefaultSceneName(), "Splash");
  Load("Splash");
  GData* data = GData::Instance;
  ASSERT_NE(data, nullptr);
  ASSERT_NE(AudioManagerNew::Instance, nullptr);
  ASSERT_NE(AdsManager_Brikora::instance, nullptr);
  RunFor(2.9f);
  EXPECT_EQ(Scene(), "Splash");
  // Together with the 2.9 s above, the change has to fall between 2.9 s and about 3.2 s after
  // loading.
  EXPECT_GT(RunUntil([&] { return Scene() == "MainMenu"; }, 0.3f), 0.f);
  Frame();
  // The same pointer shows that the menu did not replace the object, and the count of one below
  // that it did not add a second.
  EXPECT_EQ(GData::Instance, data) << "the same game data lives on";
  EXPECT_EQ(eng::FindObjectsOfType<GData>().size(), 1u);
}

TEST_F(MenuTest, ALaterSceneStartedDirectlyMakesTheLongLivedObjectsOnce) {
  Load("ToolSelection");
  ASSERT_NE(GData::Instance, nullptr);
  // Both later scenes can make the objects too, so each has to notice those already made by the
  // first.
  Load("MainMenu");
  Load("CharacterSelection");
  EXPECT_EQ(eng::FindObjectsOfType<GData>().size(), 1u);
  EXPECT_EQ(eng::FindObjectsOfType<AudioManagerNew>().size(), 1u);
}

TEST(WallClockText, TheClockOptionFormReadsOnlyWholeUtcTimes) {
  EXPECT_EQ(eng::WallClock::ParseIsoUtc("2027-01-05T10:00:00Z"), int64_t(kMonday));
  EXPECT_EQ(eng::WallClock::ParseIsoUtc("1970-01-01T00:00:00Z"), int64_t(0));
  // In turn: no zone, an offset in place of Z, 29 February in a year that is not a leap year, a
  // space in place of T, and fields without leading zeros.
  for (const char* bad : {"2027-01-05T10:00:00", "2027-01-05T10:00:00+01:00", "2027-02-29T10:00:00Z",
                          "2027-01-05 10:00:00Z", "2027-1-5T10:00:00Z", ""})
    EXPECT_FALSE(eng::WallClock::ParseIsoUtc(bad).has_value()) << bad;
  // Adding 59 s to 10:00:00 changes the seconds field alone.
  const eng::WallClock::Fields f = eng::WallClock::ToFields(int64_t(kMonday) + 59);
  EXPECT_EQ((std::array<int, 6>{f.year, f.month, f.day, f.hour, f.minute, f.second}),
            (std::array<int, 6>{2027, 1, 5, 10, 0, 59}));
}

}  // namespace
