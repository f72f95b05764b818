// The desktop crash reporter: signal and terminate handlers that write a report with nothing
// but open/write/close, from buffers filled beforehand.
#include "platform/services/crash_reports.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "platform/core/log.h"

namespace eng {
namespace {

constexpr int kKeptLines = 50;
constexpr int kLineBytes = 256;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything a handler reads is prepared here while the game runs: a signal handler may not
// allocate, lock or format. Process-wide by nature, like the handlers themselves.
struct CrashState {
  char folder[2048] = {};
  char lines[kKeptLines][kLineBytes] = {};
  int lineLengths[kKeptLines] = {};
  std::atomic<unsigned> linesWritten{0};
  std::atomic<bool> reporting{false};
  struct sigaction previous[sizeof kFatalSignals / sizeof kFatalSignals[0]] = {};
  std::terminate_handler previousTerminate = nullptr;
  int listener = 0;
  bool installed = false;
  // Handlers run here, so a stack overflow can still report; stack memory must be aligned (the
  // sanitizers refuse an odd one, and some ABIs fault on it).
  alignas(16) char altStack[64 * 1024] = {};
  char message[kLineBytes] = {};
  char note[2048] = {};
};
CrashState g_crash;

// --- async-signal-safe helpers (no allocation, no locale, no stdio) ---
size_t Append(char* dst, size_t at, size_t cap, const char* src) {
  while (*src && at + 1 < cap) dst[at++] = *src++;
  dst[at] = 0;
  return at;
}
size_t AppendNumber(char* dst, size_t at, size_t cap, unsigned long long v) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v && n < 24);
  while (n && at + 1 < cap) dst[at++] = digits[--n];
  dst[at] = 0;
  return at;
}
void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w <= 0) return;
    p += w;
    n -= size_t(w);
  }
}
void WriteText(int fd, const char* s) { WriteAll(fd, s, std::strlen(s)); }

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "fatal signal";
  }
}

// Writes the report once per process; a second crash while reporting writes nothing.
void WriteReport(const char* reason) {
  if (g_crash.reporting.exchange(true)) return;
  char path[sizeof g_crash.folder + 64];
  size_t n = Append(path, 0, sizeof path, g_crash.folder);
  n = Append(path, n, sizeof path, "/crash-");
  n = AppendNumber(path, n, sizeof path, (unsigned long long)::time(nullptr));
  n = Append(path, n, sizeof path, "-");
  n = AppendNumber(path, n, sizeof path, (unsigned long long)::getpid());
  Append(path, n, sizeof path, ".txt");
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteText(fd, "Brikora crash report\nreason: ");
  WriteText(fd, reason);
  if (g_crash.note[0]) {
    WriteText(fd, "\n");
    WriteText(fd, g_crash.note);
  }
  WriteText(fd, "\nlast log lines:\n");
  unsigned total = g_crash.linesWritten.load();
  unsigned first = total > unsigned(kKeptLines) ? total - kKeptLines : 0;
  for (unsigned i = first; i < total; ++i) {
    int slot = int(i % kKeptLines);
    WriteAll(fd, g_crash.lines[slot], size_t(g_crash.lineLengths[slot]));
    WriteText(fd, "\n");
  }
  ::fsync(fd);
  ::close(fd);
}

void OnFatalSignal(int sig) {
  char reason[96];
  size_t n = Append(reason, 0, sizeof reason, "signal ");
  n = AppendNumber(reason, n, sizeof reason, (unsigned long long)sig);
  n = Append(reason, n, sizeof reason, " ");
  Append(reason, n, sizeof reason, SignalName(sig));
  WriteReport(reason);
  // End as the signal would have: default action, delivered when this handler returns.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

void OnTerminate() {
  const char* what = "uncaught exception of an unknown type";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      size_t n = Append(g_crash.message, 0, sizeof g_crash.message, "uncaught exception: ");
      Append(g_crash.message, n, sizeof g_crash.message, x.what());
      what = g_crash.message;
    } catch (...) {
    }
  } else {
    what = "std::terminate called without an exception";
  }
  WriteReport(what);
  // abort() raises SIGABRT; the report is written already, so let it end the process plainly.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGABRT, &dfl, nullptr);
  std::abort();
}

void KeepLine(LogLevel level, std::string_view line) {
  unsigned i = g_crash.linesWritten.load();
  int slot = int(i % kKeptLines);
  const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warning] " : "";
  size_t n = Append(g_crash.lines[slot], 0, kLineBytes, prefix);
  size_t take = std::min(line.size(), size_t(kLineBytes - 1) - n);
  std::memcpy(g_crash.lines[slot] + n, line.data(), take);
  g_crash.lines[slot][n + take] = 0;
  g_crash.lineLengths[slot] = int(n + take);
  g_crash.linesWritten.store(i + 1);
}

class LocalCrashReports final : public ICrashReports {
 public:
  // The log is kept from creation on, so a report also shows what happened before collection
  // was switched on.
  explicit LocalCrashReports(std::string dataDir) : folder_(std::move(dataDir) + "/crashes") {
    if (!g_crash.listener) {
      g_crash.linesWritten.store(0);
      g_crash.listener = Log::AddListener(KeepLine);
      ownsListener_ = true;
    }
  }
  ~LocalCrashReports() override {
    SetCollectionEnabled(false);
    if (ownsListener_) {
      Log::RemoveListener(g_crash.listener);
      g_crash.listener = 0;
    }
  }

  void SetCollectionEnabled(bool on) override {
    if (on == enabled_) return;
    if (on) Install();
    else Uninstall();
  }
  bool collectionEnabled() const override { return enabled_; }

 private:
  void Install() {
    if (g_crash.installed) {
      Log::Warning("Crash reports: another reporter is collecting already");
      return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec || folder_.size() + 1 > sizeof g_crash.folder) {
      Log::Error("Crash reports: cannot use the folder " + folder_ + "; crashes are not reported");
      return;
    }
    std::memcpy(g_crash.folder, folder_.c_str(), folder_.size() + 1);
    g_crash.reporting.store(false);

    stack_t ss{};
    ss.ss_sp = g_crash.altStack;
    ss.ss_size = sizeof g_crash.altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_handler = OnFatalSignal;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) ::sigaction(kFatalSignals[i], &sa, &g_crash.previous[i]);
    g_crash.previousTerminate = std::set_terminate(OnTerminate);
    g_crash.installed = true;
    enabled_ = true;
  }
  void Uninstall() {
    if (!g_crash.installed) return;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) ::sigaction(kFatalSignals[i], &g_crash.previous[i], nullptr);
    std::set_terminate(g_crash.previousTerminate);
    g_crash.installed = false;
    enabled_ = false;
  }

  std::string folder_;
  bool enabled_ = false;
  bool ownsListener_ = false;
};

}  // namespace

std::unique_ptr<ICrashReports> CreateLocalCrashReports(const std::string& dataDir) {
  return std::make_unique<LocalCrashReports>(dataDir);
}

void SetCrashReportNote(const std::string& line) {
  const size_t n = std::min(line.size(), sizeof g_crash.note - 1);
  std::memcpy(g_crash.note, line.data(), n);
  g_crash.note[n] = 0;
}

}  // namespace eng
