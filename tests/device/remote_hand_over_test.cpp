// The device tier's records as remote records: the template's JSON is the default of
// "Device_Settings" and "LowEndDevices", and a fetched "Device_Settings" becomes the tier's input.
#include <gtest/gtest.h>

#include "meta/device/ad_switches.h"
#include "meta/device/device_settings_manager.h"
#include "scenes/services/ads_settings_template.h"
#include "tests/telemetry/telemetry_fixture.h"

namespace {

// Puts the remote-data manager and the device tier on one object and follows the records between
// them. At its start the manager turns the tier's template into default JSON; a fetch then hands
// the served text to the tier. ApplyDeviceSettings must come after that, because it works from the
// text held at that moment.
class RemoteHandOver : public telemetry_test::TelemetryTest {
 protected:
};

TEST_F(RemoteHandOver, TheTemplateSeedsBothRecordsAndAFetchedDeviceSettingsDecidesTheTier) {
  DeviceSettings remoteRecords = scenes::DefaultDeviceSettings();
  // Raised in every entry, so the 16384 MB set later is too little whichever entry decides.
  for (AndroidDevice& d : remoteRecords.androidSettings) d.deviceHardware.threshold_SystemMemory = 65536;
  const std::string served = ToExchangeJsonText(remoteRecords, true);
  ServeRemote(Values({{"Device_Settings", served.c_str()}}));
  DeviceSettingsManager* tier = nullptr;
  HalvexAnalysisManager* m = MakeManager([&](HalvexAnalysisManager& manager) {
    tier = manager.gameObject()->AddComponent<DeviceSettingsManager>();
    tier->_adsSettingsTemplate = scenes::AdsSettingsTemplate();
    // The fetch waits for the event that reports Firebase as ready.
    manager.OnFirebaseInitialized.AddListener([&manager] { manager.FetchFireBase(); });
  });
  Frames(1);  // the manager's start
  ASSERT_EQ(m->remote_Data.size(), 2u);
  EXPECT_EQ(m->remote_Data[0].name, "Device_Settings");
  EXPECT_EQ(m->remote_Data[0].DefaultValue_Json, ToJsonText(scenes::DefaultDeviceSettings()));
  EXPECT_EQ(m->remote_Data[1].DefaultValue_Json, ToJsonText(scenes::DefaultLowEndDevices()));
  EXPECT_TRUE(tier->deviceSettingsJson.empty()) << "nothing fetched yet";
  Frames(20);
  // The served text uses names where the default uses numbers, so equality here cannot come from
  // the default.
  EXPECT_EQ(tier->deviceSettingsJson, served);
  device->systemMemoryMB = 16384;  // under every remote threshold
  tier->ApplyDeviceSettings();
  EXPECT_TRUE(AdSwitches::isLowEndDevice);
  EXPECT_EQ(AdSwitches::adDelay, remoteRecords.lowEndDeviceSettings.AdDelay);
}

TEST_F(RemoteHandOver, WithoutATemplateNoRecordIsBuilt) {
  HalvexAnalysisManager* m = MakeManager([](HalvexAnalysisManager& manager) {
    manager.gameObject()->AddComponent<DeviceSettingsManager>();
  });
  Frames(1);
  EXPECT_TRUE(m->remote_Data.empty());
}

}  // namespace
