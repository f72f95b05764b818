// The desktop analytics stand-in: events as JSON lines in the data folder.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"

namespace eng {
namespace {

// Frames the dependency check takes, as a real service's start-up would.
constexpr int kDependencyCheckFrames = 3;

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

// Turns both kinds of event into a JSON object and passes it to Write, which opens the file lazily
// and appends one line. Consent and an earlier file failure are checked there, so the two entry
// points need no checks of their own.
class LocalAnalytics final : public IAnalytics {
 public:
  LocalAnalytics(std::string dataDir, bool available)
      : folder_(std::move(dataDir) + "/analytics"), available_(available) {}
  ~LocalAnalytics() override {
    if (file_) std::fclose(file_);
  }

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
  // Events that arrive while storage is denied are dropped, not queued, so granting consent later
  // does not bring them back.
  void Write(const std::string& name, nlohmann::ordered_json params) {
    if (!storageGranted_ || failed_) return;
    if (!file_ && !Open()) return;
    nlohmann::ordered_json line;
    line["t"] = Engine::Current() ? Engine::Current()->unscaledTime() : 0.0;
    line["utc"] = UtcNow();
    line["name"] = name;
    line["params"] = std::move(params);
    // Invalid UTF-8 in a name or value is replaced rather than thrown on.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';
    // Flushed per line, so a run that is killed keeps every event it sent.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
      Log::Error("Analytics: cannot write to " + folder_ + "/events.jsonl; no more events are recorded this run");
      failed_ = true;
      return;
    }
    // Reached only after a complete write and flush, so the count leaves out dropped and failed
    // events.
    ++written_;
  }
  bool Open() {
    std::error_code ec;
    // The error_code overload keeps this from throwing on a file system error; if the folder is
    // still absent, fopen fails and the branch below reports it.
    std::filesystem::create_directories(folder_, ec);
    // Append mode keeps the lines of earlier runs.
    file_ = std::fopen((folder_ + "/events.jsonl").c_str(), "a");
    if (!file_) {
      Log::Error("Analytics: cannot open " + folder_ + "/events.jsonl; events are not recorded this run");
      failed_ = true;
    }
    return file_ != nullptr;
  }

  std::string folder_;
  bool available_;
  // Storage counts as granted until SetConsent says otherwise.
  bool storageGranted_ = true;
  // Once set it stays set for this object's life, so a broken file is reported once and not for
  // each event.
  bool failed_ = false;
  std::FILE* file_ = nullptr;
  int written_ = 0;
};

}  // namespace

std::unique_ptr<IAnalytics> CreateLocalAnalytics(const std::string& dataDir, bool dependenciesAvailable) {
  return std::make_unique<LocalAnalytics>(dataDir, dependenciesAvailable);
}

}  // namespace eng
