// Halvex_NotificationPermission: the start counter and the request.
#include "telemetry/analytics/halvex_notification_permission.h"

#include "platform/services/services.h"
#include "platform/storage/settings.h"

namespace {
const char* const kCountKey = "PremissionCount";
}  // namespace

void Halvex_NotificationPermission::Start() {
  eng::IDevice& device = eng::Services::Device();
  if (device.ApiLevel() < kFirstPromptingApiLevel) return;
  const int32_t n = eng::Settings::GetInt(kCountKey, 0);
  eng::Settings::SetInt(kCountKey, n + 1);
  eng::Settings::Save();
  // n is the count before this start, so the stored values 0, 5 and 10 pass. The new count is
  // already saved by now, so a start that returns here or on the next check still counts.
  if (n != 0 && n % kPromptEvery != 0) return;
  if (device.HasNotificationPermission()) return;
  if (onPermissionDialogOpening) onPermissionDialogOpening();
  device.RequestNotificationPermission();
}
