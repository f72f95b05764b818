// JSON forms of the device-class records: writers in field order, one tolerant reader for the
// plain and the exchange form that rejects values of the wrong kind as a whole.
#include "meta/device/device_records.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/core/json.h"

namespace {

using OJson = nlohmann::ordered_json;

// Member names by number, in declaration order.
constexpr std::array<std::string_view, 12> kAndroidNames = {
    "Any",         "Android_5_0", "Android_5_1", "Android_6_0", "Android_7_0", "Android_7_1",
    "Android_8_0", "Android_8_1", "Android_9_0", "Android_10",  "Android_11",  "Android_12"};
// The operating-system text of each Android member (index 0, Any, matches nothing).
constexpr std::array<std::string_view, 12> kAndroidTexts = {
    "",               "Android OS 5.0", "Android OS 5.1", "Android OS 6.0", "Android OS 7.0", "Android OS 7.1",
    "Android OS 8.0", "Android OS 8.1", "Android OS 9.0", "Android OS 10",  "Android OS 11",  "Android OS 12"};
// Each position is the member's number in IOSOS: IOS_14 is 4 and sits at index 4. Writing and
// reading both rely on this, so a new member needs its place in the enum, here and in kIosTexts
// alike.
constexpr std::array<std::string_view, 7> kIosNames = {"Any", "IOS_11", "IOS_12", "IOS_13", "IOS_14", "IOS_15", "IOS_16"};
constexpr std::array<std::string_view, 7> kIosTexts = {"", "IOS 11", "IOS 12", "IOS 13", "IOS 14", "IOS 15", "IOS 16"};
constexpr std::array<std::string_view, 2> kPlatformNames = {"Android", "Ios"};

// Looks a number up in a name table. An enum value cast from a number outside the table gives an
// empty view instead of reading past the end: with the seven iOS names, 6 gives "IOS_16" and 7
// gives nothing.
template <size_t N>
std::string_view At(const std::array<std::string_view, N>& table, int32_t i) {
  return i >= 0 && size_t(i) < N ? table[size_t(i)] : std::string_view{};
}

// --- writing ---

OJson Write(const AdsControl& c) {
  // The ordered JSON type keeps keys as inserted, so this list fixes the output order. Each key
  // must match ReadAdsControl letter for letter, because a key the reader does not find silently
  // leaves its default.
  return OJson{{"AdDelay", c.AdDelay},
               {"firstAppOpenAdSession", c.firstAppOpenAdSession},
               {"showAppOpenAfterEveryAd", c.showAppOpenAfterEveryAd},
               {"banner", c.banner},
               {"adaptiveBanner", c.adaptiveBanner},
               {"native", c.native},
               {"staticAd", c.staticAd},
               {"interstitialAd", c.interstitialAd},
               {"RewardedAd", c.RewardedAd},
               {"RewardedInterstitialAd", c.RewardedInterstitialAd},
               {"ApplovinAppOpenAd", c.ApplovinAppOpenAd},
               {"AdmobAppOpenAd", c.AdmobAppOpenAd}};
}

OJson Write(const DeviceLowMemorySettings& s) { return OJson{{"lowEndDevice", s.lowEndDevice}, {"limitAds", s.limitAds}}; }

OJson Write(const DeviceHardwareSettings& h) {
  return OJson{{"threshold_SystemMemory", h.threshold_SystemMemory},
               {"onLowMemorySettings", Write(h.onLowMemorySettings)},
               {"threshold_GraphicsMemory", h.threshold_GraphicsMemory},
               {"onlowGraphicsMemorySettings", Write(h.onlowGraphicsMemorySettings)},
               {"threshold_BatteryLevel", h.threshold_BatteryLevel},
               {"onLowBatterySettings", Write(h.onLowBatterySettings)}};
}

// An enumeration field: its number, or (exchange form with names) its member name.
OJson Member(int32_t number, std::string_view name, bool names) {
  if (!names) return OJson(number);
  return OJson(std::string(name));
}

// exchange: add the entry's own battery threshold; names: members as names.
template <class Device, size_t N>
OJson WriteDevices(const std::vector<Device>& list, const std::array<std::string_view, N>& table, bool exchange,
                   bool names) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  OJson out = OJson::array();
  for (const Device& d : list) {
    const auto n = static_cast<int32_t>(d.os);
    OJson e{{"os", Member(n, At(table, n), names)}, {"deviceHardware", Write(d.deviceHardware)}};
    // The hardware record already holds the same number, so both copies agree when written and
    // ReadDevices gets the same threshold whichever one it takes.
    if (exchange) e["threshold_BatteryLevel"] = d.deviceHardware.threshold_BatteryLevel;
    out.push_back(std::move(e));
  }
  return out;
}

OJson Write(const DeviceSettings& s, bool exchange, bool names) {
  const auto p = static_cast<int32_t>(s.platform);
  OJson j;
  j["platform"] = Member(p, At(kPlatformNames, p), names);
  j["androidSettings"] = WriteDevices(s.androidSettings, kAndroidNames, exchange, names);
  j["iosSettings"] = WriteDevices(s.iosSettings, kIosNames, exchange, names);
  j["allDevicesSettings"] = Write(s.allDevicesSettings);
  j["lowEndDeviceSettings"] = Write(s.lowEndDeviceSettings);
  j["limitadsettings"] = Write(s.limitadsettings);
  // An absent policy is written as null, which Field treats like a missing key, so it reads back
  // as absent.
  j["lowMemorySettings"] = s.lowMemorySettings ? Write(*s.lowMemorySettings) : OJson(nullptr);
  return j;
}

// --- reading ---

struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Finds a member and treats an explicit null as missing. The pointer leads into `obj` and is good
// only while that document lives.
const eng::Json* Field(const eng::Json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// Leaves `out` untouched when the key is missing, so callers put the default there beforehand.
void ReadInt(const eng::Json& obj, const char* key, int32_t& out) {
  const eng::Json* v = Field(obj, key);
  if (!v) return;
  if (!v->is_number()) throw Bad(std::string("\"") + key + "\" is not a number");
  // A double holds every int32_t exactly, so one path serves whole and decimal notation: 20 and
  // 20.0 both give 20, while 20.5 is refused. The range is tested before the cast because
  // converting a double that does not fit is undefined.
  const double d = v->get<double>();
  if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int32_t>::min() ||
      d > std::numeric_limits<int32_t>::max())
    throw Bad(std::string("\"") + key + "\" is not a whole number of the right size");
  out = static_cast<int32_t>(d);
}

void ReadBool(const eng::Json& obj, const char* key, bool& out) {
  const eng::Json* v = Field(obj, key);
  if (!v) return;
  // Nothing is converted: 1 or "true" in place of a boolean rejects the whole document.
  if (!v->is_boolean()) throw Bad(std::string("\"") + key + "\" is not true or false");
  out = v->get<bool>();
}

// Null means the key is missing and the caller keeps its defaults; a value of another kind throws.
const eng::Json* Object(const eng::Json& obj, const char* key) {
  const eng::Json* v = Field(obj, key);
  if (v && !v->is_object()) throw Bad(std::string("\"") + key + "\" is not an object");
  return v;
}

// A member given as its name, its number in a text, or a plain number.
template <size_t N>
int32_t ReadMember(const eng::Json& obj, const char* key, const std::array<std::string_view, N>& names,
                   int32_t fallback) {
  const eng::Json* v = Field(obj, key);
  if (!v) return fallback;
  // -1 stands for "no match yet" and falls through to the check at the end, which also catches
  // values that are neither an integer nor a text.
  int32_t n = -1;
  if (v->is_number_integer()) {
    n = v->get<int32_t>();
  } else if (v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    for (size_t i = 0; i < N; ++i)
      if (names[i] == s) n = int32_t(i);
    // Names are tried first and only then a number. The whole text must be used up: "11" gives 11,
    // but "11x" stops early and stays at -1.
    if (n < 0) {
      int32_t parsed = -1;
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
      if (ec == std::errc() && end == s.data() + s.size()) n = parsed;
    }
  }
  // The limit is the table's own size, so "11" is Android_12 in the Android list but an error in
  // the iOS list, which ends at 6.
  if (n < 0 || size_t(n) >= N)
    throw Bad(std::string("\"") + key + "\" names no member: " + v->dump());
  return n;
}

// Starts from the struct's defaults, so a policy given as {} has a delay of 0 and every format
// switched off.
AdsControl ReadAdsControl(const eng::Json& j) {
  AdsControl c;
  ReadInt(j, "AdDelay", c.AdDelay);
  ReadInt(j, "firstAppOpenAdSession", c.firstAppOpenAdSession);
  ReadBool(j, "showAppOpenAfterEveryAd", c.showAppOpenAfterEveryAd);
  ReadBool(j, "banner", c.banner);
  ReadBool(j, "adaptiveBanner", c.adaptiveBanner);
  ReadBool(j, "native", c.native);
  ReadBool(j, "staticAd", c.staticAd);
  ReadBool(j, "interstitialAd", c.interstitialAd);
  ReadBool(j, "RewardedAd", c.RewardedAd);
  ReadBool(j, "RewardedInterstitialAd", c.RewardedInterstitialAd);
  ReadBool(j, "ApplovinAppOpenAd", c.ApplovinAppOpenAd);
  ReadBool(j, "AdmobAppOpenAd", c.AdmobAppOpenAd);
  return c;
}

DeviceLowMemorySettings ReadOutcome(const eng::Json* j) {
  DeviceLowMemorySettings s;
  // Without an outcome object both flags stay false.
  if (!j) return s;
  ReadBool(*j, "lowEndDevice", s.lowEndDevice);
  ReadBool(*j, "limitAds", s.limitAds);
  return s;
}

// Missing memory thresholds stay at 2048 and 512. The battery default of 0 set here does not last,
// since ReadDevices replaces it.
DeviceHardwareSettings ReadHardware(const eng::Json& j) {
  DeviceHardwareSettings h;
  ReadInt(j, "threshold_SystemMemory", h.threshold_SystemMemory);
  h.onLowMemorySettings = ReadOutcome(Object(j, "onLowMemorySettings"));
  ReadInt(j, "threshold_GraphicsMemory", h.threshold_GraphicsMemory);
  h.onlowGraphicsMemorySettings = ReadOutcome(Object(j, "onlowGraphicsMemorySettings"));
  ReadInt(j, "threshold_BatteryLevel", h.threshold_BatteryLevel);
  h.onLowBatterySettings = ReadOutcome(Object(j, "onLowBatterySettings"));
  return h;
}

// One list of device entries. The entry's own battery threshold wins; without one, the hardware
// record's stands, and with neither the exchange form's default of 20 percent.
template <class Device, class Os, size_t N>
std::vector<Device> ReadDevices(const eng::Json& obj, const char* key, const std::array<std::string_view, N>& names) {
  std::vector<Device> out;
  const eng::Json* list = Field(obj, key);
  if (!list) return out;
  if (!list->is_array()) throw Bad(std::string("\"") + key + "\" is not a list");
  for (const eng::Json& e : *list) {
    if (!e.is_object()) throw Bad(std::string("an entry of \"") + key + "\" is not an object");
    Device d;
    // An entry without "os" becomes member 0, Any.
    d.os = static_cast<Os>(ReadMember(e, "os", names, 0));
    const eng::Json* hw = Object(e, "deviceHardware");
    if (hw) d.deviceHardware = ReadHardware(*hw);
    int32_t battery = 20;
    // The key itself is looked up because a missing threshold and a written 0 both leave 0 in the
    // record, and only the written one may replace the 20.
    if (hw && Field(*hw, "threshold_BatteryLevel")) battery = d.deviceHardware.threshold_BatteryLevel;
    // Changes `battery` only if the entry has the key. With 15 in the hardware record and 30 on
    // the entry the result is 30; without the entry's key it is 15; without either it is 20.
    ReadInt(e, "threshold_BatteryLevel", battery);
    d.deviceHardware.threshold_BatteryLevel = battery;
    out.push_back(d);
  }
  return out;
}

}  // namespace

// The views point at string literals and so stay valid for the whole run.
std::string_view MemberName(AndroidOS os) { return At(kAndroidNames, static_cast<int32_t>(os)); }
std::string_view MemberName(IOSOS os) { return At(kIosNames, static_cast<int32_t>(os)); }
std::string_view MemberName(DeviceType t) { return At(kPlatformNames, static_cast<int32_t>(t)); }
std::string AndroidOSName(AndroidOS os) { return std::string(At(kAndroidTexts, static_cast<int32_t>(os))); }
std::string IOSOSName(IOSOS os) { return std::string(At(kIosTexts, static_cast<int32_t>(os))); }

std::string ToJsonText(const DeviceSettings& s) { return Write(s, false, false).dump(); }

std::string ToExchangeJsonText(const DeviceSettings& s, bool names) { return Write(s, true, names).dump(); }

// The library turns a list of pairs that each start with a text into an object, hence the double
// braces: the result is {"Devices":[...]}. The texts must be valid UTF-8, or dump throws.
std::string ToJsonText(const LowEndDevices& d) { return OJson{{"Devices", d.Devices}}.dump(); }

// The helpers report bad input by throwing, and this function turns that into nullopt. The records
// are built in a local, so a fault in the last field discards everything read before it and the
// caller never sees a half-filled set.
std::optional<DeviceSettings> ReadDeviceSettingsJson(std::string_view text, std::string* error) {
  std::string why;
  std::optional<eng::Json> j = eng::ParseJson(text, &why);
  try {
    // A parse failure joins the same path, so the parser's message reaches `error` through the
    // catch below.
    if (!j) throw Bad(why);
    if (!j->is_object()) throw Bad("not a JSON object");
    DeviceSettings s;
    s.platform = static_cast<DeviceType>(ReadMember(*j, "platform", kPlatformNames, 0));
    s.androidSettings = ReadDevices<AndroidDevice, AndroidOS>(*j, "androidSettings", kAndroidNames);
    s.iosSettings = ReadDevices<IOSDevice, IOSOS>(*j, "iosSettings", kIosNames);
    if (const eng::Json* c = Object(*j, "allDevicesSettings")) s.allDevicesSettings = ReadAdsControl(*c);
    if (const eng::Json* c = Object(*j, "lowEndDeviceSettings")) s.lowEndDeviceSettings = ReadAdsControl(*c);
    if (const eng::Json* c = Object(*j, "limitadsettings")) s.limitadsettings = ReadAdsControl(*c);
    // The optional is filled only when the key holds an object; {} therefore gives a present
    // policy made of defaults, unlike a missing key.
    if (const eng::Json* c = Object(*j, "lowMemorySettings")) s.lowMemorySettings = ReadAdsControl(*c);
    return s;
  } catch (const std::exception& e) {
    // `error` is written only on failure; after a success it still holds whatever the caller had
    // in it.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// Works without exceptions: each success returns at once, and the failures run down to the shared
// exit with their reason in `why`.
std::optional<LowEndDevices> ReadLowEndDevicesJson(std::string_view text, std::string* error) {
  std::string why;
  std::optional<eng::Json> j = eng::ParseJson(text, &why);
  LowEndDevices out;
  if (j && j->is_object()) {
    const eng::Json* list = Field(*j, "Devices");
    // A missing or null list counts as a valid empty one, not as an error.
    if (!list) return out;
    if (list->is_array()) {
      // All entries are checked before the first is copied, so ["a", 3] is refused as a whole,
      // while [] passes and gives an empty list.
      bool texts = true;
      for (const eng::Json& e : *list) texts = texts && e.is_string();
      if (texts) {
        for (const eng::Json& e : *list) out.Devices.push_back(e.get<std::string>());
        return out;
      }
    }
    why = "\"Devices\" is not a list of texts";
  } else if (j) {
    why = "not a JSON object";
  }
  // If parsing itself failed, neither branch above has run and `why` still carries the parser's
  // message.
  if (error) *error = why;
  return std::nullopt;
}
