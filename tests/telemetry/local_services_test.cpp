// The desktop stand-ins a person or a script can read: the analytics event file and the crash
// reports, the latter from a child process that really dies.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/json.h"
#include "platform/core/time.h"
#include "telemetry_fixture.h"

namespace telemetry_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST_F(TelemetryTest, LocalAnalyticsAppendsOneFlushedJsonLinePerEventInParameterOrder) {
  auto a = eng::CreateLocalAnalytics(dir.path(), true);
  Frames(30);
  a->LogEvent("ad_impression", {{"ad_platform", std::string("P")}, {"value", 0.25}, {"currency", std::string("USD")}});
  a->SendCustomEvent("Ads_Analysis", {{"1.0", "ad_interstitial"}});
  const std::string file = dir / "analytics/events.jsonl";
  auto lines = Lines(file);  // read while the service still holds the file open
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(a->eventsWritten(), 2);
  auto first = eng::ParseJson(lines[0]);
  ASSERT_TRUE(first);
  EXPECT_NEAR((*first)["t"].get<double>(), 0.5, 1e-6) << "real seconds since start";
  EXPECT_EQ((*first)["utc"].get<std::string>().size(), std::string("2026-01-01T00:00:00.000Z").size());
  EXPECT_EQ((*first)["name"], "ad_impression");
  EXPECT_EQ((*first)["params"]["value"], 0.25);
  EXPECT_LT(lines[0].find("\"ad_platform\""), lines[0].find("\"value\"")) << "parameters in the order given";
  EXPECT_LT(lines[0].find("\"value\""), lines[0].find("\"currency\""));
  EXPECT_EQ(eng::ParseJson(lines[1])->at("params"), (eng::Json{{"1.0", "ad_interstitial"}}));

  // Consent withheld for analytics storage: nothing more is written.
  a->SetConsent({{eng::ConsentType::AnalyticsStorage, eng::ConsentStatus::Denied}});
  a->LogEvent("Session_1_Minutes");
  EXPECT_EQ(Lines(file).size(), 2u);
}

// A run that died mid-line left a torn tail that the next run appended after; a FIFO in the
// file's place hung start-up with no log line.
TEST_F(TelemetryTest, LocalAnalyticsCutsATornTailAndRefusesAFifo) {
  fs::create_directories(dir / "analytics");
  const std::string file = dir / "analytics/events.jsonl";
  std::ofstream(file, std::ios::binary) << "{\"t\":1,\"name\":\"a\"}\n{\"t\":4.03,\"utc\":\"20";
  {
    LogCapture log;
    auto a = eng::CreateLocalAnalytics(dir.path(), true);
    a->LogEvent("Session_1_Minutes");
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
    auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& l : lines) EXPECT_TRUE(eng::ParseJson(l)) << l;
    EXPECT_EQ(eng::ParseJson(lines[1])->at("name"), "Session_1_Minutes");
  }
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  LogCapture log;
  auto a = eng::CreateLocalAnalytics(dir.path(), true);
  a->LogEvent("Session_1_Minutes");
  a->LogEvent("Session_2_Minutes");
  EXPECT_EQ(a->eventsWritten(), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << "said once, then the run goes on without events";
}

TEST_F(TelemetryTest, LocalAnalyticsDependencyCheckAnswersAfterAFewFrames) {
  for (bool available : {true, false}) {
    auto a = eng::CreateLocalAnalytics(dir.path(), available);
    auto check = a->CheckDependencies();
    EXPECT_FALSE(check->done());
    Frames(3);
    ASSERT_TRUE(check->done());
    EXPECT_EQ(check->result(), available ? eng::DependencyStatus::Available : eng::DependencyStatus::Unavailable);
  }
}

// Escaping a noexcept function, as an exception nothing catches does (the test framework would
// catch one thrown straight from the test body).
void Unhandled(void (*f)()) noexcept { f(); }

// Runs `crash` in a child process with crash reports enabled in `folder`; returns the report.
// The child logs "before collection", then `lines` numbered lines and a warning.
std::string CrashInChild(const std::string& folder, void (*crash)(), int lines = 60) {
  pid_t pid = ::fork();
  if (pid == 0) {
    eng::Log::SetQuiet(true);
    auto reports = eng::CreateLocalCrashReports(folder);
    eng::Log::Info("before collection");
    reports->SetCollectionEnabled(true);
    for (int i = 0; i < lines; ++i) eng::Log::Info("line " + std::to_string(i));
    eng::Log::Warning("about to fail");
    Unhandled(crash);
    ::_exit(0);  // not reached
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child must die of its crash";
  std::string report;
  for (const auto& e : fs::directory_iterator(folder + "/crashes")) {
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    report = ss.str();
    fs::remove(e.path());
  }
  return report;
}

TEST_F(TelemetryTest, AFatalSignalInAChildLeavesAReportWithTheLastFiftyLogLines) {
  std::string report = CrashInChild(dir.path(), [] { ::raise(SIGSEGV); });
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.find("reason: signal 11 SIGSEGV"), std::string::npos) << report;
  EXPECT_NE(report.find("[warning] about to fail"), std::string::npos);
  EXPECT_NE(report.find("line 59\n"), std::string::npos);
  EXPECT_NE(report.find("line 11\n"), std::string::npos) << "the 50th line from the end";
  EXPECT_EQ(report.find("line 10\n"), std::string::npos) << "older lines are not kept";
}

TEST_F(TelemetryTest, AnUncaughtExceptionInAChildLeavesAReportWithItsMessage) {
  std::string report = CrashInChild(dir.path(), [] { throw std::runtime_error("chunk table broke"); }, 3);
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.find("before collection\nline 0\nline 1\nline 2\n[warning] about to fail"), std::string::npos)
      << report;
  EXPECT_NE(report.find("reason: uncaught exception: chunk table broke"), std::string::npos) << report;
  EXPECT_EQ(report.find("SIGABRT"), std::string::npos) << "one report, not a second one for the abort";
}

}  // namespace
}  // namespace telemetry_test
