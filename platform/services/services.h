// The outside services the game talks to, reached through one registry that the app fills.
// Every slot starts with a null implementation, so tests and headless runs need nothing.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ad_mediation.h"
#include "platform/services/device.h"

namespace eng {

// Analytics, crash reports and push messages: fire-and-forget sinks.
class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  // Starts the services; `done(ok)` runs on the main thread when start-up has finished.
  virtual void Initialize(std::function<void(bool ok)> done) = 0;
  virtual void SetConsent(bool analytics, bool ads) = 0;
  virtual void LogEvent(const std::string& name, const std::map<std::string, std::string>& params) = 0;
  virtual void RecordCrash(const std::string& message) = 0;
};

// Remote configuration: fetch then activate; values as text (typed by the caller).
class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;
  virtual void FetchAndActivate(std::function<void(bool ok)> done) = 0;
  virtual bool Has(const std::string& key) = 0;
  virtual std::string GetString(const std::string& key) = 0;
};

// Push messages: a token once registered, and messages as they arrive (main thread).
class IPushMessages {
 public:
  virtual ~IPushMessages() = default;
  virtual void Initialize(std::function<void(const std::string& token)> onToken,
                          std::function<void(const std::string& title, const std::string& body)> onMessage) = 0;
};

// Native dialogs and the store's in-app review.
class INativeUI {
 public:
  virtual ~INativeUI() = default;
  virtual void ShowAlert(const std::string& title, const std::string& message, const std::string& button,
                         std::function<void()> onClose) = 0;
  virtual void RequestReview(std::function<void(bool shown)> done) = 0;
};

struct NullAnalytics final : IAnalytics {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;  // kept for tests
  void Initialize(std::function<void(bool)> done) override {
    if (done) done(true);
  }
  void SetConsent(bool, bool) override {}
  void LogEvent(const std::string& n, const std::map<std::string, std::string>& p) override { events.push_back({n, p}); }
  void RecordCrash(const std::string&) override {}
};

struct NullRemoteConfig final : IRemoteConfig {
  std::map<std::string, std::string> values;
  void FetchAndActivate(std::function<void(bool)> done) override {
    if (done) done(false);
  }
  bool Has(const std::string& k) override { return values.count(k) > 0; }
  std::string GetString(const std::string& k) override {
    auto it = values.find(k);
    return it == values.end() ? std::string() : it->second;
  }
};

struct NullPushMessages final : IPushMessages {
  void Initialize(std::function<void(const std::string&)>, std::function<void(const std::string&, const std::string&)>) override {}
};

struct NullNativeUI final : INativeUI {
  void ShowAlert(const std::string&, const std::string&, const std::string&, std::function<void()> onClose) override {
    if (onClose) onClose();
  }
  void RequestReview(std::function<void(bool)> done) override {
    if (done) done(false);
  }
};

// The registry. Main thread only; the app replaces the null slots with desktop stand-ins.
namespace Services {
IDevice& Device();
IAnalytics& Analytics();
IRemoteConfig& RemoteConfig();
INativeUI& NativeUI();
IPushMessages& Push();
IAdMediation& AdMediation();
IAdSurfaces& AdSurfaces();
void SetPush(std::unique_ptr<IPushMessages> p);
void SetAdMediation(std::unique_ptr<IAdMediation> a);
void SetAdSurfaces(std::unique_ptr<IAdSurfaces> a);
void SetDevice(std::unique_ptr<IDevice> d);
void SetAnalytics(std::unique_ptr<IAnalytics> a);
void SetRemoteConfig(std::unique_ptr<IRemoteConfig> r);
void SetNativeUI(std::unique_ptr<INativeUI> n);
// Back to the null implementations (tests).
void Reset();
}  // namespace Services

}  // namespace eng
