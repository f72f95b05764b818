// Device-tier scene data: thresholds per Android version and the four ad policies.
#include "scenes/services/ads_settings_template.h"

#include "meta/device/device_settings_manager.h"

namespace scenes {

namespace {

constexpr DeviceLowMemorySettings kLowEnd{true, false};
constexpr DeviceLowMemorySettings kLimit{false, true};

// Thresholds in MB and percent; what failing each one makes of the device.
DeviceHardwareSettings Hardware(int ramMB, int graphicsMB, int batteryPct) {
  DeviceHardwareSettings h;
  h.threshold_SystemMemory = ramMB;
  h.onLowMemorySettings = kLowEnd;
  h.threshold_GraphicsMemory = graphicsMB;
  h.onlowGraphicsMemorySettings = kLowEnd;
  h.threshold_BatteryLevel = batteryPct;
  h.onLowBatterySettings = kLimit;  // a nearly flat phone sees fewer full-screen ads
  return h;
}

// AdDelay (s), then banner, adaptive, native (MREC), static, interstitial, rewarded, rewarded
// interstitial, app-open, AdMob app-open.
AdsControl Policy(int delay, bool banner, bool adaptive, bool native, bool staticAd, bool inter, bool rewarded,
                  bool rewardedInter, bool appOpen, bool admobAppOpen) {
  AdsControl c;
  c.AdDelay = delay;
  c.firstAppOpenAdSession = 2;
  c.banner = banner;
  c.adaptiveBanner = adaptive;
  c.native = native;
  c.staticAd = staticAd;
  c.interstitialAd = inter;
  c.RewardedAd = rewarded;
  c.RewardedInterstitialAd = rewardedInter;
  c.ApplovinAppOpenAd = appOpen;
  c.AdmobAppOpenAd = admobAppOpen;
  return c;
}

}  // namespace

DeviceSettings DefaultDeviceSettings() {
  DeviceSettings s;
  s.platform = DeviceType::Android;
  // Old versions ran on weaker phones: their memory thresholds are higher.
  // os, system memory MB, graphics memory MB, battery percent
  const struct { AndroidOS os; int ram, gfx, battery; } table[] = {
      {AndroidOS::Android_5_0, 3072, 768, 25}, {AndroidOS::Android_5_1, 3072, 768, 25},
      {AndroidOS::Android_6_0, 3072, 768, 25}, {AndroidOS::Android_7_0, 2560, 640, 20},
      {AndroidOS::Android_7_1, 2560, 640, 20}, {AndroidOS::Android_8_0, 2048, 512, 20},
      {AndroidOS::Android_8_1, 2048, 512, 20}, {AndroidOS::Any, 2048, 512, 15},
  };
  for (const auto& row : table) s.androidSettings.push_back({row.os, Hardware(row.ram, row.gfx, row.battery)});
  s.iosSettings.push_back({IOSOS::Any, Hardware(2048, 512, 15)});
  s.allDevicesSettings = Policy(1, true, true, true, true, true, true, true, true, true);
  // Low-end: no MREC or app-open (both cost memory at a bad moment), long gaps.
  s.lowEndDeviceSettings = Policy(30, true, false, false, false, true, true, false, false, false);
  // Ad-limited: every format stays, full-screen ads come at most every 10 s.
  s.limitadsettings = Policy(10, true, true, true, false, true, true, false, true, false);
  s.lowMemorySettings = Policy(30, true, false, false, false, true, true, false, false, false);
  return s;
}

LowEndDevicesRoot DefaultLowEndDevices() { return {{"SM-J200", "SM-G530", "Redmi 4A", "Moto E4"}}; }

eng::Template AdsSettingsTemplate() {
  return {"AdsSettings", [](eng::GameObject& root) {
            auto* s = root.AddComponent<AdsSettings>();
            s->deviceSettings = DefaultDeviceSettings();
            s->lowEndDevices = DefaultLowEndDevices();
          }};
}

}  // namespace scenes
