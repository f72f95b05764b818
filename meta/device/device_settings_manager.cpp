// DeviceSettingsManager: records in, hardware tests, ad switches out.
#include "meta/device/device_settings_manager.h"

#include <algorithm>
#include <cctype>

#include "meta/device/ad_switches.h"
#include "platform/core/log.h"
#include "platform/services/services.h"

namespace {

// Chooses the ad policy for the device and writes it into the run-wide AdSwitches.
// ApplyDeviceSettings reads the records from JSON, stores them and has CheckDevice compare the
// device with the thresholds of its system version. A failed threshold goes through SetAdsControl,
// which raises the low-end or ad-limited flag and copies the matching policy; if neither flag is
// up at the end, the ordinary policy is copied. The flags live in AdSwitches and nothing here
// lowers them, so results of the model check and the hardware check add up in either order.
void Line(const std::string& middle) { eng::Log::Info("========== " + middle + " ============="); }

const char* TF(bool b) { return b ? "True" : "False"; }

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which plain
  // char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// A policy's switches and delay over AdSwitches: the ordinary policy leaves the adaptive banner
// as it is; no policy here sets the AdMob app-open switch (see CopyRestrictingPolicy).
void CopyPolicy(const AdsControl& c, bool adaptiveBanner) {
  AdSwitches::showBannerAd = c.banner;
  // When skipped, the adaptive banner switch keeps whatever value it had before the call.
  if (adaptiveBanner) AdSwitches::showAdaptiveBannerAd = c.adaptiveBanner;
  AdSwitches::showNativeBannerAd = c.native;
  AdSwitches::showStaticAd = c.staticAd;
  AdSwitches::showInterstitialAd = c.interstitialAd;
  AdSwitches::showRewardedAd = c.RewardedAd;
  AdSwitches::showRewardedInterstitialAd = c.RewardedInterstitialAd;
  AdSwitches::showApplovinAppOpen = c.ApplovinAppOpenAd;
  AdSwitches::adDelay = c.AdDelay;
}

// A restricting policy (low-end, ad-limited, low memory): all of its switches, and the AdMob
// app-open switch from the ad-limited policy whichever of them applies.
void CopyRestrictingPolicy(const AdsControl& c, const DeviceSettings& s) {
  CopyPolicy(c, /*adaptiveBanner=*/true);
  AdSwitches::showAdmobAppOpen = s.limitadsettings.AdmobAppOpenAd;
}

}  // namespace

// Creates the settings object from its template on first need and keeps it for later calls.
// Returns null without a template or when the template yields no AdsSettings; a failure is not
// remembered, so the next call tries again.
AdsSettings* DeviceSettingsManager::EnsureAdsSettings() {
  if (_adsSettings) return _adsSettings.get();
  if (!_adsSettingsTemplate) return nullptr;
  eng::GameObject* made = eng::Instantiate(_adsSettingsTemplate, &transform());
  AdsSettings* s = made ? made->GetComponent<AdsSettings>() : nullptr;
  if (!s) {
    eng::Log::Warning("DeviceSettingsManager: the ads settings template '" + _adsSettingsTemplate.name +
                      "' makes no AdsSettings");
    // The object was already instantiated under this transform, so it is removed rather than left
    // behind as a useless child.
    if (made) eng::Destroy(made);
    return nullptr;
  }
  _adsSettings = eng::Ref<AdsSettings>(s);
  return s;
}

// Gives callers a record set in every case: without a settings object they read and write
// noRecords_ instead, so no null test is needed.
DeviceSettings& DeviceSettingsManager::Records() {
  AdsSettings* s = EnsureAdsSettings();
  return s ? s->deviceSettings : noRecords_;
}

// Asks for the settings object directly instead of using Records, so a missing object gives an
// empty text and not the JSON of default records.
std::string DeviceSettingsManager::DeviceSettingsJsonText() {
  AdsSettings* s = EnsureAdsSettings();
  return s ? ToJsonText(s->deviceSettings) : std::string();
}

std::string DeviceSettingsManager::LowEndDevicesJsonText() {
  AdsSettings* s = EnsureAdsSettings();
  return s ? ToJsonText(s->lowEndDevices) : std::string();
}

void DeviceSettingsManager::ApplyDeviceSettings() {
  if (applied_) {
    eng::Log::Warning("DeviceSettingsManager: the device settings were applied already this run");
    return;
  }
  // Set before reading, so an unreadable text also uses up the single attempt of this manager.
  applied_ = true;
  AdsSettings* settings = EnsureAdsSettings();
  // A text that is already present wins over the template's records. The plain form written here
  // is one the reader accepts, so both sources take the same path below.
  if (deviceSettingsJson.empty() && settings) deviceSettingsJson = ToJsonText(settings->deviceSettings);
  std::string why;
  std::optional<DeviceSettings> read = ReadDeviceSettingsJson(deviceSettingsJson, &why);
  if (!read) {
    eng::Log::Warning("DeviceSettingsManager: the device settings are not readable (" + why +
                      "); the ad switches keep their values");
    return;
  }
  // Must come before CheckDevice, which takes thresholds and policies from Records and not from
  // the parsed value.
  Records() = std::move(*read);
  CheckDevice();
}

// Runs three independent tests, so several can fire and each applies its own settings in turn.
// Equality counts as low: 2048 MB against a threshold of 2048 fires, and so does a battery level
// of 0.2 or less against 20 percent. The result says that a threshold fired, not that a flag was
// raised.
bool DeviceSettingsManager::RunHardwareTests(const DeviceHardwareSettings& hw, const std::string& name) {
  eng::IDevice& device = eng::Services::Device();
  bool fired = false;
  if (device.SystemMemoryMB() <= hw.threshold_SystemMemory) {
    Line(name + " Has low Ram than threshold");
    SetAdsControl(hw.onLowMemorySettings);
    fired = true;
  }
  if (device.GraphicsMemoryMB() <= hw.threshold_GraphicsMemory) {
    Line(name + " Has low Graphics than threshold");
    SetAdsControl(hw.onlowGraphicsMemorySettings);
    fired = true;
  }
  // A fraction against percent; a level of -1 (unknown) is below every threshold.
  if (device.BatteryLevel() <= float(hw.threshold_BatteryLevel) / 100.f) {
    Line(name + " Has low Battery than threshold");
    SetAdsControl(hw.onLowBatterySettings);
    fired = true;
  }
  return fired;
}

void DeviceSettingsManager::CheckDevice() {
  DeviceSettings& s = Records();
  // Overrides the platform read from the JSON; the iOS entries are not consulted in this check.
  s.platform = DeviceType::Android;
  const std::string os = eng::Services::Device().OperatingSystem();
  bool hit = false;
  for (const AndroidDevice& entry : s.androidSettings) {
    const std::string name = GetAndroidOSName(entry);
    // Any has an empty name, which find would locate in every text, so it is skipped here and left
    // to the fallback below. An Android_11 entry gives "Android OS 11" and matches a system text
    // containing those words.
    if (name.empty() || os.find(name) == std::string::npos) continue;
    Line(name + " Detected");
    currentAndroidDevice = entry;
    // The call stands left of the || so that the tests still run for a later matching entry after
    // an earlier one has fired.
    hit = RunHardwareTests(entry.deviceHardware, name) || hit;
  }
  // The Any entries are a fallback for two cases: no entry matched the system, or those that
  // matched passed their tests.
  if (!hit) {
    for (const AndroidDevice& entry : s.androidSettings) {
      if (entry.os != AndroidOS::Any) continue;
      currentAndroidDevice = entry;
      RunHardwareTests(entry.deviceHardware, "Any");
    }
  }
  // Tests the flags and not hit: a fired threshold whose settings raise neither flag still gets
  // the ordinary policy, while a flag raised earlier by the model list keeps it from overwriting
  // the restricting one.
  if (!AdSwitches::isLowEndDevice && !AdSwitches::limitAds) ApplyAllAdsSettings();
  ShowReadOnlyProperties();
}

// Flags are only raised here, never cleared, and the policies are chosen from the accumulated
// flags rather than from this argument alone. With both up, the ad-limited policy is copied last
// and replaces everything the low-end one wrote.
void DeviceSettingsManager::SetAdsControl(const DeviceLowMemorySettings& settings) {
  if (settings.lowEndDevice) AdSwitches::isLowEndDevice = true;
  if (settings.limitAds) AdSwitches::limitAds = true;
  const DeviceSettings& s = Records();
  if (AdSwitches::isLowEndDevice) {
    Line("Applying Low End Settings");
    CopyRestrictingPolicy(s.lowEndDeviceSettings, s);
  }
  if (AdSwitches::limitAds) {
    Line("Applying limit Ads Settings");
    CopyRestrictingPolicy(s.limitadsettings, s);
  }
}

void DeviceSettingsManager::ApplyAllAdsSettings() {
  eng::Log::Info("applying all settings");
  CopyPolicy(Records().allDevicesSettings, /*adaptiveBanner=*/false);
  eng::Log::Info("applied all settings");
}

// Takes a snapshot of the switches into this component's fields and logs it. The fields do not
// follow later changes; in this code CheckDevice alone refreshes them. The adaptive banner, the
// AdMob app-open switch and the delay are not mirrored.
void DeviceSettingsManager::ShowReadOnlyProperties() {
  showProperity = true;
  lowEndDeviceSettings = AdSwitches::isLowEndDevice;
  LimitAdsDeviceSettings = AdSwitches::limitAds;
  ShowBanner = AdSwitches::showBannerAd;
  ShowNativeBanner = AdSwitches::showNativeBannerAd;
  ShowStatic = AdSwitches::showStaticAd;
  ShowInterstitial = AdSwitches::showInterstitialAd;
  ShowRewarded = AdSwitches::showRewardedAd;
  ShowRewardedInterstitial = AdSwitches::showRewardedInterstitialAd;
  showAppOpenAd = AdSwitches::showApplovinAppOpen;
  eng::Log::Info(std::string("<================ Current Ads Settings ================>\nIs Low End: ") +
                 TF(AdSwitches::isLowEndDevice) + "\nIs Limit Ads: " + TF(AdSwitches::limitAds) +
                 "\nIs Low Memory Ads: " + TF(LowMemoryAdsSettings) + "\nShow Banner Ads: " +
                 TF(AdSwitches::showBannerAd) + "\nshow Native Banner Ad: " + TF(AdSwitches::showNativeBannerAd) +
                 "\nShow Static Ad: " + TF(AdSwitches::showStaticAd) + "\nShow Interstitial Ad: " +
                 TF(AdSwitches::showInterstitialAd) + "\nShow Rewarded Ad: " + TF(AdSwitches::showRewardedAd) +
                 "\nShow Rewarded Interstitial Ad: " + TF(AdSwitches::showRewardedInterstitialAd) +
                 "\nShow App Open Ad: " + TF(AdSwitches::showApplovinAppOpen) +
                 "\n<================ End ================>");
}

// Works independently of ApplyDeviceSettings and may run before or after it. An unreadable list
// leaves the stored one and the switches untouched.
void DeviceSettingsManager::ApplyDeviceModelSettings(const std::string& json) {
  std::string why;
  std::optional<LowEndDevices> read = ReadLowEndDevicesJson(json, &why);
  if (!read) {
    eng::Log::Warning("DeviceSettingsManager: the low-end device list is not readable (" + why + ")");
    return;
  }
  lowendDevices = std::move(*read);
  const std::string model = eng::Services::Device().Model();
  eng::Log::Info("========== Current Device: " + model + json + " =============");
  const std::string lowered = Lower(model);
  for (const std::string& name : lowendDevices.Devices) {
    // Both sides are lowered, so a list entry "SM-A10" matches the model "sm-a105f".
    if (lowered.find(Lower(name)) == std::string::npos) continue;
    Line(model + " Falls in low End Devices");
    DeviceLowMemorySettings lowEnd;
    // limitAds stays false in this request, but if that flag is already up, SetAdsControl still
    // ends with the ad-limited policy.
    lowEnd.lowEndDevice = true;
    SetAdsControl(lowEnd);
    // One match is enough; further names would raise the same flag again.
    return;
  }
}

// Does nothing when the records hold no low-memory policy. It raises neither device flag, so a
// later SetAdsControl that finds one up replaces these switches.
void DeviceSettingsManager::ApplyLowMemorySettings() {
  const DeviceSettings& s = Records();
  if (!s.lowMemorySettings) return;
  Line("Applying Low Memory Ads Settings");
  LowMemoryAdsSettings = true;
  CopyRestrictingPolicy(*s.lowMemorySettings, s);
}

std::string DeviceSettingsManager::GetIOSOSName(const IOSDevice& device) { return IOSOSName(device.os); }

std::string DeviceSettingsManager::GetAndroidOSName(const AndroidDevice& device) { return AndroidOSName(device.os); }

std::string DeviceSettingsManager::SaveJson(const DeviceSettings& settings) {
  std::string json = ToExchangeJsonText(settings, true);
  eng::Log::Info("Json String: " + json + "\n ============= Json Ends here ==============");
  return json;
}

// Parses without storing or applying anything; a failure is logged and returned as nullopt.
std::optional<DeviceSettings> DeviceSettingsManager::GetJsonText(const std::string& json) {
  std::string why;
  std::optional<DeviceSettings> read = ReadDeviceSettingsJson(json, &why);
  if (!read) eng::Log::Warning("DeviceSettingsManager: not a device settings record (" + why + ")");
  return read;
}
