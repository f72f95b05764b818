// The game data: start-up paths, auto-saving, load order, array edits, reset, second copies.
#include "meta/save/gdata.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "log_capture.h"
#include "meta/save/nrbf.h"
#include "meta/save/save_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "reference_records.h"
#include "tests/storage/temp_dir.h"

namespace {
using eng::LogLevel;
using eng::Settings;

// Counts completed saves: each one renames its temporary onto the save file.
class SaveCounter {
 public:
  explicit SaveCounter(const std::string& dir) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Creations of the temporary come between the renames, so the kernel cannot merge them.
    inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO | IN_CREATE);
  }
  ~SaveCounter() { ::close(fd_); }
  int Take() {
    alignas(inotify_event) char buf[8192];
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (char* p = buf; p < buf + n;) {
        auto* ev = reinterpret_cast<inotify_event*>(p);
        if ((ev->mask & IN_MOVED_TO) && ev->len && std::strcmp(ev->name, "GameData.fun") == 0) ++count_;
        p += sizeof(inotify_event) + ev->len;
      }
    }
    int c = count_;
    count_ = 0;
    return c;
  }

 private:
  int fd_;
  int count_ = 0;
};

class GDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::SetDataDir(dir_.path());
    Settings::ResetForTests();
    eng::SceneManager::Reset();
    GData::Instance = nullptr;
  }
  void TearDown() override {
    engine_.Shutdown();
    eng::SceneManager::Reset();
    Settings::ResetForTests();
    eng::SetDataDir("");
  }
  GData* Create(const char* name = "GameData") { return eng::CreateGameObject(name)->AddComponent<GData>(); }
  std::optional<GameData> OnDisk() { return SaveSystem::LoadFrom(SaveSystem::Path()); }
  void Frame() {
    eng::SceneManager::Tick();
    engine_.RunFrame(1.f / 60.f);
  }

  TempDir dir_;
  eng::Engine engine_;
  SaveCounter saves_{dir_.path()};
};

TEST_F(GDataTest, FirstRunWritesTheDefaultsStoresTheKeyAndLoadsThem) {
  GData* g = Create();
  EXPECT_EQ(GData::Instance, g);
  EXPECT_EQ(Settings::GetInt("FirstTimeChecking"), 1);
  EXPECT_EQ(saves_.Take(), 1 + 27);  // the defaults, then one per restored value
  EXPECT_EQ(eng::ReadFile(SaveSystem::Path()), Fixture("mono_default.fun"));
  EXPECT_EQ(g->Coins.Value(), 0);
  EXPECT_EQ(g->Tools.Value(), std::vector<int32_t>(5, 0));
  EXPECT_EQ(g->LevelsArray.Value()[0], 1);
  EXPECT_EQ(g->LevelsArray.Value()[1], 1);
  EXPECT_EQ(g->Players.Value().size(), 2u);
}

TEST_F(GDataTest, KeyWithoutAFileKeepsTheDefaultsAndWritesNothingUntilAnAssignment) {
  Settings::SetInt("FirstTimeChecking", 1);
  LogCapture log;
  GData* g = Create();
  EXPECT_TRUE(log.Has(LogLevel::Error, "File Path Doest not Exist" + SaveSystem::Path()));
  EXPECT_TRUE(log.Has(LogLevel::Log, "Game data laoded"));
  EXPECT_EQ(saves_.Take(), 0);
  EXPECT_FALSE(eng::FileExists(SaveSystem::Path()));
  g->Coins.SetValue(40);
  EXPECT_EQ(saves_.Take(), 1);
  EXPECT_EQ(OnDisk()->Coins, 40);
}

TEST_F(GDataTest, WipedSettingsKeepTheStoredProgress) {
  ASSERT_TRUE(SaveSystem::Save(ReferenceRecord("varied")));
  GData* g = Create();
  EXPECT_EQ(g->Coins.Value(), 123456);
  EXPECT_EQ(OnDisk()->Coins, 123456);
  EXPECT_EQ(Settings::GetInt("FirstTimeChecking"), 1);
}

TEST_F(GDataTest, DamagedFileWithWipedSettingsStartsFromTheDefaults) {
  ASSERT_TRUE(eng::WriteFileAtomic(SaveSystem::Path(), Fixture("damaged_truncated.fun")));
  GData* g = Create();
  EXPECT_EQ(g->Gems.Value(), 10);
  EXPECT_EQ(*OnDisk(), GameData::Defaults());
}

TEST_F(GDataTest, LoadAssignsInOrderKeepsStoredLengthsAndZeroFillsMissingArrays) {
  Settings::SetInt("FirstTimeChecking", 1);
  ASSERT_TRUE(SaveSystem::Save(ReferenceRecord("varied")));
  GData* g = Create();
  EXPECT_EQ(g->First_Mode_Played_Levels.Value(), 12);
  EXPECT_EQ(g->Total_Players.Value(), 9);
  EXPECT_EQ(g->Second_Mode_Current_Levels.Value(), -4);
  EXPECT_EQ(g->Music.Value(), 0.7f);
  EXPECT_FALSE(g->LastRewardTime.Value().has_value());
  EXPECT_EQ(g->Players.Value(), std::vector<int32_t>(4, 0));  // absent: 4 zeros, not 2
  EXPECT_TRUE(g->rv.Value().empty());
  EXPECT_EQ(g->Tools.Value(), (std::vector<int32_t>{1, 0, 1, 0, 1, 1}));
  EXPECT_EQ(g->ModeArray.Value().size(), 2u);

  // The order of the 27 assignments, by GData's names.
  const char* names[] = {"First_Mode_Current_Levels", "First_Mode_Played_Levels", "Second_Mode_Current_Levels",
                         "Second_Mode_Played_Levels", "Total_Players", "Current_Player", "Current_Mode",
                         "Current_Env", "Current_Gun", "Coins", "Gems", "Sound", "Music", "Graphics",
                         "Controller", "isTutRun", "IsAllGunsPurchased", "IsAllLevelsPurchased",
                         "IsEveryThingPurchased", "RemoveAds", "LastRewardTime", "CurrentRewardDay",
                         "Players", "rv", "Tools", "LevelsArray", "ModeArray"};
  std::vector<std::string> order;
  int index = 0;
  g->ForEachValue([&](auto& v) { v.OnValueChanged.push_back([&order, name = names[index++]] { order.push_back(name); }); });
  saves_.Take();
  g->LoadGameData();
  EXPECT_EQ(order, (std::vector<std::string>{
                       "First_Mode_Played_Levels", "IsAllGunsPurchased", "IsAllLevelsPurchased",
                       "IsEveryThingPurchased", "RemoveAds", "Total_Players", "Current_Gun",
                       "First_Mode_Current_Levels", "Second_Mode_Current_Levels", "Second_Mode_Played_Levels",
                       "Coins", "Gems", "Sound", "Music", "Controller", "Graphics", "Current_Mode", "Current_Env",
                       "Current_Player", "isTutRun", "LastRewardTime", "CurrentRewardDay", "Players", "rv", "Tools",
                       "LevelsArray", "ModeArray"}));
  EXPECT_EQ(saves_.Take(), 27);
  EXPECT_EQ(OnDisk()->Players, std::vector<int32_t>(4, 0));
}

TEST_F(GDataTest, EveryAssignmentSavesEvenAnEqualValue) {
  GData* g = Create();
  saves_.Take();
  std::filesystem::remove(SaveSystem::Path());
  g->Gems.SetValue(g->Gems.Value());
  EXPECT_EQ(saves_.Take(), 1);
  EXPECT_EQ(*OnDisk(), GameData::Defaults());
  g->LastRewardTime.SetValue(std::string("2026-12-23 05:00"));
  EXPECT_EQ(OnDisk()->LastRewardTime, "2026-12-23 05:00");
}

TEST_F(GDataTest, SetArrayValueAssignsOneChangedCopy) {
  GData* g = Create();
  saves_.Take();
  const std::vector<int32_t> before = g->Tools.Value();
  g->SetArrayValue(g->Tools, 3, 1);
  EXPECT_EQ(saves_.Take(), 1);
  EXPECT_EQ(before, std::vector<int32_t>(5, 0));
  EXPECT_EQ(g->Tools.Value(), (std::vector<int32_t>{0, 0, 0, 1, 0}));
  EXPECT_EQ(OnDisk()->Tools, g->Tools.Value());

  LogCapture log;
  g->SetArrayValue(g->Tools, 5, 1);
  g->SetArrayValue(g->Tools, -1, 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(saves_.Take(), 0);
}

TEST_F(GDataTest, ResetLeavesOnlyTheFirstTimeKeyAndTheResetValues) {
  Settings::SetInt("FirstTimeChecking", 1);
  ASSERT_TRUE(SaveSystem::Save(ReferenceRecord("varied")));
  GData* g = Create();
  Settings::SetString("PlayerX", "Ann");
  Settings::SetInt("Daily_CurrentDay", 4);
  saves_.Take();
  g->ResetData();
  EXPECT_EQ(saves_.Take(), 28);
  Settings::ResetForTests();  // what a restart would read back
  EXPECT_EQ(Settings::Keys(), std::vector<std::string>{"FirstTimeChecking"});
  EXPECT_EQ(Settings::GetInt("FirstTimeChecking"), 1);

  GameData expected = GameData::Defaults();
  expected.Total_Guns = 9;                              // Total_Players is not reset
  expected.Players = std::vector<int32_t>(4, 0);         // its loaded length
  expected.rv = std::vector<int32_t>{};                  // empty stays empty
  expected.Tools = std::vector<int32_t>{1, 0, 0, 0, 0, 0};  // first tool unlocked, length kept
  EXPECT_EQ(*OnDisk(), expected);
}

TEST_F(GDataTest, SurvivesSceneChangesAndASecondCopyIsDiscardedUnhooked) {
  eng::SceneManager::Register("Splash", [] { eng::CreateGameObject("GameData")->AddComponent<GData>(); });
  eng::SceneManager::Register("MainMenu", [] { eng::CreateGameObject("GameData")->AddComponent<GData>(); });
  eng::SceneManager::LoadSceneNow("Splash");
  GData* first = GData::Instance;
  ASSERT_NE(first, nullptr);
  first->Coins.SetValue(250);
  saves_.Take();

  ASSERT_TRUE(eng::SceneManager::LoadScene("MainMenu"));
  Frame();
  Frame();
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "MainMenu");
  EXPECT_EQ(GData::Instance, first);
  EXPECT_EQ(eng::FindObjectsOfType<GData>().size(), 1u);
  EXPECT_EQ(saves_.Take(), 0) << "the discarded copy must write nothing";
  first->Coins.SetValue(251);
  EXPECT_EQ(saves_.Take(), 1) << "the registered copy keeps its hook (once)";
  EXPECT_EQ(OnDisk()->Coins, 251);
}
}  // namespace
