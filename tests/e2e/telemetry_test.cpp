// Telemetry seen from outside: the events file a fresh run writes, remote values from a file
// changing what the game reads, and a run whose analytics services are unavailable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "tests/e2e/brikora_run.h"

namespace fs = std::filesystem;

namespace {

// The data folder of the run named `name` (see e2e::Brikora).
fs::path DataDir(const std::string& name) {
  // This repeats the formula of e2e::RunDataDir; the two must change together, or Events looks in
  // a folder that no run wrote to.
  return fs::temp_directory_path() / ("brikora-e2e-" + name + "-" + std::to_string(::getpid())) / "data";
}

// Reads one JSON value per line, in file order. Lines that do not parse are skipped, and a missing
// file gives an empty list.
std::vector<eng::Json> Events(const std::string& name) {
  std::vector<eng::Json> out;
  std::ifstream in(DataDir(name) / "analytics" / "events.jsonl");
  for (std::string line; std::getline(in, line);)
    if (auto j = eng::ParseJson(line)) out.push_back(*j);
  return out;
}

TEST(Telemetry, AFreshRunReportsTheOneMinuteMilestoneWithDefaultRemoteValues) {
  // No ad fills, so the only events are the session's own.
  e2e::RunResult r = e2e::Brikora("telemetry-fresh", "--headless --seed 1 --seconds 62 --ads '" +
                                                         std::string(BK_SOURCE_DIR) + "/tests/e2e/ads/no_fill.json'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto events = Events("telemetry-fresh");
  // This must stop the test on a mismatch, because the lines below index events[0].
  ASSERT_EQ(events.size(), 1u) << r.output;
  EXPECT_EQ(events[0]["name"], "Session_1_Minutes");
  // The event is due between 61.4 and 61.6 s, so a 62 s run leaves it about half a second to
  // spare.
  EXPECT_NEAR(events[0]["t"].get<double>(), 61.5, 0.1);
  EXPECT_TRUE(events[0]["params"].empty());
  EXPECT_EQ(r.report["analytics"], (eng::Json{{"ready", true}, {"events", 1}}));
  // Comparing whole objects also fails on an added or missing key, so a new remote value needs an
  // entry here.
  EXPECT_EQ(r.report["remote_config"],
            (eng::Json{{"Ad_AllScreen", false}, {"timerAD", 60}, {"Use_AppOpen_Ad", true}, {"Rate_us_popup", 60},
                       {"adDelayTime_sdk", 10}, {"deviceIds", eng::Json::array()}}));
  EXPECT_EQ(r.report["log"]["warning"], 0) << r.output;
  EXPECT_EQ(r.report["log"]["error"], 0) << r.output;
}

TEST(Telemetry, ARemoteConfigFileChangesTheValuesTheGameReads) {
  // The source file has a folder name of its own because Brikora wipes the "telemetry-remote"
  // folder before it starts the program.
  fs::path src = e2e::TempDir("telemetry-source") / "remote.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // run reads it. The values also exercise conversion: the string "false" must arrive as false,
  // and 12.9 as 12.
  std::ofstream(src) << R"({"Ad_AllScreen": true, "Delvic2_60s_Street_Varnholt": 25, "Use_AppOpen_Ad": "false",
                            "Rate_us_popup": 120, "adDelayTime_sdk": 12.9, "deviceIds": ["null-device"]})";
  e2e::RunResult r = e2e::Brikora("telemetry-remote", "--headless --seed 1 --frames 30 --remote-config '" + src.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.report["remote_config"],
            (eng::Json{{"Ad_AllScreen", true}, {"timerAD", 25}, {"Use_AppOpen_Ad", false}, {"Rate_us_popup", 120},
                       {"adDelayTime_sdk", 12}, {"deviceIds", {"null-device"}}}));
  EXPECT_NE(r.output.find("Id Found Enabling All logs."), std::string::npos) << "headless runs are \"null-device\"";
  // The flag comes last in args, so only the output redirection follows it and the program gets no
  // value for it.
  EXPECT_EQ(e2e::Brikora("telemetry-no-file", "--headless --frames 2 --remote-config").exitCode, 2)
      << "the flag needs its file";
}

TEST(Telemetry, UnavailableAnalyticsSendNothingAndTheGameGoesOn) {
  // Lasts 62 s like the fresh run, long enough for the one-minute event to have been written if
  // analytics were up.
  e2e::RunResult r = e2e::Brikora("telemetry-off", "--headless --seed 1 --seconds 62 --analytics-unavailable");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Events("telemetry-off").empty());
  EXPECT_EQ(r.report["analytics"], (eng::Json{{"ready", false}, {"events", 0}}));
  EXPECT_EQ(r.report["log"]["error"], 1) << "the dependency failure line";
  EXPECT_EQ(r.report["ads"]["initialized"], true) << "the ad start hook still ran";
}

}  // namespace
