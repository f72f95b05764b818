// Runs that replay: two processes with the same seed and script, one keeping its data in a folder
// with a much longer path (every allocation after it lands elsewhere) and both under address
// randomisation, reach the same report, bit for bit. The long form (8 processes, 600 s) is
// scripts/replay-check.py.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/json.h"
#include "tests/e2e/brikora_run.h"

namespace {

// The report without the one figure that measures the machine rather than the run.
eng::Json RunFacts(eng::Json report) {
  if (report.is_object()) report.erase("startup_cpu_ms");
  return report;
}

TEST(Replay, TheSameSeedAndScriptReachTheSameReportWhateverTheDataFolderPath) {
  // 40 s of walking, looking, jumping, digging, placing and actions among the creatures.
  const std::string args = "--headless --seed 1 --scene Game --script '" + e2e::ScriptPath("replay_mixed") + "'";
  e2e::RunResult a = e2e::Brikora("replay", args);
  e2e::RunResult b = e2e::Brikora(
      "replay-in-a-data-folder-whose-path-is-a-good-deal-longer-than-the-first-one-and-longer-still", args);
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_EQ(b.exitCode, 0) << b.output;
  ASSERT_TRUE(a.report.is_object()) << a.output;
  EXPECT_GT(a.report["creatures"]["shots"].get<int>(), 0) << "the creatures took part";
  EXPECT_EQ(RunFacts(a.report).dump(), RunFacts(b.report).dump());
}

}  // namespace
