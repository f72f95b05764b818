// The outside services the game talks to, reached through one registry that the app fills.
// Every slot starts with a null implementation, so tests and headless runs need nothing.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ad_mediation.h"
#include "platform/services/analytics.h"
#include "platform/services/crash_reports.h"
#include "platform/services/device.h"
#include "platform/services/push_messages.h"
#include "platform/services/remote_config.h"

namespace eng {

// Native dialogs and the store's in-app review.
class INativeUI {
 public:
  virtual ~INativeUI() = default;
  virtual void ShowAlert(const std::string& title, const std::string& message, const std::string& button,
                         std::function<void()> onClose) = 0;
  virtual void RequestReview(std::function<void(bool shown)> done) = 0;
};

struct NullNativeUI final : INativeUI {
  void ShowAlert(const std::string&, const std::string&, const std::string&, std::function<void()> onClose) override {
    if (onClose) onClose();
  }
  void RequestReview(std::function<void(bool)> done) override {
    if (done) done(false);
  }
};

// The registry. Main thread only; the app replaces the null slots with desktop stand-ins. The
// services belong to the running engine (a new engine starts with the null ones); with no engine
// the getters give null services and the setters refuse (with an error line).
namespace Services {
IDevice& Device();
IAnalytics& Analytics();
IRemoteConfig& RemoteConfig();
INativeUI& NativeUI();
IPushMessages& Push();
ICrashReports& CrashReports();
IAdMediation& AdMediation();
IAdSurfaces& AdSurfaces();
void SetPush(std::unique_ptr<IPushMessages> p);
void SetAdMediation(std::unique_ptr<IAdMediation> a);
void SetAdSurfaces(std::unique_ptr<IAdSurfaces> a);
void SetDevice(std::unique_ptr<IDevice> d);
void SetAnalytics(std::unique_ptr<IAnalytics> a);
void SetRemoteConfig(std::unique_ptr<IRemoteConfig> r);
void SetNativeUI(std::unique_ptr<INativeUI> n);
void SetCrashReports(std::unique_ptr<ICrashReports> c);
// Back to the null implementations (tests).
void Reset();
}  // namespace Services

}  // namespace eng
