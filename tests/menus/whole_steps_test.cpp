// Buying a tool, claiming the daily reward and unlocking an avatar through their buttons, with
// the disk failing in the middle of the step and the settings file lost afterwards: what is on
// disk always holds both sides of the step or neither.
#include <gtest/gtest.h>

#include <filesystem>

#include "meta/menus/daily_reward.h"
#include "meta/menus/main_menu.h"
#include "meta/save/gdata.h"
#include "meta/save/save_system.h"
#include "platform/storage/atomic_file.h"
#include "tests/menus/menus_fixture.h"

namespace {

using namespace menus_test;
using eng::Settings;

class WholeStepsTest : public MenuTest {
 protected:
  // From the next change of the coin balance on, the data folder is gone (as on a full or
  // removed card), until Restore.
  void FailWritesFromTheNextCoinChange() {
    GData::Instance->Coins.OnValueChanged.push_back([this] {
      if (!away_.empty()) return;
      away_ = dir.path() + ".away";
      std::filesystem::rename(dir.path(), away_);
    });
  }
  void Restore() {
    if (!away_.empty()) std::filesystem::rename(away_, dir.path());
  }
  std::optional<GameData> OnDisk() { return SaveSystem::LoadFrom(SaveSystem::Path()); }
  // The settings file as the next start reads it.
  int StoredInt(const char* key) {
    Settings::ResetForTests();
    return Settings::GetInt(key, 0);
  }
  std::string away_;
};

TEST_F(WholeStepsTest, ABuyWhoseSaveFailsTakesNoCoinsAndTheNextBuyChargesOnce) {
  Load("ToolSelection");
  GData::Instance->Coins.SetValue(500);
  ASSERT_TRUE(Press("NextTool"));
  FailWritesFromTheNextCoinChange();
  ASSERT_TRUE(Press("BuyTool"));
  Restore();
  EXPECT_EQ(OnDisk()->Coins, 500);
  EXPECT_EQ(OnDisk()->Tools, (GData::IntArray{0, 0, 0, 0, 0}));
  EXPECT_EQ(GData::Instance->Coins.Value(), 500) << "nothing taken in the running game either";
  EXPECT_TRUE(Shown("BuyTool")) << "the tool still shows as for sale";

  ASSERT_TRUE(Press("BuyTool"));
  EXPECT_EQ(OnDisk()->Coins, 300);
  EXPECT_EQ(OnDisk()->Tools, (GData::IntArray{0, 1, 0, 0, 0}));
}

TEST_F(WholeStepsTest, AClaimWhoseSaveFailsPaysAndRecordsNothing) {
  Settings::SetInt(MainMenu::kFirstRunKey, 1);
  Load("MainMenu");
  ASSERT_TRUE(Press("dailyRewardPanel_Open"));
  FailWritesFromTheNextCoinChange();
  ASSERT_TRUE(Press("Claim"));
  Restore();
  EXPECT_EQ(OnDisk()->Coins, 0);
  EXPECT_EQ(OnDisk()->CurrentRewardDay, 0);
  EXPECT_EQ(GData::Instance->Coins.Value(), 0);
  EXPECT_EQ(StoredInt(DailyReward::kDayKey), 0);
  EXPECT_TRUE(DailyReward::IsRewardDue());
}

TEST_F(WholeStepsTest, LosingTheSettingsFileAfterAClaimKeepsTheCalendarWithTheCoins) {
  Settings::SetInt(MainMenu::kFirstRunKey, 1);
  Load("MainMenu");
  ASSERT_TRUE(Press("dailyRewardPanel_Open"));
  ASSERT_TRUE(Press("Claim"));
  ASSERT_EQ(OnDisk()->Coins, 100);
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "deleted");
    std::filesystem::remove(Settings::FilePath());
    if (damaged) {
      ASSERT_TRUE(eng::WriteFileAtomic(Settings::FilePath(), std::string_view("{\"Daily_Curr")));
    }
    Settings::ResetForTests();
    const DailyReward::State st = DailyReward::Read();
    EXPECT_EQ(st.day, 1);
    EXPECT_FALSE(st.due) << st.status;
  }
}

TEST_F(WholeStepsTest, AnAvatarVideoStoresTheUnlockAndTheChoiceAtOnce) {
  WithAds();
  Settings::SetInt(MainMenu::kFirstRunKey, 1);
  Load("MainMenu");
  ASSERT_TRUE(Press("ShowProfile"));
  ASSERT_TRUE(Press("ProfileItemClick(1)"));
  ASSERT_TRUE(Press("OnAvatarClick(2)"));
  EXPECT_EQ(ads->rewardedShown, 1);
  EXPECT_EQ(OnDisk()->ModeArray, (GData::IntArray{1, 0, 1, 0}));
  EXPECT_EQ(OnDisk()->Current_Player, 2) << "the choice is in the same save as the unlock";
  EXPECT_EQ(StoredInt(MainMenu::kAvatarKey), 2) << "and flushed to the settings file, not only at quit";
}

}  // namespace
