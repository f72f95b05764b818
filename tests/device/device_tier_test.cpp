// The device tier: which entry decides, which tests fire, which policy ends in the ad switches,
// the summary log, the JSON forms, and bad records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "meta/device/ad_switches.h"
#include "meta/device/device_settings_manager.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "scenes/services/ads_settings_template.h"
#include "tests/save/log_capture.h"

namespace {

using eng::LogLevel;

// Four policies that differ in every switch, so the test sees which one ended in AdSwitches.
AdsControl Ordinary() {
  AdsControl c;
  // The delays 3, 30 and 12 differ between the policies, so adDelay alone already tells which one
  // was applied.
  c.AdDelay = 3;
  c.banner = c.native = c.interstitialAd = c.RewardedAd = c.ApplovinAppOpenAd = true;
  c.adaptiveBanner = c.AdmobAppOpenAd = false;  // never copied for an ordinary device
  return c;
}
AdsControl LowEnd() {
  AdsControl c;
  // Fields left unset count as off, which is why kLowEnd expects native, static and interstitial
  // ads to be false.
  c.AdDelay = 30;
  c.banner = c.RewardedAd = true;
  c.AdmobAppOpenAd = true;  // never copied: the AdMob switch comes from the limit policy
  return c;
}
AdsControl Limit() {
  AdsControl c;
  c.AdDelay = 12;
  // Shares no enabled format with LowEnd(), which has banner and rewarded. On a device that is
  // both low-end and limited, the switches therefore show which policy had the last word.
  c.staticAd = c.interstitialAd = c.RewardedInterstitialAd = true;
  return c;
}

// Android 11 phones need 3000 MB and 600 MB; any other system 2048 MB and 512 MB; memory makes a
// device low-end, a battery at or under 20 % ad-limited.
DeviceSettings Fixture() {
  DeviceSettings s;
  DeviceHardwareSettings hw;
  // The first flag marks the device low-end, the second ad-limited; the battery line below sets
  // them the other way round.
  hw.onLowMemorySettings = hw.onlowGraphicsMemorySettings = {true, false};
  // A percentage, while the device reports a fraction from 0 to 1: a level of 0.2 meets this
  // threshold exactly.
  hw.threshold_BatteryLevel = 20;
  hw.onLowBatterySettings = {false, true};
  // Copied only after the flags and the battery threshold are set, so the Android 11 entry shares
  // them and differs in its two memory thresholds alone.
  DeviceHardwareSettings android11 = hw;
  android11.threshold_SystemMemory = 3000;
  android11.threshold_GraphicsMemory = 600;
  // Any stands at index 1, and the remote-records test relies on that position when it raises the
  // memory threshold.
  s.androidSettings = {{AndroidOS::Android_11, android11}, {AndroidOS::Any, hw}};
  s.allDevicesSettings = Ordinary();
  s.lowEndDeviceSettings = LowEnd();
  s.limitadsettings = Limit();
  return s;
}

struct Switches {
  // Now() and the constants below fill these fields by position. Since they are all bool, two
  // swapped entries would still compile and merely compare the wrong switches.
  bool lowEnd, limit, banner, adaptive, native, staticAd, inter, rewarded, rewardedInter, appOpen, admob;
  int delay;
  bool operator==(const Switches&) const = default;
};
Switches Now() {
  using A = AdSwitches;
  return {A::isLowEndDevice,     A::limitAds,           A::showBannerAd,      A::showAdaptiveBannerAd,
          A::showNativeBannerAd, A::showStaticAd,       A::showInterstitialAd, A::showRewardedAd,
          A::showRewardedInterstitialAd, A::showApplovinAppOpen, A::showAdmobAppOpen, A::adDelay};
}
// GoogleTest prints a failed comparison through this operator, so a mismatch names each switch
// instead of showing raw bytes.
std::ostream& operator<<(std::ostream& o, const Switches& s) {
  return o << "lowEnd " << s.lowEnd << " limit " << s.limit << " delay " << s.delay << " banner " << s.banner
           << " adaptive " << s.adaptive << " native " << s.native << " static " << s.staticAd << " inter "
           << s.inter << " rewarded " << s.rewarded << " rInter " << s.rewardedInter << " appOpen " << s.appOpen
           << " admob " << s.admob;
}
// Initial switches with an ordinary device's policy over them (adaptive and AdMob untouched).
constexpr Switches kOrdinary{false, false, true, true, true, false, true, true, false, true, true, 3};
// The limit policy's nine switches and delay, whatever else applied before.
constexpr Switches kLimited{true, true, false, false, false, true, true, false, true, false, false, 12};
// AdMob is false although LowEnd() sets it: the value comes from Limit(), which leaves it unset,
// and it replaces the initial true still seen in kOrdinary.
constexpr Switches kLowEnd{true, false, true, false, false, false, false, true, false, false, false, 30};
// Differs from kLimited only in the low-end flag, which records the hardware result and not a
// policy's choice.
constexpr Switches kOnlyLimited{false, true, false, false, false, true, true, false, true, false, false, 12};

class DeviceTierTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  eng::NullDevice* device = nullptr;

  void SetUp() override {
    auto d = std::make_unique<eng::NullDevice>();
    // Services takes ownership in the next step, so the tests keep a raw pointer to change the
    // simulated hardware later.
    device = d.get();
    eng::Services::SetDevice(std::move(d));
  }
  void TearDown() override { engine.Shutdown(); }
  // A manager whose template carries `records`.
  DeviceSettingsManager* Make(const DeviceSettings& records = Fixture()) {
    engine.BeginBuild();
    auto* m = eng::CreateGameObject("AdController")->AddComponent<DeviceSettingsManager>();
    // The records are captured by value because the template may be built after Make() has
    // returned, when a default argument no longer exists.
    m->_adsSettingsTemplate = {"AdsSettings", [records](eng::GameObject& root) {
                                 root.AddComponent<AdsSettings>()->deviceSettings = records;
                               }};
    engine.EndBuild();
    return m;
  }
  // Memory is in megabytes; battery is a fraction from 0 to 1, or -1 when there is none.
  void Device(const std::string& os, int ram, int gfx, float battery) {
    device->operatingSystem = os;
    device->systemMemoryMB = ram;
    device->graphicsMemoryMB = gfx;
    device->batteryLevel = battery;
  }
  static int Summaries(const LogCapture& log) {
    int n = 0;
    // Searching backwards from position 0 matches only at the start of the text, so this counts
    // lines that begin with the heading.
    for (const auto& [level, text] : log.lines) n += text.rfind("<================ Current Ads Settings", 0) == 0;
    return n;
  }
};

struct TierCase {
  const char* what;
  const char* os;
  int ram, gfx;
  float battery;
  Switches expected;
  std::vector<std::string> lines;  // hardware-test lines, in order
};

TEST_F(DeviceTierTest, EachDeviceEndsWithItsTiersPolicy) {
  const std::string any = "========== Any Has low ";
  const std::string a11 = "========== Android OS 11 ";
  // In the first Android 11 row, 2500 MB is under that entry's 3000 but above Any's 2048, so only
  // the Android 11 entry can make the device low-end. The 3500 MB of the next row pass both
  // entries. In the Android 12 row, 2000 MB would fail either one, and the expected log line shows
  // that Any decided.
  const TierCase cases[] = {
      {"desktop: no Android entry, Any decides; ordinary", "Linux 6.1.0", 4096, 1024, 1.f, kOrdinary, {}},
      {"memory equal to the threshold is low", "Linux", 2048, 1024, 1.f, kLowEnd, {any + "Ram than threshold ============="}},
      {"graphics memory low", "Linux", 4096, 512, 1.f, kLowEnd, {any + "Graphics than threshold ============="}},
      {"no battery (-1) fires the battery test", "Linux", 4096, 1024, -1.f, kOnlyLimited,
       {any + "Battery than threshold ============="}},
      {"battery at 0.15 is low", "Linux", 4096, 1024, 0.15f, kOnlyLimited, {any + "Battery than threshold ============="}},
      {"battery at exactly 20 % is low", "Linux", 4096, 1024, 0.2f, kOnlyLimited,
       {any + "Battery than threshold ============="}},
      {"battery at 0.25 is not", "Linux", 4096, 1024, 0.25f, kOrdinary, {}},
      {"low-end and ad-limited: the limit policy wins", "Linux", 1024, 256, -1.f, kLimited,
       {any + "Ram than threshold =============", any + "Graphics than threshold =============",
        any + "Battery than threshold ============="}},
      {"Android 11 entry fires, Any is not consulted", "Android OS 11 / API-30 (RP1A)", 2500, 1024, 1.f, kLowEnd,
       {"========== Android OS 11 Detected =============", a11 + "Has low Ram than threshold ============="}},
      {"Android 11 matched but passed: Any runs too", "Android OS 11 / API-30", 2500 + 1000, 1024, 1.f, kOrdinary,
       {"========== Android OS 11 Detected ============="}},
      {"Android 12 text matches no entry but Any", "Android OS 12 / API-31", 2000, 1024, 1.f, kLowEnd,
       {any + "Ram than threshold ============="}},
  };
  for (const TierCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The switches are static and outlive each row. After a low-end row the adaptive and AdMob
    // switches are false, and an ordinary device, which leaves them untouched, would then miss
    // kOrdinary.
    AdSwitches::ResetSwitches();
    Device(c.os, c.ram, c.gfx, c.battery);
    DeviceSettingsManager* m = Make();
    // Capturing starts after the manager is built, so the log holds only what applying the
    // settings writes.
    LogCapture log;
    m->ApplyDeviceSettings();
    EXPECT_EQ(Now(), c.expected);
    std::vector<std::string> tests;
    // Keeps the threshold and detection lines in the order they were logged and drops the rest,
    // such as the summary.
    for (const auto& [level, text] : log.lines)
      if (text.find(" than threshold ") != std::string::npos || text.find(" Detected ") != std::string::npos)
        tests.push_back(text);
    EXPECT_EQ(tests, c.lines);
    // This line must appear exactly when neither flag is set, so it is checked in both directions.
    EXPECT_EQ(log.Has(LogLevel::Log, "applying all settings"), !c.expected.lowEnd && !c.expected.limit);
    EXPECT_EQ(m->LimitAdsDeviceSettings, c.expected.limit);
    EXPECT_EQ(m->lowEndDeviceSettings, c.expected.lowEnd);
    // The row's manager is destroyed and a frame run before the next row builds its own.
    eng::Destroy(m->gameObject());
    engine.RunFrame(1.f / 60.f);
  }
}

TEST_F(DeviceTierTest, TheSummaryShowsTheOutcomeOnceAndASecondStartUpIsRefused) {
  // 1024 MB of system memory is under 2048, while 1024 MB of graphics memory is over 512 and the
  // battery is full. The device is thus low-end without being limited.
  Device("Linux", 1024, 1024, 1.f);
  DeviceSettingsManager* m = Make();
  LogCapture log;
  m->ApplyDeviceSettings();
  // The second call must log the single warning counted below and must not print another summary.
  m->ApplyDeviceSettings();
  EXPECT_EQ(Summaries(log), 1);
  EXPECT_TRUE(log.Has(LogLevel::Log,
                      "<================ Current Ads Settings ================>\nIs Low End: True\nIs Limit Ads: False\n"
                      "Is Low Memory Ads: False\nShow Banner Ads: True\nshow Native Banner Ad: False\nShow Static Ad: "
                      "False\nShow Interstitial Ad: False\nShow Rewarded Ad: True\nShow Rewarded Interstitial Ad: "
                      "False\nShow App Open Ad: False\n<================ End ================>"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(m->showProperity);
  // The system text names no Android version, so the Any entry is the one that decided.
  EXPECT_EQ(m->currentAndroidDevice.os, AndroidOS::Any);
  // The settings instance is a child of the manager's object, made once.
  EXPECT_EQ(m->transform().childCount(), 1);
}

TEST_F(DeviceTierTest, RemoteRecordsThatArrivedFirstReplaceTheTemplate) {
  DeviceSettings remote = Fixture();
  // With 4096 MB the device passes the template's 2048 but not this 8192, so a low-end result
  // proves that the remote records were used.
  remote.androidSettings[1].deviceHardware.threshold_SystemMemory = 8192;  // every desktop is low-end
  Device("Linux", 4096, 1024, 1.f);
  DeviceSettingsManager* m = Make();
  // Has to be set before ApplyDeviceSettings, which is where the text is read.
  m->deviceSettingsJson = ToExchangeJsonText(remote, true);
  m->ApplyDeviceSettings();
  EXPECT_EQ(Now(), kLowEnd);
  // The settings instance must hold the remote records in full, not the template's with a few
  // values replaced.
  EXPECT_EQ(m->_adsSettings->deviceSettings, remote);
}

TEST_F(DeviceTierTest, AMalformedRecordIsLoggedAndTheSwitchesKeepTheirValues) {
  // The last entry is well-formed JSON with the right type, but 1e12 does not fit a 32-bit
  // integer.
  const char* bad[] = {
      "{\"platform\": 0, \"androidSettings\": [",                               // broken text
      "[1, 2]",                                                                 // not an object
      R"({"androidSettings": [{"os": "Android_99"}]})",                         // no such member
      R"({"androidSettings": [{"os": 42}]})",                                   // nor by number
      R"({"allDevicesSettings": {"AdDelay": "ten"}})",                          // a text for a number
      R"({"allDevicesSettings": {"banner": 1}})",                               // a number for a boolean
      R"({"androidSettings": {"os": 0}})",                                      // an object for a list
      R"({"androidSettings": [{"os": 0, "deviceHardware": {"threshold_SystemMemory": 1e12}}]})",
  };
  Device("Linux", 512, 128, -1.f);  // would be low-end and limited with any records
  // Taken as found, not reset: earlier tests may have left any values, and the rule is only that a
  // bad record changes none of them.
  const Switches initial = Now();
  for (const char* json : bad) {
    SCOPED_TRACE(json);
    DeviceSettingsManager* m = Make();
    m->deviceSettingsJson = json;
    LogCapture log;
    m->ApplyDeviceSettings();
    EXPECT_EQ(Now(), initial);
    // The template still carries valid records here, yet a bad text does not fall back to them:
    // one warning, no summary, no switch touched.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(Summaries(log), 0);
    eng::Destroy(m->gameObject());
    engine.RunFrame(1.f / 60.f);
  }
}

TEST_F(DeviceTierTest, TheJsonFormsRoundTripAndTextsTakeNamesOrNumbers) {
  DeviceSettings s = scenes::DefaultDeviceSettings();
  s.iosSettings.push_back({IOSOS::IOS_14, {}});
  s.platform = DeviceType::Ios;
  // Plain form: enumerations as numbers, keys in field order.
  const std::string plain = ToJsonText(s);
  // Compares only the beginning of the text, enough to show that Ios is written as 1 and that
  // platform comes first.
  EXPECT_EQ(plain.rfind(R"({"platform":1,"androidSettings":[{"os":1,"deviceHardware":{"threshold_SystemMemory":3072,)", 0), 0u)
      << plain;
  // A failed read gives an empty result, which is unequal to any settings, so this also checks
  // that the text was accepted.
  EXPECT_EQ(ReadDeviceSettingsJson(plain), s);
  // Exchange forms, with names and with numbers.
  const std::string named = ToExchangeJsonText(s, true);
  EXPECT_NE(named.find(R"("os":"Android_5_0")"), std::string::npos);
  EXPECT_NE(named.find(R"("os":"IOS_14")"), std::string::npos);
  EXPECT_EQ(ReadDeviceSettingsJson(named), s);
  EXPECT_EQ(ReadDeviceSettingsJson(ToExchangeJsonText(s, false)), s);
  // Texts holding numbers; a missing low-memory policy stays missing.
  auto read = ReadDeviceSettingsJson(R"({"platform": "1", "androidSettings": [{"os": "10"}, {"os": "Android_10"}]})");
  // Stops the test here if the read failed, since the lines below look inside the result.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->platform, DeviceType::Ios);
  // Digits in a text are the enumeration's number, not a version: "10" gives Android_11, while the
  // name "Android_10" gives Android_10.
  EXPECT_EQ(read->androidSettings[0].os, AndroidOS::Android_11);
  EXPECT_EQ(read->androidSettings[1].os, AndroidOS::Android_10);
  EXPECT_FALSE(read->lowMemorySettings);
  LowEndDevices models = scenes::DefaultLowEndDevices();
  EXPECT_EQ(ReadLowEndDevicesJson(ToJsonText(models)), models);
  // The list must hold texts; a number in it makes the whole read fail.
  EXPECT_FALSE(ReadLowEndDevicesJson(R"({"Devices": [1]})"));
}

TEST_F(DeviceTierTest, AnEntrysOwnBatteryThresholdWinsAndWithoutOneTheHardwaresStands) {
  // The first entry carries the threshold twice, inside deviceHardware (5) and beside it (35). The
  // second has only the inner one and the third has neither.
  auto read = ReadDeviceSettingsJson(R"({"androidSettings": [
      {"os": 0, "deviceHardware": {"threshold_BatteryLevel": 5}, "threshold_BatteryLevel": 35},
      {"os": 0, "deviceHardware": {"threshold_BatteryLevel": 5}},
      {"os": 0, "deviceHardware": {}}]})");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->androidSettings.size(), 3u);
  EXPECT_EQ(read->androidSettings[0].deviceHardware.threshold_BatteryLevel, 35);
  EXPECT_EQ(read->androidSettings[1].deviceHardware.threshold_BatteryLevel, 5);
  // With no threshold given at either level the built-in values remain, 20 for the battery and
  // 2048 for system memory.
  EXPECT_EQ(read->androidSettings[2].deviceHardware.threshold_BatteryLevel, 20);
  EXPECT_EQ(read->androidSettings[2].deviceHardware.threshold_SystemMemory, 2048);
}

TEST_F(DeviceTierTest, TheOperationsNothingCalls) {
  DeviceSettings s = Fixture();
  AdsControl lowMemory;
  lowMemory.AdDelay = 44;
  lowMemory.interstitialAd = true;
  // Fixture() leaves this policy unset, so it is supplied here for the low-memory call further
  // down.
  s.lowMemorySettings = lowMemory;
  device->model = "Samsung SM-J200G";
  DeviceSettingsManager* m = Make(s);
  LogCapture log;
  // The entry "sm-j200" is found inside "Samsung SM-J200G": case does not matter, and the listed
  // text may be just a part of the model name.
  m->ApplyDeviceModelSettings(R"({"Devices": ["moto e4", "sm-j200"]})");
  EXPECT_TRUE(log.Has(LogLevel::Log, "========== Samsung SM-J200G Falls in low End Devices ============="));
  EXPECT_EQ(Now(), kLowEnd);
  // Applied on top of the low-end policy: the delay goes from 30 to 44, and the banner that was on
  // goes off because this policy leaves it unset.
  m->ApplyLowMemorySettings();
  EXPECT_TRUE(m->LowMemoryAdsSettings);
  EXPECT_EQ(AdSwitches::adDelay, 44);
  EXPECT_TRUE(AdSwitches::showInterstitialAd);
  EXPECT_FALSE(AdSwitches::showBannerAd);
  const std::string json = m->SaveJson(s);
  EXPECT_TRUE(log.Has(LogLevel::Log, "Json String: " + json + "\n ============= Json Ends here =============="));
  EXPECT_EQ(m->GetJsonText(json), s);
  EXPECT_EQ(DeviceSettingsManager::GetIOSOSName({IOSOS::IOS_16, {}}), "IOS 16");
  EXPECT_EQ(DeviceSettingsManager::GetAndroidOSName({AndroidOS::Any, {}}), "");
}

// The game's own template on the machines it runs on.
TEST_F(DeviceTierTest, TheScenesTemplateKeepsADesktopWithoutBatteryOnEveryFormatWithLongerGaps) {
  // The missing battery, reported as -1, falls under the battery threshold and limits the ads,
  // while the memory is large enough to keep the device out of the low-end tier.
  Device("Linux 6.1.0-13-amd64", 16000, 1024, -1.f);
  DeviceSettingsManager* m = Make(scenes::DefaultDeviceSettings());
  m->ApplyDeviceSettings();
  EXPECT_TRUE(AdSwitches::limitAds);
  EXPECT_FALSE(AdSwitches::isLowEndDevice);
  EXPECT_TRUE(AdSwitches::showBannerAd && AdSwitches::showInterstitialAd && AdSwitches::showRewardedAd &&
              AdSwitches::showApplovinAppOpen && AdSwitches::showNativeBannerAd);
  EXPECT_EQ(AdSwitches::adDelay, 10);
}

}  // namespace
