// The save file on disk: path, missing and damaged files, failed writes, a kill mid-save.
#include "meta/save/save_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "log_capture.h"
#include "meta/save/nrbf.h"
#include "platform/core/engine.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/data_dir.h"
#include "reference_records.h"
#include "tests/storage/temp_dir.h"

namespace {
using eng::LogLevel;

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::SetDataDir(dir_.path()); }
  std::vector<uint8_t> OnDisk() { return eng::ReadFile(SaveSystem::Path()).value_or(std::vector<uint8_t>{}); }
  eng::Engine engine_;  // the run the data folder belongs to
  TempDir dir_;
};

TEST_F(SaveFileTest, SavesUnderTheDataFolderAndReplacesLongerFilesWhole) {
  EXPECT_EQ(SaveSystem::Path(), dir_.path() + "/GameData.fun");
  // The first record carries a 280-byte text; bytes left over from it would show when the second
  // file is compared whole.
  ASSERT_TRUE(SaveSystem::Save(ReferenceRecord("long")));
  ASSERT_TRUE(SaveSystem::Save(GameData::Defaults()));
  EXPECT_EQ(OnDisk(), Fixture("mono_default.fun"));
  // Capturing starts after both saves, so the counts below cover the load alone.
  LogCapture log;
  auto read = SaveSystem::LoadGameData();
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, GameData::Defaults());
  EXPECT_TRUE(log.Has(LogLevel::Log, SaveSystem::Path()));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SaveFileTest, MissingFileLogsThePathLine) {
  LogCapture log;
  EXPECT_FALSE(SaveSystem::LoadGameData());
  // The match is exact: the wording is kept as it is logged, and the path follows without a space.
  EXPECT_TRUE(log.Has(LogLevel::Error, "File Path Doest not Exist" + SaveSystem::Path()));
  EXPECT_FALSE(SaveSystem::HasReadableFile());
}

TEST_F(SaveFileTest, DamagedFileIsLoggedAndSetAsideKeepingOneGeneration) {
  const auto damaged = Fixture("damaged_truncated.fun");
  const auto older = Fixture("damaged_not_nrbf.fun");
  // An older set-aside file is already in place, so the test also covers replacing it.
  ASSERT_TRUE(eng::WriteFileAtomic(SaveSystem::Path() + ".damaged", older));
  ASSERT_TRUE(eng::WriteFileAtomic(SaveSystem::Path(), damaged));
  // Has to come before the load, which moves the damaged file away.
  EXPECT_FALSE(SaveSystem::HasReadableFile());
  LogCapture log;
  EXPECT_FALSE(SaveSystem::LoadGameData());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_FALSE(eng::PathPresent(SaveSystem::Path()));
  EXPECT_EQ(eng::ReadFile(SaveSystem::Path() + ".damaged"), damaged) << "the newest damaged file replaces the older";
  EXPECT_TRUE(SaveSystem::Save(GameData::Defaults())) << "a damaged file is not held";
}

// Runs `save` in a child whose file-size limit is far below a save file: the write fails midway.
bool SaveWithFullDisk(const GameData& record) {
  // The limit and the quiet log are set in a child, so the test process keeps its own settings.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past 100 bytes fails with EFBIG instead of killing the child,
    // so Save can report it. The default record takes 784 bytes.
    rlimit lim{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    eng::Log::SetQuiet(true);
    ::_exit(SaveSystem::Save(record) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SaveFileTest, FailedWriteReportsFailureAndKeepsThePreviousFile) {
  ASSERT_TRUE(SaveSystem::Save(ReferenceRecord("varied")));
  EXPECT_FALSE(SaveWithFullDisk(GameData::Defaults()));
  EXPECT_EQ(OnDisk(), Fixture("mono_varied.fun"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "no temporary is left";
}

// Two writers (two games, or the save tool beside the game) each replace the file whole; a reader
// in between always finds one of the two records, never a mix.
TEST_F(SaveFileTest, TwoConcurrentWritersNeverTearTheFile) {
  GameData a = ReferenceRecord("long"), b = GameData::Defaults();
  b.Coins = 777;
  // Saved before the forks, so even the first read finds a file.
  ASSERT_TRUE(SaveSystem::Save(a));
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      eng::Log::SetQuiet(true);
      // Never returns; the parent ends it with SIGKILL.
      for (;;) SaveSystem::Save(w == 0 ? a : b);
    }
  }
  int reads = 0;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
       std::chrono::steady_clock::now() < until; ++reads) {
    std::string why;
    auto read = SaveSystem::LoadFrom(SaveSystem::Path(), &why);
    ASSERT_TRUE(read) << "read " << reads << ": " << why;
    ASSERT_TRUE(*read == a || *read == b) << "read " << reads;
  }
  for (pid_t p : writers) {
    ::kill(p, SIGKILL);
    ::waitpid(p, nullptr, 0);
  }
  // Guards against a run with too few reads to have met the writers at work.
  EXPECT_GT(reads, 50);
}

// A player's phone may kill the game at any instant, also in the middle of a save.
TEST_F(SaveFileTest, KillDuringASaveLoopAlwaysLeavesAFileThatLoads) {
  // A child killed before its first save leaves this file, or the one from an earlier round, to be
  // read.
  ASSERT_TRUE(SaveSystem::Save(GameData::Defaults()));
  // The fixed seed repeats the same delays in each run, though where a kill lands still depends on
  // scheduling.
  std::mt19937 rng(12345);
  for (int round = 0; round < 40; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      eng::Log::SetQuiet(true);
      GameData g = GameData::Defaults();
      for (int i = 0;; ++i) {  // files of changing length, so a torn write would show
        g.Coins = i;
        // The length follows from Coins, so the reader can check one against the other: i = 305
        // gives Coins 305 and a text of 5.
        g.LastRewardTime = std::string(static_cast<std::size_t>(i % 300), 'x');
        g.Tools = std::vector<int32_t>(static_cast<std::size_t>(i % 50), i);
        SaveSystem::Save(g);
      }
    }
    ::usleep(std::uniform_int_distribution<int>(200, 20000)(rng));
    ::kill(pid, SIGKILL);
    int status = 0;
    // Once the child is reaped, no save is in progress and the file stays as the kill left it.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::string why;
    auto read = SaveSystem::LoadFrom(SaveSystem::Path(), &why);
    ASSERT_TRUE(read) << "round " << round << ": " << why;
    ASSERT_TRUE(read->LastRewardTime);
    EXPECT_EQ(read->LastRewardTime->size(), static_cast<std::size_t>(read->Coins % 300));
  }
}
}  // namespace
