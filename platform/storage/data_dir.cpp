// The persistent data folder: chosen from the environment or overridden, created on demand.
#include "platform/storage/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {
namespace {
// The folder a run chose (SetDataDir while its engine runs; empty: none). A run that chose none
// uses the folder of the run it was started in, else the one chosen with no engine running (the
// app's --data-dir), else the environment's default; the choice ends with its engine.
struct DataDirChoice {
  std::string overridden;
};
// What belongs to the process: the lock is the operating system's, held until the process ends.
struct DataDirState {
  std::string ensured;  // the last folder we created (or found), so we stat it once
  std::string locked;   // the folder whose lock this process holds
  int lockFd = -1;      // kept open (and locked) until the process ends
};
DataDirState& S() {
  static DataDirState s;
  return s;
}

std::string ChosenDataDir() {
  for (Engine* e = Engine::Current(); e; e = e->outer())
    if (const std::string& dir = e->RunState<DataDirChoice>().overridden; !dir.empty()) return dir;
  return Engine::Detached<DataDirChoice>().overridden;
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
  const std::string chosen = ChosenDataDir();
  std::string dir = WithoutTrailingSeparator(chosen.empty() ? DefaultDataDir() : chosen);
  if (s.ensured != dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("Cannot create the data folder " + dir + ": " + ec.message());
    s.ensured = dir;  // logged once; later file operations report their own failures
  }
  return dir;
}

namespace {
// Opens and locks "<dir>/brikora.lock" without waiting; the locked descriptor, or -1 with the
// outcome and the reason.
int OpenAndLock(const std::string& dir, DataDirLock& outcome, std::string* why) {
  const std::string path = dir + "/brikora.lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    if (why) *why = "cannot open " + path + ": " + std::strerror(errno);
    outcome = DataDirLock::Unavailable;
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
      if (why) *why = "another brikora is running on the data folder " + dir;
      outcome = DataDirLock::Busy;
      return -1;
    }
    if (why) *why = "cannot lock " + path + ": " + std::strerror(e);
    outcome = DataDirLock::Unavailable;
    return -1;
  }
  outcome = DataDirLock::Taken;
  return fd;
}
}  // namespace

DataDirLock LockDataDir(std::string* why) {
  DataDirState& s = S();
  const std::string dir = DataDir();
  if (s.lockFd >= 0 && s.locked == dir) return DataDirLock::Taken;
  DataDirLock outcome;
  const int fd = OpenAndLock(dir, outcome, why);
  if (fd < 0) return outcome;
  if (s.lockFd >= 0) ::close(s.lockFd);  // the lock of a folder we no longer use
  s.lockFd = fd;
  s.locked = dir;
  return DataDirLock::Taken;
}

ScopedFolderLock::ScopedFolderLock(const std::string& folder, double waitSeconds) {
  const std::string dir = WithoutTrailingSeparator(folder.empty() ? std::string(".") : folder);
  if (S().lockFd >= 0 && S().locked == dir) {
    state_ = DataDirLock::Taken;
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, waitSeconds));
  fd_ = OpenAndLock(dir, state_, &why_);
  while (state_ == DataDirLock::Busy && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    fd_ = OpenAndLock(dir, state_, &why_);
  }
  if (state_ == DataDirLock::Taken) why_.clear();
}

ScopedFolderLock::~ScopedFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

void SetDataDir(const std::string& path) {
  Engine::CurrentRunStateOrDetached<DataDirChoice>().overridden = path;
  S().ensured.clear();
}

}  // namespace eng
