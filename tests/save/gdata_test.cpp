// The game data: start-up paths, auto-saving, load order, array edits, reset, second copies.
#include "meta/save/gdata.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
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
    // Non-blocking, so that Take() can read until the queue is empty and then get an error instead
    // of hanging.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Creations of the temporary come between the renames, so the kernel cannot merge them.
    inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO | IN_CREATE);
  }
  ~SaveCounter() { ::close(fd_); }
  // Returns the number of saves since the previous call and starts again from zero. Tests also
  // call it with the result ignored, to drop the saves of their setup before the step they
  // measure.
  int Take() {
    // The events are read in place through an inotify_event pointer, so the buffer needs that
    // type's alignment.
    alignas(inotify_event) char buf[8192];
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (char* p = buf; p < buf + n;) {
        auto* ev = reinterpret_cast<inotify_event*>(p);
        // Only renames onto the save file count; creations are watched but skipped here. An event
        // without a name has len 0, and its name must not be read.
        if ((ev->mask & IN_MOVED_TO) && ev->len && std::strcmp(ev->name, "GameData.fun") == 0) ++count_;
        // Records vary in length: a fixed header, then len bytes of padded name.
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
  }
  void TearDown() override {
    engine_.Shutdown();
  }
  GData* Create(const char* name = "GameData") { return eng::CreateGameObject(name)->AddComponent<GData>(); }
  std::optional<GameData> OnDisk() { return SaveSystem::LoadFrom(SaveSystem::Path()); }
  void Frame() {
    eng::SceneManager::Tick();
    engine_.RunFrame(1.f / 60.f);
  }

  // The order of these members matters: saves_ watches dir_'s path, so dir_ must be built first
  // and destroyed last. The watch does not reach into subfolders.
  TempDir dir_;
  eng::Engine engine_;
  SaveCounter saves_{dir_.path()};
};

TEST_F(GDataTest, FirstRunWritesTheDefaultsStoresTheKeyAndLoadsThem) {
  GData* g = Create();
  EXPECT_EQ(GData::Instance, g);
  EXPECT_EQ(Settings::GetInt("FirstTimeChecking"), 1);
  EXPECT_EQ(saves_.Take(), 1 + 27);  // the defaults, then one per restored value
  // Compared after the 27 rewrites, so it also shows that loading the defaults and saving them
  // back leaves the same bytes.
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
  // The text has to match what is logged, odd spelling and missing space before the path included.
  EXPECT_TRUE(log.Has(LogLevel::Error, "File Path Doest not Exist" + SaveSystem::Path()));
  EXPECT_TRUE(log.Has(LogLevel::Log, "Game data laoded"));
  EXPECT_EQ(saves_.Take(), 0);
  EXPECT_FALSE(eng::FileExists(SaveSystem::Path()));
  g->Coins.SetValue(40);
  EXPECT_EQ(saves_.Take(), 1);
  EXPECT_EQ(OnDisk()->Coins, 40);
}

// Without the key the start looks like a first run, but an existing readable file wins over the
// defaults and the key is stored again.
TEST_F(GDataTest, WipedSettingsKeepTheStoredProgress) {
  ASSERT_TRUE(SaveSystem::Save(ReferenceRecord("varied")));
  GData* g = Create();
  EXPECT_EQ(g->Coins.Value(), 123456);
  EXPECT_EQ(OnDisk()->Coins, 123456);
  EXPECT_EQ(Settings::GetInt("FirstTimeChecking"), 1);
}

TEST_F(GDataTest, DamagedFileIsSetAsideBeforeTheDefaultsAreWritten) {
  for (bool wipedSettings : {true, false}) {
    SCOPED_TRACE(wipedSettings ? "settings wiped" : "settings kept");
    Settings::ResetForTests();
    if (!wipedSettings) Settings::SetInt("FirstTimeChecking", 1);
    ASSERT_TRUE(eng::WriteFileAtomic(SaveSystem::Path(), Fixture("damaged_truncated.fun")));
    GData* g = Create();
    EXPECT_EQ(g->Gems.Value(), 10);
    EXPECT_EQ(eng::ReadFile(SaveSystem::Path() + ".damaged"), Fixture("damaged_truncated.fun"));
    g->Coins.SetValue(5);
    EXPECT_EQ(OnDisk()->Coins, 5);
    eng::Destroy(g->gameObject());
    Frame();
  }
}

// A save file that is there but cannot be read right now may hold the player's progress: it is
// never written over, with or without the settings key, and the run goes on in memory.
TEST_F(GDataTest, SaveThatCannotBeReadNowIsNeverWrittenOver) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }},
      {"over the size limit",
       [](const std::string& p) {
         ASSERT_TRUE(SaveSystem::SaveTo(p, ReferenceRecord("varied")));
         fs::resize_file(p, std::size_t(9) << 20);  // sparse; the stored bytes stay at its head
       }},
  };
  int run = 0;
  for (const Case& c : cases)
    for (bool wipedSettings : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (wipedSettings ? ", settings wiped" : ", settings kept"));
      eng::SetDataDir(dir_ / ("run" + std::to_string(run++)));  // a fresh start of the game
      Settings::ResetForTests();
      if (!wipedSettings) Settings::SetInt("FirstTimeChecking", 1);
      const std::string p = SaveSystem::Path();
      c.make(p);
      const fs::file_type type = fs::status(p).type();
      const auto size = type == fs::file_type::regular ? fs::file_size(p) : 0;
      LogCapture log;
      GData* g = Create();
      g->Coins.SetValue(99);
      g->SetArrayValue(g->Tools, 0, 1);
      EXPECT_EQ(g->Coins.Value(), 99) << "the run goes on in memory";
      EXPECT_EQ(fs::status(p).type(), type);
      if (type == fs::file_type::regular) {
        EXPECT_EQ(fs::file_size(p), size);
      }
      EXPECT_EQ(std::distance(fs::directory_iterator(eng::DataDir()), {}), 1) << "nothing written beside it";
      int told = 0;
      for (auto& [level, line] : log.lines)
        told += level == LogLevel::Error && line.find("cannot be read now") != std::string::npos;
      EXPECT_EQ(told, 1);
      EXPECT_FALSE(log.Has(LogLevel::Error, "File Path Doest not Exist" + p));
      eng::Destroy(g->gameObject());
      Frame();
    }
}

// A phone may kill the game at any instant of its start-up. The load writes the file once per
// restored value; whichever write a kill interrupts, the file left holds the stored record.
TEST_F(GDataTest, KillsDuringTheLoadAlwaysLeaveTheStoredRecord) {
  Settings::SetInt("FirstTimeChecking", 1);
  GameData stored = ReferenceRecord("varied");
  stored.Players = std::vector<int32_t>{3, 1, 4, 1};  // every array present, so a load writes it unchanged
  stored.rv = std::vector<int32_t>{5, 9};
  // The chosen avatar is one that is unlocked: the start-up sync rightly puts a locked choice
  // back to 0 and saves that, which a kill after the sync would show as a changed record.
  stored.ModeArray = std::vector<int32_t>{1, 0, 1, 0};
  stored.Current_Player = 2;
  ASSERT_TRUE(SaveSystem::Save(stored));
  const std::vector<uint8_t> expected = *eng::ReadFile(SaveSystem::Path());
  {  // a whole load, start-up sync included, leaves the file as it was
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      eng::Log::SetQuiet(true);
      Create();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(eng::ReadFile(SaveSystem::Path()), expected) << "a load without a kill changed the record";
  }
  std::mt19937 rng(2026);
  for (int round = 0; round < 150; ++round) {
    saves_.Take();
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      eng::Log::SetQuiet(true);
      for (;;) {  // load after load, so that a kill at any moment lands inside one
        eng::Destroy(Create()->gameObject());
        Frame();
      }
    }
    // The kill comes after the first rewrite of the round has been seen, at a random moment of
    // that load or of the next ones.
    bool rewritten = false;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !rewritten && std::chrono::steady_clock::now() < until;)
      if (!(rewritten = saves_.Take() > 0)) ::usleep(50);
    ::usleep(std::uniform_int_distribution<int>(0, 10000)(rng));
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    ASSERT_TRUE(rewritten) << "round " << round << ": the load never rewrote the file";
    ASSERT_EQ(eng::ReadFile(SaveSystem::Path()), expected) << "round " << round;
  }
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
  // Six entries are kept although the default array has five.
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
  // Names are paired by position, so names[] must follow the order in which ForEachValue visits
  // the 27 values. Each callback captures its own name when it is created.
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
  // The zeros that filled the absent array are now in the file, so loading such a record changes
  // it.
  EXPECT_EQ(OnDisk()->Players, std::vector<int32_t>(4, 0));
}

TEST_F(GDataTest, EveryAssignmentSavesEvenAnEqualValue) {
  GData* g = Create();
  saves_.Take();
  // With the file gone, only the assignment can bring it back, and the check below shows that it
  // writes the whole record, not just Gems.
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
  // With five tools, 5 is the first index past the end and -1 lies below the start. Each logs one
  // error and assigns nothing, so nothing is saved.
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
  // GData's Total_Players is stored in the record's Total_Guns field, and the loaded record has 9
  // there.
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
// Several values as one step on disk: one save for all of them, and a failed save puts every
// one back (announced, so listeners follow).
TEST_F(GDataTest, AStepSavesItsValuesTogetherOrPutsThemAllBack) {
  GData* g = Create();
  g->Coins.SetValue(500);
  saves_.Take();
  int heard = 0;
  g->Coins.OnValueChanged.push_back([&] { heard = g->Coins.Value(); });

  EXPECT_TRUE(g->Transact([&] {
    g->Coins.SetValue(300);
    g->SetArrayValue(g->Tools, 1, 1);
  }));
  EXPECT_EQ(saves_.Take(), 1);
  EXPECT_EQ(OnDisk()->Coins, 300);
  EXPECT_EQ(OnDisk()->Tools, (std::vector<int32_t>{0, 1, 0, 0, 0}));
  EXPECT_EQ(heard, 300);

  SaveSystem::Hold("a test");  // from here on no save can be written
  EXPECT_FALSE(g->Transact([&] {
    g->Coins.SetValue(100);
    g->SetArrayValue(g->Tools, 2, 1);
  }));
  EXPECT_EQ(g->Coins.Value(), 300);
  EXPECT_EQ(g->Tools.Value(), (std::vector<int32_t>{0, 1, 0, 0, 0}));
  EXPECT_EQ(heard, 300) << "the listener hears the value put back";
  EXPECT_EQ(OnDisk()->Coins, 300);
}

// The claim record and the avatar live in the save beside their coins and unlocks, with a copy
// in the settings store; a kill between the two writes, or a lost settings file, is mended at start.
TEST_F(GDataTest, TheStartBringsTheSettingsCopyInLineWithTheSave) {
  struct Case {
    const char* name;
    int saveDay;
    const char* saveTime;
    int saveAvatar;
    const char* settings;  // settings.json as found
    int day;
    const char* time;
    int avatar;
  };
  const Case cases[] = {
      {"a kill after the save, before the settings flush", 3, "01/04/2027 10:00:00", 2,
       R"({"FirstTimeChecking": {"int": 1}, "Daily_CurrentDay": {"int": 2}, "Daily_LastTime": {"string": "01/03/2027 10:00:00"}})",
       3, "01/04/2027 10:00:00", 2},
      {"settings deleted", 3, "01/04/2027 10:00:00", 2, nullptr, 3, "01/04/2027 10:00:00", 2},
      {"an install whose claims are in the settings only", 0, "", 0,
       R"({"FirstTimeChecking": {"int": 1}, "Daily_CurrentDay": {"int": 4}, "Daily_LastTime": {"string": "01/02/2027 10:00:00"}, "CurrentAvatar": {"int": 1}})",
       4, "01/02/2027 10:00:00", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameData stored = GameData::Defaults();
    stored.Coins = 900;
    stored.CurrentRewardDay = c.saveDay;
    stored.LastRewardTime = std::string(c.saveTime);
    stored.Current_Player = c.saveAvatar;
    stored.ModeArray = std::vector<int32_t>{1, 1, 1, 0};
    ASSERT_TRUE(SaveSystem::SaveTo(SaveSystem::Path(), stored));
    std::filesystem::remove(Settings::FilePath());
    if (c.settings) { ASSERT_TRUE(eng::WriteFileAtomic(Settings::FilePath(), std::string_view(c.settings))); }
    Settings::ResetForTests();

    GData* g = Create();
    EXPECT_EQ(g->Coins.Value(), 900);
    EXPECT_EQ(Settings::GetInt("Daily_CurrentDay"), c.day);
    EXPECT_EQ(Settings::GetString("Daily_LastTime"), c.time);
    EXPECT_EQ(Settings::GetInt("CurrentAvatar"), c.avatar);
    EXPECT_EQ(OnDisk()->CurrentRewardDay, c.day);
    EXPECT_EQ(OnDisk()->LastRewardTime, std::string(c.time));
    EXPECT_EQ(OnDisk()->Current_Player, c.avatar);
    Settings::ResetForTests();
    EXPECT_EQ(Settings::GetInt("Daily_CurrentDay"), c.day) << "the settings file was flushed";
    eng::Destroy(g->gameObject());
    Frame();
  }
}
}  // namespace
