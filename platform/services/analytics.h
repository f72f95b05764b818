// The analytics service as the game sees it: consent per type, a dependency check that answers
// later, named events with text or number parameters, and the engine's own custom events.
// The local stand-in writes every event to a file in the data folder; the null one keeps them in
// memory (tests read them).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/services/service_task.h"

namespace eng {

enum class ConsentType { AdUserData, AnalyticsStorage, AdPersonalization, AdStorage };
enum class ConsentStatus { Denied, Granted };
enum class DependencyStatus { Available, Unavailable };

// One event parameter; numbers are doubles, as the service stores them.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;
  bool operator==(const AnalyticsParameter&) const = default;
};

// One event as sent: parameters keep the order they were given in.
struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> params;
};

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void SetConsent(const std::map<ConsentType, ConsentStatus>& consent) = 0;
  // Whether the services can run on this install; the answer comes some frames later.
  virtual std::shared_ptr<ServiceTask<DependencyStatus>> CheckDependencies() = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params = {}) = 0;
  // The engine's own analytics: a custom event with a dictionary of values.
  virtual void SendCustomEvent(const std::string& name, const std::map<std::string, std::string>& data) = 0;
  // Events recorded this run (both kinds), for the run report.
  virtual int eventsWritten() const = 0;
};

// Keeps events in memory; the dependency check answers `dependencies` after `checkFrames` frames.
class NullAnalytics final : public IAnalytics {
 public:
  std::vector<AnalyticsEvent> events;
  std::map<ConsentType, ConsentStatus> consent;
  DependencyStatus dependencies = DependencyStatus::Available;
  int checkFrames = 3;

  void SetConsent(const std::map<ConsentType, ConsentStatus>& c) override { consent = c; }
  std::shared_ptr<ServiceTask<DependencyStatus>> CheckDependencies() override {
    return ServiceTask<DependencyStatus>::FinishAfterFrames(checkFrames, TaskState::Completed, dependencies);
  }
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) override {
    events.push_back({name, params});
  }
  void SendCustomEvent(const std::string& name, const std::map<std::string, std::string>& data) override {
    AnalyticsEvent e{name, {}};
    for (const auto& [k, v] : data) e.params.push_back({k, v});
    events.push_back(std::move(e));
  }
  int eventsWritten() const override { return int(events.size()); }
};

// Appends events to `<dataDir>/analytics/events.jsonl`, one JSON object a line, flushed per line:
//   {"t": <real seconds since start>, "utc": "<ISO time>", "name": "...", "params": {...}}
// The dependency check answers after a few frames: available, or unavailable when asked to be.
// Events are dropped while analytics storage consent is denied.
std::unique_ptr<IAnalytics> CreateLocalAnalytics(const std::string& dataDir, bool dependenciesAvailable);

}  // namespace eng
