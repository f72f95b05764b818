// Engine log implementation: filtering, counting, fan-out to stderr, file and listeners.
#include "platform/core/log.h"

#include <cstdio>
#include <map>

namespace eng::Log {
namespace {
// Holds the log's settings, counters and outputs in one shared object. Write filters a line by
// level, then counts and remembers it, and passes it to stderr, the open file and the listeners in
// that order; the other functions adjust or read this state.
struct State {
  LogLevel minimum = LogLevel::Log;
  bool verbose = false;
  bool quiet = false;
  std::FILE* file = nullptr;
  std::map<int, Listener> listeners;
  int nextId = 1;
  std::array<int, 3> counts{};
  std::string last;
};
State& S() {
  static State s;
  return s;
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
  // With the minimum at Warning, a Log line (0 < 1) stops here, before it can change the counts or
  // LastLine.
  if (!s.verbose && static_cast<int>(level) < static_cast<int>(s.minimum)) return;
  s.counts[static_cast<int>(level)]++;
  s.last.assign(message);
  // The explicit length is needed because a string_view need not end in a null character.
  if (!s.quiet) std::fprintf(stderr, "%s%.*s\n", Prefix(level), (int)message.size(), message.data());
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", Prefix(level), (int)message.size(), message.data());
    std::fflush(s.file);
  }
  // Copy so a listener may remove itself while being called.
  auto listeners = s.listeners;
  // Working on the copy, a listener removed during this loop still hears the current line, and one
  // added hears only later lines.
  for (auto& [id, fn] : listeners) fn(level, message);
}

void SetMinimumLevel(LogLevel level) { S().minimum = level; }
LogLevel MinimumLevel() { return S().minimum; }
void SetVerbose(bool on) { S().verbose = on; }
bool Verbose() { return S().verbose; }
void SetQuiet(bool on) { S().quiet = on; }

void SetLogFile(const std::string& path) {
  State& s = S();
  if (s.file) std::fclose(s.file);
  // Append mode keeps existing content. If opening fails, the pointer is null and Write skips the
  // file.
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

int AddListener(Listener listener) {
  State& s = S();
  // Ids count up from 1 and are not reused after removal.
  s.listeners[s.nextId] = std::move(listener);
  return s.nextId++;
}
void RemoveListener(int id) { S().listeners.erase(id); }

std::array<int, 3> Counts() { return S().counts; }
void ResetCounts() { S().counts = {}; }
std::string LastLine() { return S().last; }

}  // namespace eng::Log
