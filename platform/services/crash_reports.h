// Crash reporting as the game sees it: one switch that turns collection on. The desktop stand-in
// writes a short report to the data folder when the process dies of a fatal signal or an
// uncaught exception.
#pragma once
#include <memory>
#include <string>

namespace eng {

class ICrashReports {
 public:
  virtual ~ICrashReports() = default;
  virtual void SetCollectionEnabled(bool on) = 0;
  virtual bool collectionEnabled() const = 0;
};

class NullCrashReports final : public ICrashReports {
 public:
  void SetCollectionEnabled(bool on) override { enabled_ = on; }
  bool collectionEnabled() const override { return enabled_; }

 private:
  bool enabled_ = false;
};

// While enabled, a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or an uncaught
// exception writes "<dataDir>/crashes/crash-<unix seconds>-<pid>.txt" with the signal or the
// exception's message and the last 50 log lines (kept from the reporter's creation on, so lines
// from before collection was enabled count too), using async-signal-safe calls only, and the
// process then ends as it would have. Signal handlers are process-wide: the reporter enabled
// last owns them, and disabling (or destroying) it restores what was there before.
std::unique_ptr<ICrashReports> CreateLocalCrashReports(const std::string& dataDir);
// A line every later crash report carries under its reason (the input recording of the run, say);
// empty for none. Longer lines are cut.
void SetCrashReportNote(const std::string& line);

}  // namespace eng
