// HalvexAnalysisManager: starts the analytics, crash-reporting and push-messaging services,
// sends the game's analytics events and ad reports, and fetches the remote configuration and
// hands it to its consumers. When the service start-up has finished, whatever its outcome, it
// raises OnFirebaseInitialized, which starts the ad controller. Every report needs
// `sendAnalytics`, which becomes true only once the services' dependencies proved available.
// Main thread only: service results are awaited by the manager's own routines.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/push_messages.h"
#include "platform/services/remote_config.h"
#include "platform/core/ui_event.h"
#include "telemetry/analytics/ad_controller_link.h"

class HalvexAnalysisManager : public eng::Component {
 public:
  enum AnalyticsType : int32_t { ENGINE = 0, FIREBASE = 1, FACEBOOK = 2, NONE = 3, FIREBASE_AND_GAMEANALYTICS = 4 };
  enum DataType : int32_t { NUMBER = 0, STRING = 1, BOOLEAN = 2, JSON = 3 };

  struct FirebaseRemoteData;
  using RemoteEvent = eng::UIEvent<FirebaseRemoteData&>;
  // One named remote entry. Remote keys are matched against the whole of `name`; the value field
  // of `type` starts as the default and is overwritten by fetched values, then `onFetched` fires.
  struct FirebaseRemoteData {
    std::string name;
    DataType type = NUMBER;
    int32_t DefaultValue_Number = 0;
    std::string DefaultValue_String;
    bool DefaultValue_Boolean = false;
    std::string DefaultValue_Json;
    RemoteEvent onFetched;
  };

  // The first manager created; a later one destroys its own object.
  static inline HalvexAnalysisManager* Instance = nullptr;
  // Instance, with an error line when there is none.
  static HalvexAnalysisManager* instance();

  // --- Scene settings ---
  // The ad controller to start; when empty, the controller on this manager's object is used.
  eng::Ref<eng::Component> adController;
  AnalyticsType analyticsType = FIREBASE;  // which service receives the ad reports
  std::string appVersion = "1.0";          // the app's version text, the key of "Ads_Analysis"
  // Raised once when the service start-up has finished (the manager adds the ad controller's
  // start in Start; the scene binds the remote fetch).
  eng::UIEvent<> OnFirebaseInitialized;
  // Raised after each fetch cycle that activated values or failed; its listeners are the scene's.
  eng::UIEvent<> OnRemoteConfigInitialized;
  // Remote records: the scene's own entries, then the device-settings records when built.
  std::vector<FirebaseRemoteData> remote_Data;
  FirebaseRemoteData remote_adsSettings, remote_LowEndDevices;

  // --- State ---
  bool sendAnalytics = false;  // false → true once dependencies are available; never back

  static constexpr const char* kAdPlatformName = "Brikora Local Mediation";  // "ad_platform"

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  ~HalvexAnalysisManager() override;

  // --- Analytics ---
  // "Halvex_Firebase_" + name to the log and an event without parameters, when sendAnalytics.
  void CustomEvent(const std::string& eventName);
  void AdAnalysis(AdControllerLink::BannerAdTypes adType);
  void AdAnalysis(AdControllerLink::AdType adType);
  void AdAnalysis(const std::string& adType);
  // The paid-impression report of one ad ("ad_impression" for FIREBASE).
  void PaidAdAnalytics(const std::string& adString, const eng::AdInfo& info);
  // Stored text under "tROAS" + str (default "0"); nothing in the game uses them.
  void setAdValue(const std::string& str, const std::string& val);
  std::string getAdValue(const std::string& str);

  // --- Remote configuration ---
  // One fetch-and-activate cycle, continued on later frames by this component's routines.
  void FetchFireBase();
  // One typed remote value, or defaultValue when the service lacks it, holds a value of the
  // wrong form (logged) or T is not one of bool, text, a number or a list of texts.
  template <class T>
  static T FetchValue(const std::string& name, T defaultValue);
  // Builds the two JSON records from the device-tier settings' JSON texts (at start-up, when the
  // device-settings component is on this object); an empty text skips its record with an error.
  void SetupPluginRemoteData(const std::string& deviceSettingsJson, const std::string& lowEndDevicesJson);
  void OnFetchAdsSettings(FirebaseRemoteData& record);
  void OnFetchLowEndDevicesSettings(FirebaseRemoteData& record);
  // Stores every active remote value in the records whose name contains its key, then hands
  // all values to the ad controller.
  void OnRemoteDataFetched();

 private:
  eng::Routine ServiceStartUp();
  eng::Routine FetchCompletion(std::shared_ptr<eng::ServiceTask<bool>> fetch);
  void RaiseFirebaseInitialized();
  void StartAdControllerHook();
  AdControllerLink* FindAdController() const;
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const eng::PushMessage& message);
  // Says whether the service holds `name`, logging the not-found line when it does not.
  static bool RemoteHas(const std::string& name);
  static void LogUnsupportedType();

  bool firebaseInitializedRaised_ = false;
  bool listeningToPush_ = false;
  int reportSections_[2] = {0, 0};
};

template <>
bool HalvexAnalysisManager::FetchValue<bool>(const std::string& name, bool defaultValue);
template <>
std::string HalvexAnalysisManager::FetchValue<std::string>(const std::string& name, std::string defaultValue);
template <>
int32_t HalvexAnalysisManager::FetchValue<int32_t>(const std::string& name, int32_t defaultValue);
template <>
int64_t HalvexAnalysisManager::FetchValue<int64_t>(const std::string& name, int64_t defaultValue);
template <>
float HalvexAnalysisManager::FetchValue<float>(const std::string& name, float defaultValue);
template <>
double HalvexAnalysisManager::FetchValue<double>(const std::string& name, double defaultValue);
template <>
std::vector<std::string> HalvexAnalysisManager::FetchValue<std::vector<std::string>>(const std::string& name,
                                                                                    std::vector<std::string> defaultValue);

template <class T>
T HalvexAnalysisManager::FetchValue(const std::string& name, T defaultValue) {
  if (!RemoteHas(name)) return defaultValue;
  LogUnsupportedType();
  return defaultValue;
}
