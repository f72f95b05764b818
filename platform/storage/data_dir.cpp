// The persistent data folder: chosen from the environment or overridden, created on demand.
#include "platform/storage/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

namespace eng {
namespace {
struct DataDirState {
  std::string overridden;  // empty: use the environment's default
  std::string ensured;     // the last folder we created (or found), so we stat it once
};
DataDirState& S() {
  static DataDirState s;
  return s;
}

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/brikora";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/brikora";
  return "brikora-data";
}

std::string WithoutTrailingSeparator(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}
}  // namespace

std::string DataDir() {
  DataDirState& s = S();
  std::string dir = WithoutTrailingSeparator(s.overridden.empty() ? DefaultDataDir() : s.overridden);
  if (s.ensured != dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("Cannot create the data folder " + dir + ": " + ec.message());
    s.ensured = dir;  // logged once; later file operations report their own failures
  }
  return dir;
}

void SetDataDir(const std::string& path) {
  S().overridden = path;
  S().ensured.clear();
}

}  // namespace eng
