// DeviceSettingsManager: sorts the device into an ad tier once per ad start-up. It reads the
// device-class records (the remote "Device_Settings" JSON when that arrived before the start-up,
// else the scene's settings template), finds the entry for the device's operating system (or the
// `Any` entries), tests memory, graphics memory and battery against its thresholds and writes the
// outcome into the ad switches (AdSwitches, read through AdConstants). It sits on the ad
// controller's object; the ad controller calls ApplyDeviceSettings before the ad service starts.
//
// Usage (scene): add it beside the ad controller, set `_adsSettingsTemplate` to a template whose
// root carries an AdsSettings with the records.
#pragma once
#include <optional>
#include <string>

#include "meta/device/device_records.h"
#include "platform/core/object.h"

// The settings template's component: the device classes and policies, and the low-end models.
class AdsSettings : public eng::Component {
 public:
  DeviceSettings deviceSettings;
  LowEndDevicesRoot lowEndDevices;
};

class DeviceSettingsManager : public eng::Component {
 public:
  // --- Scene settings ---
  eng::Template _adsSettingsTemplate;

  // --- State ---
  eng::Ref<AdsSettings> _adsSettings;  // the instance made from the template, a child of this object
  std::string deviceSettingsJson;      // set by remote configuration when "Device_Settings" arrives
  AndroidDevice currentAndroidDevice;  // the entry last matched
  IOSDevice currentIosDevice;          // not set by the Android classification
  LowEndDevices lowendDevices;         // read by ApplyDeviceModelSettings
  // Read-only copies of the outcome, for display.
  bool showProperity = false;
  bool lowEndDeviceSettings = false;
  bool LimitAdsDeviceSettings = false;
  bool LowMemoryAdsSettings = false;
  bool ShowBanner = false;
  bool ShowNativeBanner = false;
  bool ShowStatic = false;
  bool ShowInterstitial = false;
  bool ShowRewarded = false;
  bool ShowRewardedInterstitial = false;
  bool showAppOpenAd = false;

  // --- Operations ---
  // Once per run, from the ad controller's start-up; a second call is refused with a warning.
  void ApplyDeviceSettings();
  void CheckDevice();
  void SetAdsControl(const DeviceLowMemorySettings& settings);
  void ApplyAllAdsSettings();
  void ShowReadOnlyProperties();

  // Nothing in the game calls these; the scene or the publisher's tooling may.
  void ApplyDeviceModelSettings(const std::string& json);
  void ApplyLowMemorySettings();
  static std::string GetIOSOSName(const IOSDevice& device);
  static std::string GetAndroidOSName(const AndroidDevice& device);
  // The exchange form with member names, logged and returned.
  std::string SaveJson(const DeviceSettings& settings);
  // An exchange form read back into records (nullopt, with a warning, when it is not one).
  std::optional<DeviceSettings> GetJsonText(const std::string& json);

  // The settings instance, made from the template on first use (null without a template).
  AdsSettings* EnsureAdsSettings();
  // The two JSON records remote configuration starts from (empty without a settings instance).
  std::string DeviceSettingsJsonText();
  std::string LowEndDevicesJsonText();

 private:
  // The three hardware tests on one entry; true when any fired.
  bool RunHardwareTests(const DeviceHardwareSettings& hw, const std::string& name);
  // The records in use: the settings instance's, or empty ones without a template.
  DeviceSettings& Records();

  bool applied_ = false;
  DeviceSettings noRecords_;
};
