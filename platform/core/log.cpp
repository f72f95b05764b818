// Engine log implementation: filtering, counting, fan-out to stderr, file and listeners.
#include "platform/core/log.h"

#include <cstdio>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/line_file.h"

namespace eng::Log {
namespace {
// Past this the log moves to "<path>.1" and starts again.
constexpr std::size_t kLogFileMaxBytes = std::size_t(4) << 20;

// What one run hears and counts: its level, its listeners, its counts. A new engine starts with
// none of another's; with no engine running (tools, the moments before the app makes its engine)
// the process keeps one of its own.
struct State {
  LogLevel minimum = LogLevel::Log;
  bool verbose = false;
  bool quiet = false;
  std::map<int, Listener> listeners;
  std::array<int, 3> counts{};
  std::string last;
};
// The log file is the process's: every run of it writes to the one file.
struct FileState {
  LineFile file;
  bool fileFailing = false;  // the last line to the file failed (a full disk); said once on stderr
};
State& S() { return Engine::CurrentRunStateOrDetached<State>(); }
FileState& F() {
  static FileState f;
  return f;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    default: return "";
  }
}
}  // namespace

void Write(LogLevel level, std::string_view message) {
  State& s = S();
  if (!s.verbose && static_cast<int>(level) < static_cast<int>(s.minimum)) return;
  s.counts[static_cast<int>(level)]++;
  s.last.assign(message);
  if (!s.quiet) std::fprintf(stderr, "%s%.*s\n", Prefix(level), (int)message.size(), message.data());
  if (FileState& f = F(); f.file.isOpen()) {
    std::string why;
    std::string line = Prefix(level);
    line.append(message);
    const bool ok = f.file.Append(line, &why);
    if (!ok && !f.fileFailing)
      std::fprintf(stderr, "[error] cannot write to %s: %s; its lines are missing until it works again\n",
                   f.file.path().c_str(), why.c_str());
    f.fileFailing = !ok;
  }
  // Copy so a listener may remove itself while being called.
  auto listeners = s.listeners;
  for (auto& [id, fn] : listeners) fn(level, message);
}

void SetMinimumLevel(LogLevel level) { S().minimum = level; }
LogLevel MinimumLevel() { return S().minimum; }
void SetVerbose(bool on) { S().verbose = on; }
bool Verbose() { return S().verbose; }
void SetQuiet(bool on) { S().quiet = on; }

void SetLogFile(const std::string& path) {
  FileState& s = F();
  s.file.Close();
  s.fileFailing = false;
  if (path.empty()) return;
  std::string why;
  std::size_t cut = 0;
  if (!s.file.Open(path, kLogFileMaxBytes, &why, &cut)) {
    Write(LogLevel::Error, "Cannot open the log file " + path + ": " + why + "; lines go to the console only");
    return;
  }
  if (cut > 0)
    Write(LogLevel::Warning, "The log file " + path + " ended in a torn line (" + std::to_string(cut) +
                                 " bytes, an earlier run cut short); it was removed");
}

int AddListener(Listener listener) {
  // Ids are the process's, so removing one never takes another run's listener.
  static int nextId = 1;
  S().listeners[nextId] = std::move(listener);
  return nextId++;
}
void RemoveListener(int id) {
  // A listener may go after its engine has stopped running (a service ended with a run inside it
  // still going): look for it in the runs around the current one too.
  if (S().listeners.erase(id)) return;
  for (Engine* e = Engine::Current(); e; e = e->outer())
    if (e->RunState<State>().listeners.erase(id)) return;
  Engine::Detached<State>().listeners.erase(id);
}

std::array<int, 3> Counts() { return S().counts; }
void ResetCounts() { S().counts = {}; }
std::string LastLine() { return S().last; }

}  // namespace eng::Log
