// The device-class records of the ad tier (one ad policy, the hardware thresholds of a device
// class, the whole set) and their JSON forms: the plain form of the records, with enumerations as
// numbers, and the exchange form that remote configuration delivers, whose operating-system and
// platform fields are texts holding a member's name or number.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DeviceType : int32_t { Android = 0, Ios = 1 };

enum class AndroidOS : int32_t {
  Any = 0,
  Android_5_0 = 1,
  Android_5_1 = 2,
  Android_6_0 = 3,
  Android_7_0 = 4,
  Android_7_1 = 5,
  Android_8_0 = 6,
  Android_8_1 = 7,
  Android_9_0 = 8,
  Android_10 = 9,
  Android_11 = 10,
  Android_12 = 11,
};

enum class IOSOS : int32_t { Any = 0, IOS_11 = 1, IOS_12 = 2, IOS_13 = 3, IOS_14 = 4, IOS_15 = 5, IOS_16 = 6 };

// One ad policy. AdDelay in seconds; the switches say which formats may show.
struct AdsControl {
  int32_t AdDelay = 0;
  int32_t firstAppOpenAdSession = 0;
  bool showAppOpenAfterEveryAd = false;
  bool banner = false;
  bool adaptiveBanner = false;
  bool native = false;
  bool staticAd = false;
  bool interstitialAd = false;
  bool RewardedAd = false;
  bool RewardedInterstitialAd = false;
  bool ApplovinAppOpenAd = false;
  bool AdmobAppOpenAd = false;
  bool operator==(const AdsControl&) const = default;
};

// What a failed hardware threshold makes of the device.
struct DeviceLowMemorySettings {
  bool lowEndDevice = false;
  bool limitAds = false;
  bool operator==(const DeviceLowMemorySettings&) const = default;
};

// The thresholds of one device class: memories in megabytes, battery in percent.
struct DeviceHardwareSettings {
  int32_t threshold_SystemMemory = 2048;
  DeviceLowMemorySettings onLowMemorySettings;
  int32_t threshold_GraphicsMemory = 512;
  DeviceLowMemorySettings onlowGraphicsMemorySettings;
  int32_t threshold_BatteryLevel = 0;
  DeviceLowMemorySettings onLowBatterySettings;
  bool operator==(const DeviceHardwareSettings&) const = default;
};

struct AndroidDevice {
  AndroidOS os = AndroidOS::Any;
  DeviceHardwareSettings deviceHardware;
  bool operator==(const AndroidDevice&) const = default;
};

struct IOSDevice {
  IOSOS os = IOSOS::Any;
  DeviceHardwareSettings deviceHardware;
  bool operator==(const IOSDevice&) const = default;
};

// The whole set: the device classes, then the policies for ordinary, low-end, ad-limited and
// low-memory devices (the last one optional: only the operation that nothing calls uses it).
struct DeviceSettings {
  DeviceType platform = DeviceType::Android;
  std::vector<AndroidDevice> androidSettings;
  std::vector<IOSDevice> iosSettings;
  AdsControl allDevicesSettings;
  AdsControl lowEndDeviceSettings;
  AdsControl limitadsettings;
  std::optional<AdsControl> lowMemorySettings;
  bool operator==(const DeviceSettings&) const = default;
};

// The device models that count as low-end, matched by lower-cased substring.
struct LowEndDevices {
  std::vector<std::string> Devices;
  bool operator==(const LowEndDevices&) const = default;
};
using LowEndDevicesRoot = LowEndDevices;  // the template's copy of the list has the same form

// Member names ("Android_11") and the operating-system texts matched against the device
// ("Android OS 11"; empty for Any).
std::string_view MemberName(AndroidOS os);
std::string_view MemberName(IOSOS os);
std::string_view MemberName(DeviceType t);
std::string AndroidOSName(AndroidOS os);
std::string IOSOSName(IOSOS os);

// --- JSON forms ---
// The plain form of the records: keys in field order, enumerations as numbers.
std::string ToJsonText(const DeviceSettings& s);
std::string ToJsonText(const LowEndDevices& d);
// The exchange form: each device entry also carries its own "threshold_BatteryLevel" (taken from
// its hardware record); enumerations as names when `names`, else as numbers.
std::string ToExchangeJsonText(const DeviceSettings& s, bool names);

// Reads the exchange form (or the plain form, which it accepts) into the records. Text fields may
// hold a member's name or number, and a plain number is taken as well. Missing keys keep their
// defaults; a device entry without its own battery threshold keeps the one in its hardware
// record. Broken JSON, a value of the wrong kind or a member that does not exist gives nullopt
// with the reason in `error`.
std::optional<DeviceSettings> ReadDeviceSettingsJson(std::string_view text, std::string* error = nullptr);
std::optional<LowEndDevices> ReadLowEndDevicesJson(std::string_view text, std::string* error = nullptr);
