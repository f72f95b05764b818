// HalvexAnalysisManager: registration, the service start-up, push messages and the reports.
// The remote-configuration half is in halvex_analysis_remote.cpp.
#include "telemetry/analytics/halvex_analysis_manager.h"

#include <cstdio>
#include <exception>

#include "meta/device/device_settings_manager.h"
#include "platform/core/log.h"
#include "platform/core/report.h"
#include "platform/services/services.h"
#include "platform/storage/settings.h"
#include "telemetry/analytics/halvex_remote_config.h"

namespace {
// Brings up the analytics, crash-report and push services for a single live manager and sends the
// game's reports through them. Awake claims the shared instance, Start attaches the ad controller
// listener and launches the start-up routine, and that routine opens the sendAnalytics gate if the
// dependency check succeeds. It then raises the initialised event whether or not the check
// succeeded, so ads do not depend on analytics. Events and ad reports return early while the gate
// is closed. OnDestroy undoes what Awake and the routine registered with outside services.
const char* const kAdValuePrefix = "tROAS";
}  // namespace

HalvexAnalysisManager* HalvexAnalysisManager::instance() {
  if (!Instance)
    eng::Log::Error("HalvexAnalysisManager instance is null. Make sure the instance is initialized before accessing it.");
  // Still null after the error line, so callers have to check the result.
  return Instance;
}

void HalvexAnalysisManager::Awake() {
  if (Instance && Instance != this) {
    eng::Destroy(gameObject());
    // Leaving before the assignment means a duplicate never equals Instance, so its OnDestroy and
    // destructor do nothing and the first manager's sections and push callbacks stay in place.
    return;
  }
  Instance = this;
  // What the game reads of the remote values at exit, and how analytics fared this run.
  reportSections_[0] = eng::Report::AddSection("remote_config", [] {
    return eng::Json{{"Ad_AllScreen", HalvexRemoteConfig::Ad_AllScreen.get()},
                     {"timerAD", HalvexRemoteConfig::timerAD.get()},
                     {"Use_AppOpen_Ad", HalvexRemoteConfig::Use_AppOpen_Ad.get()},
                     {"Rate_us_popup", HalvexRemoteConfig::Rate_us_popup.get()},
                     {"adDelayTime_sdk", HalvexRemoteConfig::adDelayTime_sdk.get()},
                     {"deviceIds", HalvexRemoteConfig::deviceIds.get()}};
  });
  // This section captures the manager itself, so it must be removed before the manager goes away;
  // OnDestroy does that through the stored id.
  reportSections_[1] = eng::Report::AddSection("analytics", [this] {
    return eng::Json{{"ready", sendAnalytics}, {"events", eng::Services::Analytics().eventsWritten()}};
  });
}

void HalvexAnalysisManager::Start() {
  // Attached before the routine is started, because the event is raised only once and a listener
  // added afterwards could miss it.
  OnFirebaseInitialized.AddListener([this] { StartAdControllerHook(); });
  StartRoutine(ServiceStartUp());
  // The device tier's records become remote records, so a fetched "Device_Settings" replaces them.
  if (auto* tier = gameObject()->GetComponent<DeviceSettingsManager>(); tier && tier->EnsureAdsSettings())
    SetupPluginRemoteData(tier->DeviceSettingsJsonText(), tier->LowEndDevicesJsonText());
}

void HalvexAnalysisManager::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  // An id of 0 means no section. Each id is zeroed as it is handed over, so none can be removed
  // twice.
  for (int& id : reportSections_)
    if (id) eng::Report::RemoveSection(std::exchange(id, 0));
  // Both push callbacks capture this manager, so they are replaced with null before it goes away.
  // The flag limits this to a manager that installed them.
  if (listeningToPush_) eng::Services::Push().Listen(nullptr, nullptr);
  listeningToPush_ = false;
}

HalvexAnalysisManager::~HalvexAnalysisManager() {
  // Covers destruction without a preceding OnDestroy. After a normal OnDestroy, Instance is
  // already null and the clean-up does not run again.
  if (Instance == this) OnDestroy();
}

eng::Routine HalvexAnalysisManager::ServiceStartUp() {
  eng::IAnalytics& analytics = eng::Services::Analytics();
  using eng::ConsentStatus;
  using eng::ConsentType;
  // Set before the dependency check, and therefore before sendAnalytics can let the first event
  // out.
  analytics.SetConsent({{ConsentType::AdUserData, ConsentStatus::Granted},
                        {ConsentType::AnalyticsStorage, ConsentStatus::Granted},
                        {ConsentType::AdPersonalization, ConsentStatus::Granted},
                        {ConsentType::AdStorage, ConsentStatus::Granted}});
  eng::Log::Info("Checking Dependencies");
  auto check = analytics.CheckDependencies();
  // A named wait: the owning capture must not live in a temporary across the suspension.
  eng::WaitUntil checkDone([check] { return check->done(); });
  co_await checkDone;
  try {
    // Sits outside the dependency test, so crash collection is switched on even when the check
    // fails or reports the services unavailable.
    eng::Services::CrashReports().SetCollectionEnabled(true);
    // completed() is tested first, so result() is read only from a check that finished properly;
    // the error branch uses the same test to word its message.
    if (check->completed() && check->result() == eng::DependencyStatus::Available) {
      sendAnalytics = true;
      // Set before Listen, so OnDestroy clears the callbacks even if Listen throws part-way.
      listeningToPush_ = true;
      eng::Services::Push().Listen([this](const std::string& token) { OnTokenReceived(token); },
                                   [this](const eng::PushMessage& m) { OnMessageReceived(m); });
      eng::Log::Info("=================> Analytics, crash reporting and push messaging initialized successfully =================>");
    } else {
      eng::Log::Error("Could not resolve all analytics dependencies: " +
                      std::string(check->completed() ? "unavailable" : "the check failed"));
    }
  } catch (...) {
    // A failed start-up leaves sendAnalytics false; the ad controller still starts below.
  }
  RaiseFirebaseInitialized();
}

void HalvexAnalysisManager::RaiseFirebaseInitialized() {
  if (firebaseInitializedRaised_) return;
  // Set before Invoke, so a listener that leads back here cannot raise the event a second time.
  firebaseInitializedRaised_ = true;
  OnFirebaseInitialized.Invoke();
}

AdControllerLink* HalvexAnalysisManager::FindAdController() const {
  // An assigned component that is not an AdControllerLink yields null; there is no fall-back to
  // this object's own controller in that case.
  if (adController) return dynamic_cast<AdControllerLink*>(adController.get());
  return gameObject() ? gameObject()->GetComponent<AdControllerLink>() : nullptr;
}

void HalvexAnalysisManager::StartAdControllerHook() {
  if (AdControllerLink* c = FindAdController()) c->StartAdController();
  else eng::Log::Info("No ad controller to start");
}

void HalvexAnalysisManager::OnTokenReceived(const std::string&) {
  // The token identifies this install to the sender: its value stays out of the log.
  eng::Log::Info("Received a push registration token");
}

void HalvexAnalysisManager::OnMessageReceived(const eng::PushMessage& message) {
  eng::Log::Info("Received a new message");
  // The notification part is optional: a message may carry only data, and then no title or body is
  // logged.
  if (message.notification) {
    eng::Log::Info("Title: " + message.notification->title);
    eng::Log::Info("Body: " + message.notification->body);
  }
  if (!message.data.empty()) {
    eng::Log::Info("Message data:");
    for (const auto& [key, value] : message.data) eng::Log::Info(key + ": " + value);
  }
}

void HalvexAnalysisManager::CustomEvent(const std::string& eventName) {
  if (!sendAnalytics) return;
  eng::Log::Info("Halvex_Firebase_" + eventName);
  // A failing event is logged as a warning and goes no further, so game code can report without
  // its own error handling.
  try {
    eng::Services::Analytics().LogEvent(eventName);
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Analytics event '") + eventName + "' failed: " + e.what());
  }
}

void HalvexAnalysisManager::AdAnalysis(AdControllerLink::BannerAdTypes adType) {
  if (!sendAnalytics) return;
  switch (adType) {
    case AdControllerLink::BANNER: return AdAnalysis(std::string("ad_banner"));
    case AdControllerLink::ADAPTIVE: return AdAnalysis(std::string("ad_adaptive_banner"));
    case AdControllerLink::NATIVE: return AdAnalysis(std::string("ad_native"));
    // IDLE_NATIVE ends up here and is not reported.
    default: return;
  }
}

void HalvexAnalysisManager::AdAnalysis(AdControllerLink::AdType adType) {
  if (!sendAnalytics) return;
  // AdType → label, in the enumeration's order.
  static const char* const kLabels[] = {"ad_static",   "ad_interstitial", "ad_rewarded",     "ad_rewarded_interstitial",
                                        "ad_no_reward", "ad_app_open",    "ad_app_open_max", "ad_limited_interstitial"};
  // The labels are indexed by the enumeration value, so a new AdType needs a label at the same
  // position. REWARDED (2) gives "ad_rewarded"; with eight labels, 7 is the last accepted value
  // and 8 is dropped.
  if (adType < 0 || adType >= int32_t(std::size(kLabels))) return;
  AdAnalysis(std::string(kLabels[adType]));
}

// The two enumeration overloads end here with their label. Only ENGINE sends something and NONE
// leaves a log line; FIREBASE, the default, is served by PaidAdAnalytics instead.
void HalvexAnalysisManager::AdAnalysis(const std::string& adType) {
  if (!sendAnalytics) return;
  if (analyticsType == NONE) {
    eng::Log::Info("No analytics sent");
  } else if (analyticsType == ENGINE) {
    // The version is the parameter's name and the label its value, for example "1.0" with
    // "ad_rewarded", so counts are grouped by app version.
    eng::Services::Analytics().SendCustomEvent("Ads_Analysis", {{appVersion, adType}});
  }
}

void HalvexAnalysisManager::PaidAdAnalytics(const std::string&, const eng::AdInfo& info) {
  if (!sendAnalytics) return;
  if (analyticsType == NONE) {
    eng::Log::Info("No analytics sent");
    return;
  }
  if (analyticsType != FIREBASE) return;
  const std::vector<eng::AnalyticsParameter> params = {
      {"ad_platform", std::string(kAdPlatformName)}, {"ad_source", info.networkName},
      {"ad_unit_name", info.adUnitIdentifier},       {"ad_format", info.adFormat},
      {"value", info.revenue},                       {"currency", std::string("USD")},
  };
  eng::Services::Analytics().LogEvent("ad_impression", params);
  std::string text = "ad_impression";
  for (const auto& p : params) {
    // Comparing addresses with the first element picks the separator, giving "ad_impression
    // ad_platform=..., ad_source=...".
    text += (&p == &params.front() ? " " : ", ") + p.name + "=";
    if (auto* s = std::get_if<std::string>(&p.value)) text += *s;
    else {
      char num[32];
      // Relies on every non-text parameter above being a double, as "value" is; std::get throws
      // for any other type, so adding an integer parameter needs a branch here.
      std::snprintf(num, sizeof num, "%.10g", std::get<double>(p.value));
      text += num;
    }
  }
  eng::Log::Info(text);
}

void HalvexAnalysisManager::setAdValue(const std::string& str, const std::string& val) {
  // The prefix keeps these entries apart from other settings: "day1" is stored under "tROASday1".
  // getAdValue must build the key the same way.
  eng::Settings::SetString(kAdValuePrefix + str, val);
}

std::string HalvexAnalysisManager::getAdValue(const std::string& str) {
  return eng::Settings::GetString(kAdValuePrefix + str, "0");
}
