// Process plumbing for the end-to-end runs.
#include "tests/e2e/brikora_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/storage/json_file.h"

namespace fs = std::filesystem;

namespace e2e {

std::string ScriptPath(const std::string& name) {
  return std::string(BK_SOURCE_DIR) + "/tests/e2e/scripts/" + name + ".json";
}

fs::path TempDir(const std::string& name) {
  // The run folder is the parent of the data folder: "walk" in process 4242 gives
  // brikora-e2e-walk-4242 in the temp folder. A second run under the same name therefore wipes the
  // first one's files.
  fs::path d = RunDataDir(name).parent_path();
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

RunResult Brikora(const std::string& name, const std::string& args, const std::string& env) {
  fs::path dir = TempDir(name);
  fs::path report = dir / "report.json", out = dir / "out.txt";
  // env comes first so that it can hold assignments or a whole "env -u ..." prefix, which accepts
  // SDL_AUDIODRIVER as well. args follows the defaults, so a caller can repeat an option, as the
  // next-day menu run does with --data-dir.
  std::string cmd = env + " SDL_AUDIODRIVER=dummy '" + std::string(BK_BRIKORA_EXE) + "' --data-dir '" +
                    (dir / "data").string() + "' --report '" + report.string() + "' " + args + " > '" + out.string() +
                    "' 2>&1";
  int status = std::system(cmd.c_str());
  RunResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string err;
  // A report that cannot be loaded leaves r.report null rather than failing here, so callers test
  // is_object() before they index it.
  if (auto j = eng::LoadJsonFile(report.string(), &err)) r.report = *j;
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  r.output = ss.str();
  return r;
}

fs::path RunDataDir(const std::string& name) {
  return fs::temp_directory_path() / ("brikora-e2e-" + name + "-" + std::to_string(::getpid())) / "data";
}

eng::Json SaveDump(const fs::path& file) {
  std::string cmd = "'" + std::string(BK_BRIKORA_EXE) + "' save dump '" + file.string() + "'";
  std::string text;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    ::pclose(p);
  }
  // Exceptions are off: empty or broken text comes back as a discarded value, for which
  // is_object() is false.
  return eng::Json::parse(text, nullptr, false);
}

RunResult PlayHeadless(const std::string& script, const std::string& extra) {
  return Brikora(script, "--headless --seed 1 --scene Game --script '" + ScriptPath(script) + "' " + extra);
}

void ExpectCleanRun(const RunResult& r, const char* scene) {
  // A fatal check returns from this helper only; the calling test carries on after it.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.is_object()) << r.output;
  EXPECT_EQ(r.report["active_scene"], scene) << r.output;
  EXPECT_EQ(r.report["log"]["warning"], 0) << r.output;
  EXPECT_EQ(r.report["log"]["error"], 0) << r.output;
}

}  // namespace e2e
