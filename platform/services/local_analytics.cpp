// The desktop analytics stand-in: events as JSON lines in the data folder.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/line_file.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"

namespace eng {
namespace {

// Frames the dependency check takes, as a real service's start-up would.
constexpr int kDependencyCheckFrames = 3;
// Past this the events move to "events.jsonl.1" and a new file starts.
constexpr std::size_t kMaxEventFileBytes = std::size_t(4) << 20;

// Formats the current UTC time as ISO 8601 with milliseconds. Whole seconds and milliseconds come
// from one clock reading, so they can't straddle a second boundary: 1700000000123 ms since the
// epoch gives 2023-11-14T22:13:20.123Z.
std::string UtcNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  // tm_year counts from 1900 and tm_mon from 0, hence the two offsets in the call below.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

class LocalAnalytics final : public IAnalytics {
 public:
  LocalAnalytics(std::string dataDir, bool available)
      : folder_(std::move(dataDir) + "/analytics"), available_(available) {}

  // A map without an AnalyticsStorage entry leaves the earlier decision standing; other consent
  // types have no effect here.
  void SetConsent(const std::map<ConsentType, ConsentStatus>& consent) override {
    auto it = consent.find(ConsentType::AnalyticsStorage);
    if (it != consent.end()) storageGranted_ = it->second == ConsentStatus::Granted;
  }
  std::shared_ptr<ServiceTask<DependencyStatus>> CheckDependencies() override {
    return ServiceTask<DependencyStatus>::FinishAfterFrames(
        kDependencyCheckFrames, TaskState::Completed,
        available_ ? DependencyStatus::Available : DependencyStatus::Unavailable);
  }
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) override {
    // Starts as an explicit object so that an event without parameters is written with {} and not
    // null. If a name occurs twice, the later value replaces the earlier one.
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& param : params) {
      if (auto* text = std::get_if<std::string>(&param.value)) p[param.name] = *text;
      else p[param.name] = std::get<double>(param.value);
    }
    Write(name, std::move(p));
  }
  void SendCustomEvent(const std::string& name, const std::map<std::string, std::string>& data) override {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [k, v] : data) p[k] = v;
    Write(name, std::move(p));
  }
  int eventsWritten() const override { return written_; }

 private:
  void Write(const std::string& name, nlohmann::ordered_json params) {
    if (!storageGranted_ || failed_) return;
    if (!file_.isOpen() && !Open()) return;
    nlohmann::ordered_json line;
    line["t"] = Engine::Current() ? Engine::Current()->unscaledTime() : 0.0;
    line["utc"] = UtcNow();
    line["name"] = name;
    line["params"] = std::move(params);
    // Invalid UTF-8 in a name or value is replaced rather than thrown on.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // One write per line, taken back when it fails: a full disk loses this event, never the
    // file's shape. Said once per spell of failures.
    std::string why;
    if (!file_.Append(text, &why)) {
      if (!writeFailing_)
        Log::Error("Analytics: cannot write to " + file_.path() + " (" + why + "); events are lost until it works again");
      writeFailing_ = true;
      return;
    }
    writeFailing_ = false;
    ++written_;
  }
  bool Open() {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string path = folder_ + "/events.jsonl";
    std::string why;
    std::size_t cut = 0;
    if (!file_.Open(path, kMaxEventFileBytes, &why, &cut)) {
      Log::Error("Analytics: cannot open " + path + " (" + why + "); events are not recorded this run");
      failed_ = true;
      return false;
    }
    if (cut > 0)
      Log::Warning("Analytics: " + path + " ended in a torn line (" + std::to_string(cut) +
                   " bytes, an earlier run cut short); it was removed");
    return true;
  }

  std::string folder_;
  bool available_;
  bool storageGranted_ = true;
  bool failed_ = false;        // the file cannot be opened: nothing is recorded this run
  bool writeFailing_ = false;  // the latest event could not be written
  LineFile file_;
  int written_ = 0;
};

}  // namespace

std::unique_ptr<IAnalytics> CreateLocalAnalytics(const std::string& dataDir, bool dependenciesAvailable) {
  return std::make_unique<LocalAnalytics>(dataDir, dependenciesAvailable);
}

}  // namespace eng
