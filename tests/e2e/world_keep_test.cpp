// The kept world through the real executable: a full disk (ENOSPC injected into the database's
// writes with strace) keeps the game running and the last good world on disk, and writing works
// again once the disk has room; kills at random moments while a player digs and places leave a
// sound world.db holding every logged flush (a short run of scripts/world-kill-harness.py).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/storage/json_file.h"
#include "tests/e2e/brikora_run.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
  int exitCode = -1;
  eng::Json report;
  std::string output;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// brikora headless in the game scene on `data`, its command optionally behind `wrapper`.
GameRun Game(const fs::path& data, const std::string& args, const std::string& wrapper = "") {
  const fs::path report = data.parent_path() / "report.json", out = data.parent_path() / "out.txt";
  fs::remove(report);
  const std::string cmd = "SDL_AUDIODRIVER=dummy " + wrapper + " '" + std::string(BK_BRIKORA_EXE) +
                          "' --headless --scene Game --touch --data-dir '" + data.string() + "' --report '" +
                          report.string() + "' " + args + " > '" + out.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  GameRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string err;
  if (auto j = eng::LoadJsonFile(report.string(), &err)) r.report = *j;
  r.output = Slurp(out);
  return r;
}

// Every chunk row (origin -> cells blob) and the integrity check's answer.
struct Rows {
  std::string integrity;
  std::map<std::pair<int, int>, std::string> chunks;
};
Rows ReadRows(const fs::path& db) {
  Rows out;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      out.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(h, "SELECT x, z, cells FROM chunks", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        out.chunks[{sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)}] =
            std::string(static_cast<const char*>(sqlite3_column_blob(st, 2)), size_t(sqlite3_column_bytes(st, 2)));
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

TEST(WorldKeep, AFullDiskKeepsTheGameRunningWithTheLastGoodWorldAndWritingComesBack) {
  if (std::system("command -v strace > /dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const fs::path data = e2e::TempDir("world-full-disk") / "data";
  const std::string dig = "--script '" + e2e::ScriptPath("dig_full") + "'";
  GameRun first = Game(data, "--seed 3 " + dig);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const Rows good = ReadRows(data / "world.db");
  ASSERT_EQ(good.integrity, "ok");
  ASSERT_GT(good.chunks.size(), 60u);

  // The disk is full for every write the database makes; the player digs again.
  GameRun full = Game(data, dig, "strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:error=ENOSPC");
  ASSERT_EQ(full.exitCode, 0) << full.output;
  ASSERT_TRUE(full.report.is_object()) << full.output;
  EXPECT_EQ(full.report["player"]["blocks_dug"], 1) << "the game ran on";
  EXPECT_TRUE(full.report["world"]["continued"].get<bool>());
  EXPECT_GE(full.report["world"]["failed_writes"].get<int>(), 2) << "a failed write is tried again";
  EXPECT_NE(full.output.find("the disk is full"), std::string::npos) << full.output;
  EXPECT_NE(full.output.find("the last good world"), std::string::npos) << full.output;
  const Rows kept = ReadRows(data / "world.db");
  EXPECT_EQ(kept.integrity, "ok");
  EXPECT_EQ(kept.chunks, good.chunks) << "the last good world, untouched";

  // Room again: the game continues that world and writes its changes.
  GameRun again = Game(data, dig);
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_TRUE(again.report["world"]["continued"].get<bool>());
  EXPECT_EQ(again.report["world"]["failed_writes"], 0);
  EXPECT_NE(ReadRows(data / "world.db").chunks, good.chunks) << "the second dig is kept now";
}

TEST(WorldKeep, KillsWhileDiggingAndPlacingLeaveASoundWorldHoldingEveryLoggedFlush) {
  const std::string cmd = "python3 '" + std::string(BK_SOURCE_DIR) + "/scripts/world-kill-harness.py' --kills 4 --seed 11 --exe '" +
                          std::string(BK_BRIKORA_EXE) + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  }
  EXPECT_NE(out.find("4 kills, 0 failures,"), std::string::npos) << out;
}

}  // namespace
