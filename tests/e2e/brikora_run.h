// Runs the real `brikora` executable with a committed input script and an isolated data folder,
// and hands back its exit status and run report.
#pragma once
#include <filesystem>
#include <string>

#include "platform/core/json.h"

namespace e2e {

struct RunResult {
  int exitCode = -1;
  eng::Json report;    // null when no report was written
  std::string output;  // stdout and stderr together, for failure messages
};

// The committed script tests/e2e/scripts/NAME.json.
std::string ScriptPath(const std::string& name);
// A fresh, empty folder under the system temp folder, unique to this process and `name`.
std::filesystem::path TempDir(const std::string& name);
// Runs brikora with `args` (shell-quoted by the caller), its own data folder and a report.
RunResult Brikora(const std::string& name, const std::string& args, const std::string& env = "");
// The data folder of the last run named `name` (left as the run left it).
std::filesystem::path RunDataDir(const std::string& name);
// `brikora save dump FILE` parsed (a discarded value when it printed no JSON).
eng::Json SaveDump(const std::filesystem::path& file);
// A headless run of the script NAME with a fixed seed (and `extra` options, e.g. "--touch").
RunResult PlayHeadless(const std::string& script, const std::string& extra = "");
// A run that exited cleanly, wrote its report, ended in `scene` and logged no warning or error
// (a scripted press on a missing or hidden object logs a warning: none means every press landed).
void ExpectCleanRun(const RunResult& r, const char* scene = "Game");

}  // namespace e2e
