// The remote configuration service as the game sees it: fetch (with a cache expiry), activate,
// the information of the last fetch, and the active values as text with typed readings.
// Fetched values take effect only once activated. The local stand-in reads a JSON object file.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/service_task.h"

namespace eng {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

// Times are milliseconds since the Unix epoch (UTC); 0 = never.
struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  int64_t throttledEndTimeMs = 0;
  int64_t fetchTimeMs = 0;
};

// One value as the service holds it: text, read as a number or a bool on demand. A reading that
// does not fit the text is nullopt, never an exception.
class RemoteValue {
 public:
  RemoteValue() = default;
  explicit RemoteValue(std::string text) : text_(std::move(text)) {}
  const std::string& StringValue() const { return text_; }
  // A finite decimal number, surrounding blanks allowed ("12.9", "1e3").
  std::optional<double> DoubleValue() const;
  // "true"/"1"/"yes"/"on"… or "false"/"0"/"no"/"off"/""… (any case).
  std::optional<bool> BooleanValue() const;
  bool operator==(const RemoteValue&) const = default;

 private:
  std::string text_;
};

using RemoteValues = std::map<std::string, RemoteValue>;  // key order is the service's order

class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;
  // Completes (true) when new values were fetched; faults when the fetch failed or was throttled
  // (Info() tells which). A cache expiry of 0 always goes to the source.
  virtual std::shared_ptr<ServiceTask<bool>> FetchAsync(double cacheExpirySeconds) = 0;
  // Makes the last fetched values the active ones; the result says whether anything changed.
  virtual std::shared_ptr<ServiceTask<bool>> ActivateAsync() = 0;
  virtual ConfigInfo Info() const = 0;
  virtual RemoteValues AllValues() const = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::optional<RemoteValue> GetValue(const std::string& key) const = 0;
};

// No source: a fetch fails with an error at once, as offline. A test that sets `serveFetched`
// gets a successful fetch of `fetched` instead (activation copies it to `active`).
class NullRemoteConfig final : public IRemoteConfig {
 public:
  RemoteValues fetched;  // what a served fetch delivers
  RemoteValues active;   // what readers see
  ConfigInfo info;
  bool serveFetched = false;

  std::shared_ptr<ServiceTask<bool>> FetchAsync(double) override;
  std::shared_ptr<ServiceTask<bool>> ActivateAsync() override;
  ConfigInfo Info() const override { return info; }
  RemoteValues AllValues() const override { return active; }
  bool HasKey(const std::string& key) const override { return active.count(key) > 0; }
  std::optional<RemoteValue> GetValue(const std::string& key) const override;

 private:
  RemoteValues pending_;
};

// Reads `sourcePath`, a JSON object of key → value (numbers, bools, texts; arrays and objects are
// kept as their JSON text), when a fetch is asked; the fetch finishes a few frames later. It fails
// with an error when the file is missing or not a JSON object, and reports throttling (for N
// seconds from now) when the object holds "_throttle_seconds": N.
std::unique_ptr<IRemoteConfig> CreateLocalRemoteConfig(const std::string& sourcePath);

}  // namespace eng
