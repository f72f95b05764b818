// The settings store: typed round trips through the file, deletes, damaged-file recovery.
#include "platform/storage/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/data_dir.h"
#include "temp_dir.h"

namespace {
using eng::Settings;

// Checks a typed key-value store kept in settings.json: what stays in memory, what Save puts on
// disk, and what happens when the file is damaged or cannot be read. Each test has its own engine
// and temporary folder. The store reads its file at the first access after a Restart, so the tests
// put the file in place before that access, and a value seen after a Restart must have come from
// disk.
class SettingsTest : public ::testing::Test {
 protected:
  // Both members exist by the time SetUp runs, so the folder is chosen for engine_'s run.
  void SetUp() override { eng::SetDataDir(dir_.path()); }
  // Drops the in-memory store, as a restart of the app would.
  void Restart() { Settings::ResetForTests(); }
  void WriteRaw(const std::string& text) { std::ofstream(dir_ / "settings.json") << text; }

  eng::Engine engine_;  // the run the store and the data folder belong to
  TempDir dir_;
};

TEST_F(SettingsTest, TypedValuesSurviveARestartOnlyAfterSave) {
  Settings::SetInt("FirstTimeChecking", 1);
  Settings::SetFloat("Volume", 0.7f);
  Settings::SetString("PlayerX", "Zoë \"the\" builder");
  Settings::SetInt("Gone", 5);
  Restart();
  EXPECT_FALSE(Settings::HasKey("FirstTimeChecking")) << "nothing is written before Save";

  // The restart dropped the earlier values, so they are set again, this time with a Save before
  // the next restart.
  Settings::SetInt("FirstTimeChecking", 1);
  Settings::SetInt("Min", INT32_MIN);
  Settings::SetFloat("Volume", 0.7f);
  Settings::SetString("PlayerX", "Zoë \"the\" builder");
  ASSERT_TRUE(Settings::Save());
  Restart();
  EXPECT_EQ(Settings::GetInt("FirstTimeChecking"), 1);
  EXPECT_EQ(Settings::GetInt("Min"), INT32_MIN);
  EXPECT_EQ(Settings::GetFloat("Volume"), 0.7f);
  EXPECT_EQ(Settings::GetString("PlayerX"), "Zoë \"the\" builder");
}

TEST_F(SettingsTest, WrongTypeGivesTheDefaultAndSettingAnotherTypeReplaces) {
  Settings::SetInt("k", 3);
  // The stored int 3 is not converted: reading it as a float gives the passed default 2.5, just as
  // a missing key gives its default 9.
  EXPECT_EQ(Settings::GetFloat("k", 2.5f), 2.5f);
  EXPECT_EQ(Settings::GetString("k", "d"), "d");
  EXPECT_EQ(Settings::GetInt("missing", 9), 9);
  // A key holds one type at a time, so after this the int is gone and GetInt falls back to -1.
  Settings::SetString("k", "text");
  EXPECT_EQ(Settings::GetInt("k", -1), -1);
  EXPECT_EQ(Settings::GetString("k"), "text");
}

TEST_F(SettingsTest, DeletesArePersisted) {
  Settings::SetInt("a", 1);
  Settings::SetInt("b", 2);
  Settings::SetInt("c", 3);
  ASSERT_TRUE(Settings::Save());
  // All three keys are already on disk here, so a delete that only touched memory would bring "a"
  // back after the restart.
  Settings::DeleteKey("a");
  ASSERT_TRUE(Settings::Save());
  Restart();
  EXPECT_EQ(Settings::Keys(), (std::vector<std::string>{"b", "c"}));
  Settings::DeleteAll();
  Settings::SetInt("FirstTimeChecking", 1);
  ASSERT_TRUE(Settings::Save());
  Restart();
  EXPECT_EQ(Settings::Keys(), std::vector<std::string>{"FirstTimeChecking"});
}

TEST_F(SettingsTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  const char* damaged[] = {
      "{\"a\": {\"int\": 1}",                  // cut short
      "[1, 2]",                                // not an object
      "{\"a\": 5}",                            // entry without a type
      "{\"a\": {\"int\": 1, \"float\": 2}}",   // two types
      "{\"a\": {\"int\": 99999999999}}",       // beyond 32 bits
      "{\"a\": {\"string\": 3}}",              // type and value disagree
      "\xff\xfe garbage",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // Clears what the previous round moved aside, so that the exists check below proves this
    // round's move.
    std::filesystem::remove(dir_ / "settings.json.damaged");
    WriteRaw(text);
    Restart();
    int errors = 0;
    int id = eng::Log::AddListener([&](eng::LogLevel l, std::string_view) { errors += l == eng::LogLevel::Error; });
    // This is the first access since Restart, so it is the call that reads the damaged file and
    // logs the single error.
    EXPECT_FALSE(Settings::HasKey("a"));
    eng::Log::RemoveListener(id);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "settings.json.damaged"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json"));
    // The store must still be usable after the recovery: a new value is saved to a new
    // settings.json and survives a restart.
    Settings::SetInt("fresh", 1);
    ASSERT_TRUE(Settings::Save());
    Restart();
    EXPECT_EQ(Settings::GetInt("fresh"), 1);
  }
}

// A store that is there but cannot be read now keeps its keys on disk: the run goes on with an
// empty store in memory and never writes over it (not at exit either).
TEST_F(SettingsTest, FileThatCannotBeReadNowIsNeverReplaced) {
  namespace fs = std::filesystem;
  const std::string path = dir_ / "settings.json";
  struct Case {
    const char* what;
    void (*make)(const std::string&);
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }},
      {"over the size limit",
       [](const std::string& p) {
         // The file begins with the very key the test asks for and is then extended with zero
         // bytes to 17 << 20 = 17825792 bytes. HasKey must still answer false.
         std::ofstream(p) << "{\"FirstTimeChecking\": {\"int\": 1}}";
         fs::resize_file(p, std::size_t(17) << 20);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the value that the previous round kept in memory, so that the HasKey below has to go
    // to the new file, FIFO or folder.
    Restart();
    c.make(path);
    const fs::file_type type = fs::status(path).type();
    const auto size = type == fs::file_type::regular ? fs::file_size(path) : 0;
    int errors = 0;
    int id = eng::Log::AddListener([&](eng::LogLevel l, std::string_view) { errors += l == eng::LogLevel::Error; });
    EXPECT_FALSE(Settings::HasKey("FirstTimeChecking"));
    Settings::SetInt("FirstTimeChecking", 1);
    EXPECT_EQ(Settings::GetInt("FirstTimeChecking"), 1) << "the run goes on in memory";
    // Both saves must fail, but only the first logs. With the line for the read that makes the two
    // errors expected below.
    EXPECT_FALSE(Settings::Save());
    EXPECT_FALSE(Settings::Save());
    eng::Log::RemoveListener(id);
    EXPECT_EQ(errors, 2) << "one line for the read, one for the first refused save";
    EXPECT_EQ(fs::status(path).type(), type);
    if (type == fs::file_type::regular) {
      EXPECT_EQ(fs::file_size(path), size);
    }
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    // Frees the name for the next round, whatever kind of entry holds it.
    fs::remove_all(path);
  }
}

TEST_F(SettingsTest, TextThatIsNotUtf8IsSavedWithoutThrowing) {
  // The length 3 counts the byte 0xff, which never occurs in valid UTF-8. Only the key's presence
  // is checked after the restart, not what became of its text.
  Settings::SetString("name", std::string("ok\xff", 3));
  ASSERT_TRUE(Settings::Save());
  Restart();
  EXPECT_TRUE(Settings::HasKey("name"));
}
}  // namespace
