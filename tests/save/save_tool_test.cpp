// The save tool through its entry point: dump, write, their round trip and their refusals.
#include "meta/save/save_tool.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>
#include <sstream>

#include "meta/save/save_system.h"
#include "platform/storage/atomic_file.h"
#include "reference_records.h"
#include "tests/storage/temp_dir.h"

namespace {
struct ToolRun {
  int code;
  std::string out, err;
};
ToolRun Tool(std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  int code = RunSaveTool(args, in, out, err);
  return {code, out.str(), err.str()};
}
const std::string kFixtures = std::string(BK_SOURCE_DIR) + "/tests/save/fixtures/";

TEST(SaveTool, DumpPrintsAllMembersInOrderWithNullsForAbsentOnes) {
  ToolRun r = Tool({"dump", kFixtures + "mono_varied.fun"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::ordered_json::parse(r.out);
  ASSERT_EQ(j.size(), 27u);
  EXPECT_EQ(j.begin().key(), "Total_Levels");
  EXPECT_EQ((--j.end()).key(), "ModeArray");
  EXPECT_EQ(j["Coins"], 123456);
  EXPECT_EQ(j["Music"].dump(), "0.7");
  EXPECT_EQ(j["RemoveAds"], true);
  EXPECT_TRUE(j["Players"].is_null());
  EXPECT_TRUE(j["LastRewardTime"].is_null());
  EXPECT_EQ(j["rv"], nlohmann::json::array());
  EXPECT_EQ(j["ModeArray"], nlohmann::json::parse("[-2147483648, 2147483647]"));
}

TEST(SaveTool, DumpOfAnUnreadableFileSaysWhyAndExitsOne) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.fun").c_str(), 0644), 0);  // must not wait for a writer
  for (std::string path : {kFixtures + "damaged_missing_array.fun", kFixtures + "no_such_file.fun", dir / "fifo.fun"}) {
    const std::string& name = path;
    ToolRun r = Tool({"dump", path});
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("not a readable save file"), std::string::npos) << r.err;
  }
}

TEST(SaveTool, WriteFillsMissingMembersWithDefaultsAndRoundTripsThroughDump) {
  TempDir dir;
  const std::string path = dir / "GameData.fun";
  ToolRun w = Tool({"write", path}, R"({"Coins": 900, "Tools": [1, 1, 0, 0, 0], "LastRewardTime": null, "Sound": 0.3})");
  ASSERT_EQ(w.code, 0) << w.err;
  GameData expected = GameData::Defaults();
  expected.Coins = 900;
  expected.Tools = std::vector<int32_t>{1, 1, 0, 0, 0};
  expected.LastRewardTime.reset();
  expected.Sound = 0.3f;
  EXPECT_EQ(SaveSystem::LoadFrom(path), expected);

  // dump | write reproduces the file byte for byte, for every reference record.
  for (const char* which : {"default", "varied", "long"}) {
    ToolRun d = Tool({"dump", kFixtures + "mono_" + which + ".fun"});
    ASSERT_EQ(d.code, 0);
    ASSERT_EQ(Tool({"write", path}, d.out).code, 0);
    EXPECT_EQ(eng::ReadFile(path), Fixture(std::string("mono_") + which + ".fun")) << which;
  }
}

TEST(SaveTool, BadJsonOrArgumentsExitTwoAndLeaveTheFileAlone) {
  TempDir dir;
  const std::string path = dir / "GameData.fun";
  ASSERT_TRUE(SaveSystem::SaveTo(path, ReferenceRecord("varied")));
  const char* inputs[] = {
      "",
      "{\"Coins\": 5",
      "[1, 2]",
      "{\"Coinz\": 5}",
      "{\"Coins\": \"5\"}",
      "{\"Coins\": 1.5}",
      "{\"Coins\": 2147483648}",
      "{\"RemoveAds\": 1}",
      "{\"Tools\": [1, \"x\"]}",
      "{\"Tools\": 3}",
      "{\"Sound\": null}",
      "{\"LastRewardTime\": 7}",
  };
  for (const char* input : inputs) {
    ToolRun r = Tool({"write", path}, input);
    EXPECT_EQ(r.code, 2) << input;
    EXPECT_NE(r.err.find("bad JSON"), std::string::npos) << r.err;
  }
  EXPECT_EQ(eng::ReadFile(path), Fixture("mono_varied.fun"));
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{}, {"dump"}, {"load", path}, {"dump", path, "x"}})
    EXPECT_EQ(Tool(args).code, 2);
}

// Every record that write accepts is one the game reads back as it is; numbers out of range and
// records beyond the reader's limits exit 2 and leave the file alone (no abort, no silent change).
TEST(SaveTool, WriteRefusesWhatTheReaderCouldNotReadBack) {
  TempDir dir;
  const std::string path = dir / "GameData.fun";
  ASSERT_TRUE(SaveSystem::SaveTo(path, ReferenceRecord("varied")));
  auto zeros = [](std::size_t n) {
    std::string a = "[";
    for (std::size_t i = 0; i < n; ++i) a += i ? ",0" : "0";
    return a + "]";
  };
  const std::string inputs[] = {
      R"({"Coins": 1e400})",
      R"({"Sound": 1e39})",
      R"({"Music": -3.5e38})",
      "{\"Tools\": " + zeros((std::size_t(1) << 20) + 1) + "}",
      "{\"LastRewardTime\": \"" + std::string((std::size_t(1) << 20) + 1, 'x') + "\"}",
      "{\"Tools\": " + zeros(std::size_t(1) << 20) + ", \"rv\": " + zeros(std::size_t(1) << 20) + "}",
  };
  for (const std::string& input : inputs) {
    ToolRun r = Tool({"write", path}, input);
    EXPECT_EQ(r.code, 2) << input.substr(0, 40);
    EXPECT_NE(r.err.find("bad JSON"), std::string::npos) << r.err;
  }
  EXPECT_EQ(eng::ReadFile(path), Fixture("mono_varied.fun"));

  // The largest values the reader takes are written and read back exactly.
  ToolRun ok = Tool({"write", path}, "{\"Sound\": 3.4e38, \"Music\": 1e-50, \"Tools\": " +
                                         zeros(std::size_t(1) << 20) + "}");
  ASSERT_EQ(ok.code, 0) << ok.err;
  auto back = SaveSystem::LoadFrom(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Music, 0.f);
  EXPECT_EQ(back->Tools->size(), std::size_t(1) << 20);
}

// A game holds its data folder's lock while it runs and clears temporaries when it starts: the
// tool writes under the same lock, and refuses (exit 1, file unchanged) while a game holds it.
TEST(SaveTool, WriteTakesTheDataFoldersLockAndRefusesWhileAGameHoldsIt) {
  TempDir dir;
  const std::string path = dir / "GameData.fun";
  ASSERT_EQ(Tool({"write", path}, R"({"Coins": 5})").code, 0);
  auto lockFolder = [&] {
    int fd = ::open((dir / "brikora.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the tool let go of the lock after writing";
    return fd;
  };
  const int game = lockFolder();  // as a running game holds it
  ToolRun busy = Tool({"write", path}, R"({"Coins": 777})");
  EXPECT_EQ(busy.code, 1);
  EXPECT_NE(busy.err.find("another brikora is running on the data folder"), std::string::npos) << busy.err;
  EXPECT_NE(busy.err.find("the file is unchanged"), std::string::npos) << busy.err;
  EXPECT_EQ(nlohmann::json::parse(Tool({"dump", path}).out)["Coins"], 5);
  ::close(game);

  // Another tool holds the lock for moments only: the write waits for it.
  const int other = lockFolder();
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::close(other);
  });
  ToolRun done = Tool({"write", path}, R"({"Coins": 777})");
  release.join();
  EXPECT_EQ(done.code, 0) << done.err;
  EXPECT_TRUE(done.err.empty()) << done.err;
  EXPECT_EQ(nlohmann::json::parse(Tool({"dump", path}).out)["Coins"], 777);
  ::close(lockFolder());
  // Only the save file and the lock are left in the folder.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "GameData.fun" || name == "brikora.lock") << name;
    ++entries;
  }
  EXPECT_EQ(entries, 2);
}

TEST(SaveTool, WriteThatCannotSaveExitsOne) {
  TempDir dir;
  ToolRun r = Tool({"write", dir / "missing/folder/GameData.fun"}, "{}");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos);
}
}  // namespace
