// Remote values' typed readings, the null service, and the desktop stand-in that reads a file.
#include "platform/services/remote_config.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"

namespace eng {
namespace {

// Text of nothing but blanks has no first non-blank, so it returns empty before e, which is npos
// then too, is used in the length.
std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The whole trimmed text has to be one finite number: " 2.5 " gives 2.5, while "12abc" stops
// strtod early and "1e999" overflows to infinity, so both give nothing.
std::optional<double> RemoteValue::DoubleValue() const {
  std::string t = Trimmed(text_);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Case and outer blanks don't matter, so " Yes " is true. Empty text counts as false here though
// DoubleValue gives nothing for it; a word in neither list, such as "2", gives nothing.
std::optional<bool> RemoteValue::BooleanValue() const {
  std::string t = Trimmed(text_);
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
  // above 127 can be as plain char.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
    if (t == yes) return true;
  for (const char* no : {"0", "false", "f", "no", "n", "off", ""})
    if (t == no) return false;
  return std::nullopt;
}

std::shared_ptr<ServiceTask<bool>> NullRemoteConfig::FetchAsync(double) {
  if (!serveFetched) {
    info.lastFetchStatus = LastFetchStatus::Failure;
    info.lastFetchFailureReason = FetchFailureReason::Error;
    return ServiceTask<bool>::Finished(TaskState::Faulted, false, "no remote configuration source");
  }
  // The fetched values only wait here; GetValue keeps answering from active until ActivateAsync. A
  // failed fetch leaves the waiting set alone.
  pending_ = fetched;
  info.lastFetchStatus = LastFetchStatus::Success;
  info.fetchTimeMs = NowMs();
  return ServiceTask<bool>::Finished(TaskState::Completed, true);
}

std::shared_ptr<ServiceTask<bool>> NullRemoteConfig::ActivateAsync() {
  // Compared before the assignment, so activating the same set twice reports a change at most the
  // first time.
  bool changed = active != pending_;
  active = pending_;
  return ServiceTask<bool>::Finished(TaskState::Completed, changed);
}

std::optional<RemoteValue> NullRemoteConfig::GetValue(const std::string& key) const {
  auto it = active.find(key);
  if (it == active.end()) return std::nullopt;
  return it->second;
}

namespace {

// Frames a fetch and an activation take, as a real service's round trip would.
constexpr int kFetchFrames = 3;
constexpr int kActivateFrames = 1;
constexpr size_t kMaxSourceBytes = size_t(1) << 20;
const char* const kThrottleKey = "_throttle_seconds";
// Longer throttles are not a service's answer (and their milliseconds would not fit an int64).
constexpr double kMaxThrottleSeconds = 365.0 * 86400.0;

// Values move in two steps: FetchAsync reads the file into fetched_, and ActivateAsync copies that
// to active_, which the getters read.
class LocalRemoteConfig final : public IRemoteConfig {
 public:
  explicit LocalRemoteConfig(std::string path) : path_(std::move(path)) {}

  std::shared_ptr<ServiceTask<bool>> FetchAsync(double) override {
    // Every failure ends here. fetched_ and active_ stay untouched, so a set from an earlier
    // successful fetch can still be activated.
    auto fail = [this](FetchFailureReason why, std::string error) {
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = why;
      return inflight_ = ServiceTask<bool>::FinishAfterFrames(kFetchFrames, TaskState::Faulted, false, std::move(error));
    };
    if (!FileExists(path_)) {
      Log::Info("Remote configuration: no source file " + path_ + "; the built-in values stay");
      return fail(FetchFailureReason::Error, "no source file");
    }
    auto bytes = ReadFile(path_, kMaxSourceBytes);
    std::string error;
    std::optional<Json> doc;
    if (bytes) doc = ParseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    if (!doc || !doc->is_object()) {
      Log::Warning("Remote configuration: " + path_ + " is not a JSON object" + (error.empty() ? "" : ": " + error) +
                   "; the built-in values stay");
      return fail(FetchFailureReason::Error, "source is not a JSON object");
    }
    // A positive number under this key makes the fetch fail as throttled: 60 puts the end time
    // 60000 ms from now, and the file's other keys are not read.
    if (auto t = doc->find(kThrottleKey); t != doc->end() && t->is_number() && t->get<double>() > 0) {
      const double seconds = t->get<double>();
      if (seconds <= kMaxThrottleSeconds) {
        info_.throttledEndTimeMs = NowMs() + int64_t(seconds * 1000.0);
        return fail(FetchFailureReason::Throttled, "throttled");
      }
      Log::Warning("Remote configuration: \"" + std::string(kThrottleKey) + "\" of " + std::to_string(seconds) +
                   " s is beyond a year; it is ignored");
    }
    RemoteValues values;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
      if (it.key() == kThrottleKey) continue;
      const Json& v = it.value();
      // Values are kept as text for RemoteValue to parse: a string without its JSON quotes, 5 as
      // "5", true as "true", nested objects as JSON. Null becomes empty text, which reads as false
      // but as no number.
      values[it.key()] = RemoteValue(v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump());
    }
    // Replaces the earlier set whole rather than merging, so a key dropped from the file also
    // vanishes at the next activation.
    fetched_ = std::move(values);
    info_.lastFetchStatus = LastFetchStatus::Success;
    // Clears the reason an earlier failed fetch left behind.
    info_.lastFetchFailureReason = FetchFailureReason::Invalid;
    info_.fetchTimeMs = NowMs();
    return inflight_ = ServiceTask<bool>::FinishAfterFrames(kFetchFrames, TaskState::Completed, true);
  }

  std::shared_ptr<ServiceTask<bool>> ActivateAsync() override {
    bool changed = fetched_ && *fetched_ != active_;
    if (fetched_) active_ = *fetched_;
    return ServiceTask<bool>::FinishAfterFrames(kActivateFrames, TaskState::Completed, changed);
  }

  // The outcome is known when the fetch is asked; it shows once the fetch has finished.
  ConfigInfo Info() const override {
    ConfigInfo i = info_;
    // Only the returned copy says Pending; info_ already holds the outcome, and the copy's other
    // fields show it at once.
    if (inflight_ && !inflight_->done()) i.lastFetchStatus = LastFetchStatus::Pending;
    return i;
  }
  RemoteValues AllValues() const override { return active_; }
  bool HasKey(const std::string& key) const override { return active_.count(key) > 0; }
  std::optional<RemoteValue> GetValue(const std::string& key) const override {
    auto it = active_.find(key);
    if (it == active_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::string path_;
  ConfigInfo info_;
  std::shared_ptr<ServiceTask<bool>> inflight_;
  // Unset until a fetch succeeds, which differs from an empty map: activating while unset keeps
  // active_, activating an empty map clears it.
  std::optional<RemoteValues> fetched_;
  RemoteValues active_;
};

}  // namespace

std::unique_ptr<IRemoteConfig> CreateLocalRemoteConfig(const std::string& sourcePath) {
  return std::make_unique<LocalRemoteConfig>(sourcePath);
}

}  // namespace eng
