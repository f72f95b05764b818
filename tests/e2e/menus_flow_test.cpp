// A new player's way through the menus, played headless from the splash with scripted presses
// and checked from outside: the run report, `brikora save dump` and settings.json afterwards.
// The next day (a later --clock) the same data folder pays the second reward and buys a tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/json.h"
#include "platform/storage/json_file.h"
#include "tests/e2e/brikora_run.h"

using e2e::ExpectCleanRun;

namespace {

namespace fs = std::filesystem;

eng::Json Settings(const fs::path& data) {
  std::string err;
  auto j = eng::LoadJsonFile((data / "settings.json").string(), &err);
  return j ? *j : eng::Json();
}

TEST(MenusFlow, SplashProfileRewardShopSelectionGameAndHomeThenTheNextDay) {
  const fs::path data = e2e::TempDir("menus_first_run") / "data";
  e2e::RunResult first = e2e::Brikora("menus_first_run", "--headless --seed 1 --clock 2027-01-05T10:00:00Z --script '" +
                                                             e2e::ScriptPath("menus_first_run") + "'");
  ExpectCleanRun(first, "MainMenu");
  EXPECT_EQ(first.report["coins"], 100);
  EXPECT_EQ(first.report["profile"],
            (eng::Json{{"name", "Alex"}, {"avatar", 0}, {"flag", 3}, {"gender", 0}, {"first_run_done", true}}));
  EXPECT_EQ(first.report["daily"]["day"], 1);
  EXPECT_EQ(first.report["daily"]["due"], false);
  EXPECT_EQ(first.report["open_panels"], eng::Json::array());

  eng::Json save = e2e::SaveDump(data / "GameData.fun");
  ASSERT_TRUE(save.is_object());
  EXPECT_EQ(save["Coins"], 100);
  EXPECT_EQ(save["Tools"], eng::Json::array({1, 0, 0, 0, 0})) << "the free first tool, bought";
  EXPECT_EQ(save["Current_Gun"], 0);
  eng::Json settings = Settings(data);
  EXPECT_EQ(settings["PlayerX"]["string"], "Alex");
  EXPECT_EQ(settings["FirstRun"]["int"], 1);
  EXPECT_EQ(settings["Daily_CurrentDay"]["int"], 1);
  // The claim comes about 13 s into the run.
  EXPECT_EQ(settings["Daily_LastTime"]["string"].get<std::string>().substr(0, 17), "01/05/2027 10:00:");

  e2e::RunResult next = e2e::Brikora("menus_next_day", "--headless --seed 1 --clock 2027-01-06T10:00:30Z --data-dir '" +
                                                           data.string() + "' --script '" +
                                                           e2e::ScriptPath("menus_next_day") + "'");
  ExpectCleanRun(next, "Game");
  EXPECT_EQ(next.report["coins"], 100) << "100 + the second day's 200 - the shovel's 200";
  save = e2e::SaveDump(data / "GameData.fun");
  EXPECT_EQ(save["Tools"], eng::Json::array({1, 1, 0, 0, 0}));
  EXPECT_EQ(save["Current_Gun"], 1);
  settings = Settings(data);
  EXPECT_EQ(settings["Daily_CurrentDay"]["int"], 2);
  EXPECT_EQ(settings["Daily_LastTime"]["string"].get<std::string>().substr(0, 17), "01/06/2027 10:00:");
}

}  // namespace
