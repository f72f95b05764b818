// The settings template of the device tier: the device classes and ad policies the game uses when
// remote configuration has not delivered its own "Device_Settings" before the ads start.
#pragma once
#include "meta/device/device_records.h"
#include "platform/core/object.h"

namespace scenes {

// The records themselves (also what tests and tools compare against).
DeviceSettings DefaultDeviceSettings();
LowEndDevicesRoot DefaultLowEndDevices();
// A template whose root carries an AdsSettings with the records above.
eng::Template AdsSettingsTemplate();

}  // namespace scenes
