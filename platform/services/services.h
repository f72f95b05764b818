// The outside services the game talks to, reached through one registry that the app fills.
// Every slot starts with a null implementation, so tests and headless runs need nothing.
#pragma once
#include <cstdint>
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
// The review runs in two steps, each ending with an error code (NoError on success): a request
// for a review flow, which yields the review information, and the launch of that flow.
enum class ReviewError { NoError, PlayStoreNotFound, InvalidRequest, InternalError, Canceled };
const char* ReviewErrorName(ReviewError e);  // "NoError", "PlayStoreNotFound", ...
struct ReviewInfo {
  int64_t id = 0;
};

class INativeUI {
 public:
  virtual ~INativeUI() = default;
  // A modal alert with one button; onClose runs (main thread) when the player closes it.
  virtual void ShowAlert(const std::string& title, const std::string& message, const std::string& button,
                         std::function<void()> onClose) = 0;
  virtual void RequestReviewFlow(std::function<void(ReviewError, ReviewInfo)> done) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewError)> done) = 0;
};

// Alerts stay open until CloseAlert (as a player would leave them); the review steps answer at
// once with the set codes.
struct NullNativeUI final : INativeUI {
  struct Alert {
    std::string title, message, button;
    std::function<void()> onClose;
  };
  std::vector<Alert> alerts;  // open alerts, oldest first
  int alertsShown = 0;
  ReviewError requestError = ReviewError::NoError, launchError = ReviewError::NoError;
  int reviewsLaunched = 0;
  void ShowAlert(const std::string& t, const std::string& m, const std::string& b, std::function<void()> onClose) override {
    ++alertsShown;
    alerts.push_back({t, m, b, std::move(onClose)});
  }
  // Closes the oldest open alert; false when none is open.
  bool CloseAlert() {
    if (alerts.empty()) return false;
    Alert a = std::move(alerts.front());
    alerts.erase(alerts.begin());
    if (a.onClose) a.onClose();
    return true;
  }
  void RequestReviewFlow(std::function<void(ReviewError, ReviewInfo)> done) override {
    if (done) done(requestError, ReviewInfo{requestError == ReviewError::NoError ? 1 : 0});
  }
  void LaunchReviewFlow(const ReviewInfo&, std::function<void(ReviewError)> done) override {
    ++reviewsLaunched;
    if (done) done(launchError);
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
