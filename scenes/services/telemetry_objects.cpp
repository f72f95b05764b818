// Wiring of the long-lived telemetry object.
#include "scenes/services/telemetry_objects.h"

#include "platform/core/object.h"
#include "telemetry/analytics_manager.h"
#include "telemetry/halvex_analysis_manager.h"
#include "telemetry/halvex_notification_permission.h"
#include "telemetry/halvex_session_analytics_manager.h"

namespace scenes {

void EnsureTelemetryObjects() {
  if (HalvexAnalysisManager::Instance) return;
  eng::GameObject* obj = eng::CreateGameObject("HalvexAnalysisManager");
  eng::DontDestroyOnLoad(obj);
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
