// The daily reward calendar on the main menu: the 24-hour rule in fractional hours, the status
// texts, the seven claims, a clock set back and a stored time that cannot be read.
#include "meta/menus/daily_reward.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "meta/menus/main_menu.h"
#include "meta/save/gdata.h"
#include "platform/core/log.h"
#include "tests/menus/menus_fixture.h"

namespace {

using namespace menus_test;
using eng::Settings;

class DailyRewardTest : public MenuTest {
 protected:
  DailyReward* daily = nullptr;
  void SetUp() override {
    MenuTest::SetUp();
    Settings::SetInt(MainMenu::kFirstRunKey, 1);
    Load("MainMenu");
    daily = eng::FindObjectOfType<MainMenu>()->dailyReward.get();
    ASSERT_NE(daily, nullptr);
  }
  // Opens the panel (which refreshes it), as the menu's button does.
  void Open() {
    if (!Shown("dailyRewardPanel")) { ASSERT_TRUE(Press("dailyRewardPanel_Open")); }
    daily->UpdateDailyRewardUI();
  }
  std::string Status() const { return daily->statusText->text; }
  bool ClaimShown() const { return daily->claimButton->activeInHierarchy(); }
  int Coins() const { return GData::Instance->Coins.Value(); }
};

TEST_F(DailyRewardTest, TheFirstClaimPaysAHundredAndStartsTheCountdown) {
  Open();
  EXPECT_EQ(Status(), "Day 1 Reward Available!");
  EXPECT_TRUE(ClaimShown());
  EXPECT_TRUE(daily->rewardObjects[0]->activeSelf());
  EXPECT_FALSE(daily->rewardObjects[1]->activeSelf());

  ClockAt(0);
  ASSERT_TRUE(Press("Claim"));
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(eng::FindObjectOfType<MainMenu>()->coinTexts[0]->text, "100");
  EXPECT_EQ(Settings::GetString(DailyReward::kLastTimeKey), "01/05/2027 10:00:00");
  // The stored day counts the claims made, so 1 here means that day 2 is next.
  EXPECT_EQ(Settings::GetInt(DailyReward::kDayKey), 1);
  EXPECT_EQ(Status(), "Next reward in: 00:00:00") << "a claim on a whole second: 24 h left, hours mod 24";
  EXPECT_FALSE(ClaimShown());
  RunOverlay();
  EXPECT_FALSE(Shown("dailyRewardPanel")) << "the claim closes the panel through the overlay";

  // 86399.6 s are left, and the fraction is dropped rather than rounded up to a full 24 hours.
  ClockAt(0.4);
  Open();
  EXPECT_EQ(Status(), "Next reward in: 23:59:59");
}

TEST_F(DailyRewardTest, TheNextClaimComesAfterTwentyFourHoursInFractionalHours) {
  Open();
  ASSERT_TRUE(Press("Claim"));
  struct Case {
    double after;  // seconds after the claim
    const char* status;
    bool due;
  };
  const Case cases[] = {
      {23 * 3600 + 59 * 60, "Next reward in: 00:01:00", false},
      {24 * 3600 - 0.5, "Next reward in: 00:00:00", false},
      {24 * 3600, "Day 2 Reward Available!", true},
      {80 * 3600, "Day 2 Reward Available!", true},  // late: simply the next amount
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    ClockAt(c.after);
    Open();
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(ClaimShown(), c.due);
    EXPECT_EQ(DailyReward::IsRewardDue(), c.due);
  }
}

TEST_F(DailyRewardTest, SevenClaimsPayThreeThousandOneHundredAndEndTheCalendar) {
  const int expected[7] = {100, 200, 300, 400, 500, 600, 1000};
  for (int day = 0; day < 7; ++day) {
    // Claims come exactly 24 hours apart, at 5 s, 86405 s and so on, so each one lands on the
    // first moment it is due.
    ClockAt(day * 24 * 3600.0 + 5);
    Open();
    ASSERT_TRUE(ClaimShown()) << "day " << day + 1;
    EXPECT_TRUE(daily->rewardObjects[day]->activeSelf());
    const int before = Coins();
    ASSERT_TRUE(Press("Claim"));
    EXPECT_EQ(Coins() - before, expected[day]);
    // Lets the panel close, so that the next round opens it afresh.
    RunOverlay();
  }
  EXPECT_EQ(Coins(), 3100);
  // Far more than 24 hours after the seventh claim, so it is the number of claims, not the waiting
  // time, that ends the calendar.
  ClockAt(30 * 24 * 3600.0);
  Open();
  EXPECT_EQ(Status(), "All rewards claimed!");
  EXPECT_FALSE(ClaimShown());
  EXPECT_FALSE(DailyReward::IsRewardDue());
}

TEST_F(DailyRewardTest, AStoredTimeThatCannotBeReadCountsAsDueAndIsLogged) {
  for (const char* stored : {"5.1.2027 10:00:00", "2027-01-05T10:00:00Z", "13/45/2027 10:00:00", "garbage"}) {
    SCOPED_TRACE(stored);
    // Two claims made, so the third is offered: an unreadable time drops the wait but keeps the
    // player's place in the calendar.
    Settings::SetInt(DailyReward::kDayKey, 2);
    Settings::SetString(DailyReward::kLastTimeKey, stored);
    const int warnings = eng::Log::Counts()[1];
    Open();
    EXPECT_EQ(Status(), "Day 3 Reward Available!");
    EXPECT_TRUE(ClaimShown());
    // Only an increase is asked for, because opening and refreshing may each read the stored time
    // and warn.
    EXPECT_GT(eng::Log::Counts()[1], warnings);
  }
}

// Clocks the calendar must survive: a claim stored while the clock was ahead, a clock set back,
// a clock past what the stored form can hold, and a day count with no stored time.
TEST_F(DailyRewardTest, AClaimStoredInTheFutureWaitsAtMostADayFromNow) {
  struct Case {
    const char* stored;  // Daily_LastTime, the claim made with the clock ahead
    double seenAt;       // seconds after kMonday when the panel is first shown
  };
  const Case cases[] = {
      {"01/01/2099 00:00:00", 0},     // a phone set to 2099
      {"01/05/2027 13:00:00", 3600},  // the clock set back three hours after a claim
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(progress::StoreClaim({1, c.stored}, 0));  // in both stores, as a claim leaves it
    ClockAt(c.seenAt + 0.5);
    Open();
    int h = 99, m = 99, sec = 99;
    ASSERT_EQ(std::sscanf(Status().c_str(), "Next reward in: %d:%d:%d", &h, &m, &sec), 3) << Status();
    EXPECT_LE(h * 3600 + m * 60 + sec, 24 * 3600);
    EXPECT_FALSE(ClaimShown());
    ClockAt(c.seenAt + 0.5 + 24 * 3600 - 2);
    Open();
    EXPECT_FALSE(ClaimShown());
    ClockAt(c.seenAt + 0.5 + 24 * 3600);
    Open();
    EXPECT_EQ(Status(), "Day 2 Reward Available!") << "24 hours after the panel first saw the future claim";
    EXPECT_TRUE(ClaimShown());
  }
}

TEST_F(DailyRewardTest, AClockPastWhatTheStoredFormHoldsPaysNothing) {
  const double year10000 = 253402300800.0 - kMonday;  // 10000-01-01T00:00:00Z
  ClockAt(year10000 + 5);
  Open();
  EXPECT_FALSE(DailyReward::IsRewardDue());
  EXPECT_FALSE(ClaimShown());
  daily->Claim();  // even a stray claim
  daily->Claim();
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Settings::GetInt(DailyReward::kDayKey, 0), 0);
  EXPECT_EQ(GData::Instance->CurrentRewardDay.Value(), 0);

  ClockAt(year10000 - 10);  // the last whole day the form can hold still pays, once
  Open();
  ASSERT_TRUE(Press("Claim"));
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(Settings::GetString(DailyReward::kLastTimeKey), "12/31/9999 23:59:50");
  ClockAt(year10000 + 30 * 24 * 3600.0);
  Open();
  EXPECT_FALSE(ClaimShown());
}

TEST_F(DailyRewardTest, TheStatusNamesTheDayThatTheClaimPays) {
  Settings::SetInt(DailyReward::kDayKey, 3);
  Settings::SetString(DailyReward::kLastTimeKey, "");
  Open();
  EXPECT_EQ(Status(), "Day 4 Reward Available!");
  EXPECT_TRUE(daily->rewardObjects[3]->activeSelf());
  ASSERT_TRUE(Press("Claim"));
  EXPECT_EQ(Coins(), 400);
}

TEST(DailyRewardTime, TheStoredFormReadsBackAndRefusesOtherForms) {
  EXPECT_EQ(DailyReward::FormatTime(int64_t(kMonday)), "01/05/2027 10:00:00");
  EXPECT_EQ(DailyReward::ParseTime("01/05/2027 10:00:00"), int64_t(kMonday));
  // The last second before a leap day, in a century year that does have one.
  EXPECT_EQ(DailyReward::ParseTime(DailyReward::FormatTime(951782399)), 951782399);  // 02/28/2000 23:59:59
  EXPECT_EQ(DailyReward::ParseTime("02/29/2024 00:00:00"), int64_t(1709164800));
  // Refused are an empty text, a day the month lacks, missing leading zeros, hour 24, trailing
  // text and other separators. The form is matched exactly, not leniently.
  for (const char* bad : {"", "02/30/2024 00:00:00", "1/5/2027 10:00:00", "01/05/2027 24:00:00", "01/05/2027 10:00:00 PM",
                          "01-05-2027 10:00:00"})
    EXPECT_FALSE(DailyReward::ParseTime(bad).has_value()) << bad;
}

}  // namespace
