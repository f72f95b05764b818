// HalvexRemoteConfig: restoring the built-in defaults.
#include "telemetry/halvex_remote_config.h"

void HalvexRemoteConfig::ResetToDefaults() {
  Ad_AllScreen = false;
  timerAD = 60;
  Use_AppOpen_Ad = true;
  Rate_us_popup = 60;
  adDelayTime_sdk = 10;
  deviceIds.clear();
}
