// The data folder: environment defaults, the override, creation on demand.
#include "platform/storage/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/core/engine.h"
#include "platform/storage/settings.h"
#include "temp_dir.h"

namespace {
// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied into a string before the change, because the pointer from getenv may
  // not survive setenv or unsetenv. An absent value unsets the variable, which differs from
  // setting it to empty text.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDir, ChosenFromTheEnvironmentOrTheOverrideAndCreated) {
  eng::Engine run;  // the choice is this run's and ends with it
  TempDir tmp;
  struct Case {
    std::optional<std::string> xdg, home, override_;
    std::string expected;
  } cases[] = {
      {tmp / "xdg", tmp / "home", std::nullopt, tmp / "xdg/brikora"},
      {std::string(""), tmp / "home", std::nullopt, tmp / "home/.local/share/brikora"},
      {std::nullopt, tmp / "home", std::nullopt, tmp / "home/.local/share/brikora"},
      {tmp / "xdg", tmp / "home", tmp / "mine/", tmp / "mine"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    eng::SetDataDir(c.override_.value_or(""));
    EXPECT_EQ(eng::DataDir(), c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
  }
}
// A run's folder is its own: a run started inside it shares it until it chooses another, and the
// choice ends with the run, as does what the run's settings store holds.
TEST(DataDir, TheChoiceAndTheSettingsBelongToTheirRun) {
  TempDir tmp;
  ScopedEnv xdg("XDG_DATA_HOME", tmp / "xdg");
  {
    eng::Engine outer;
    eng::SetDataDir(tmp / "a");
    eng::Settings::SetInt("Mine", 1);
    {
      eng::Engine inner;
      EXPECT_EQ(eng::DataDir(), tmp / "a");
      EXPECT_FALSE(eng::Settings::HasKey("Mine")) << "the outer run's unsaved value";
      eng::SetDataDir(tmp / "b");
      EXPECT_EQ(eng::DataDir(), tmp / "b");
    }
    EXPECT_EQ(eng::DataDir(), tmp / "a");
    EXPECT_EQ(eng::Settings::GetInt("Mine"), 1);
  }
  EXPECT_EQ(eng::DataDir(), tmp / "xdg/brikora");
  eng::Engine next;
  EXPECT_EQ(eng::DataDir(), tmp / "xdg/brikora");
}
}  // namespace
