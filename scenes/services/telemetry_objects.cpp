// Wiring of the long-lived telemetry object.
#include "scenes/services/telemetry_objects.h"

#include "ads/controller/ad_controller.h"
#include "meta/device/device_settings_manager.h"
#include "platform/core/object.h"
#include "scenes/services/ads_settings_template.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/halvex_analysis_manager.h"
#include "telemetry/analytics/halvex_notification_permission.h"
#include "telemetry/analytics/halvex_session_analytics_manager.h"

namespace scenes {

void EnsureTelemetryObjects() {
  if (HalvexAnalysisManager::Instance) return;
  eng::GameObject* obj = eng::CreateGameObject("HalvexAnalysisManager");
  eng::DontDestroyOnLoad(obj);
  // The ad controller sits beside the manager, whose start-up hook starts it.
  if (!AdController::instance) obj->AddComponent<AdController>();
  // The device tier sits with the ad controller, which applies it before the ads start.
  obj->AddComponent<DeviceSettingsManager>()->_adsSettingsTemplate = AdsSettingsTemplate();
  auto* manager = obj->AddComponent<HalvexAnalysisManager>();
  manager->analyticsType = HalvexAnalysisManager::FIREBASE;
  // The remote fetch starts when the services are up, beside the ad controller's start.
  manager->OnFirebaseInitialized.AddListener([manager] { manager->FetchFireBase(); });
  obj->AddComponent<Halvex_NotificationPermission>();
  obj->AddComponent<HalvexSessionAnalyticsManager>()->EnableAllMilestones(true);
  obj->AddComponent<AttributionBridge>();
  if (!AnalyticsManager::instance) eng::CreateGameObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
}

}  // namespace scenes
