// HalvexAnalysisManager, remote configuration: the fetch cycle, typed reads of single values and
// the distribution of all values to the remote records whose names equal their keys. A value of the wrong
// form is logged and leaves its field or record as it was; nothing here throws past its caller.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>

#include "meta/device/device_settings_manager.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "telemetry/analytics/halvex_analysis_manager.h"
#include "telemetry/analytics/halvex_remote_config.h"
#include "telemetry/analytics/log_markup.h"

using telemetry::Colorize;

namespace {

// A service time (ms since the epoch) as "YYYY-MM-DD HH:MM:SS UTC".
std::string FormatUtc(int64_t ms) {
  // Integer division drops the milliseconds: 1500 becomes second 1, shown as "1970-01-01 00:00:01
  // UTC".
  std::time_t secs = std::time_t(ms / 1000);
  std::tm tm{};
  // Gives UTC, as the printed suffix promises, and fills the local struct rather than a buffer
  // shared between callers.
  gmtime_r(&secs, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

std::string FormatDouble(double v) {
  char buf[40];
  // Fifteen significant digits hide binary rounding noise: 0.1 prints as "0.1" and 3 as "3".
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// The value as a double truncated toward zero, when it is a number that fits an int32.
std::optional<int32_t> AsInt32(const eng::RemoteValue& v, double* asDouble = nullptr) {
  std::optional<double> d = v.DoubleValue();
  // The limits lie one beyond each end of int32 because the fraction is cut off afterwards:
  // 2147483647.9 still gives 2147483647, while 2147483648 is refused. NaN fails both comparisons
  // and is refused too. Without this test the cast below would be undefined for large values.
  if (!d || !(*d > -2147483649.0 && *d < 2147483648.0)) return std::nullopt;
  // Receives the value before truncation, and only on success.
  if (asDouble) *asDouble = *d;
  return int32_t(std::trunc(*d));
}

void LogMalformed(const std::string& name, const eng::RemoteValue& v, const char* expected) {
  // Cut to 200 bytes, so a large JSON value cannot flood the log.
  eng::Log::Warning("Remote Config key '" + name + "' holds '" + v.StringValue().substr(0, 200) + "', not " + expected +
                    "; the value in use stays");
}

}  // namespace

// --- Typed single values ---

bool HalvexAnalysisManager::RemoteHas(const std::string& name) {
  if (eng::Services::RemoteConfig().HasKey(name)) return true;
  eng::Log::Info("Remote Config key '" + name + "' not found.");
  return false;
}

void HalvexAnalysisManager::LogUnsupportedType() { eng::Log::Info("Unsupported type requested for Remote Config value."); }

template <>
bool HalvexAnalysisManager::FetchValue<bool>(const std::string& name, bool defaultValue) {
  if (!RemoteHas(name)) return defaultValue;
  // GetValue returns an optional; if it is empty despite the key test, a default RemoteValue takes
  // its place and goes through the same form check below.
  eng::RemoteValue v = eng::Services::RemoteConfig().GetValue(name).value_or(eng::RemoteValue{});
  std::optional<bool> b = v.BooleanValue();
  if (!b) {
    LogMalformed(name, v, "a bool");
    return defaultValue;
  }
  eng::Log::Info("Remote Config key '" + name + "' found its value'" + (*b ? "True" : "False") + "'.");
  return *b;
}

template <>
std::string HalvexAnalysisManager::FetchValue<std::string>(const std::string& name, std::string defaultValue) {
  if (!RemoteHas(name)) return defaultValue;
  // Any value has a text form here, so there is no malformed case, and an empty text is returned
  // as it is, not replaced by the default.
  std::string text = eng::Services::RemoteConfig().GetValue(name).value_or(eng::RemoteValue{}).StringValue();
  eng::Log::Info("Remote Config key '" + name + "' found its value'" + text + "'.");
  return text;
}

namespace {
// Shared by the four number types and expects the caller to have checked that the key exists. Each
// goes through AsInt32, so a remote 2.75 returns 2 for int32_t and 2.0 for double, and values
// outside the int32 range keep the default even for int64_t.
template <class N>
N FetchNumber(const std::string& name, N defaultValue) {
  eng::RemoteValue v = eng::Services::RemoteConfig().GetValue(name).value_or(eng::RemoteValue{});
  double d = 0;
  std::optional<int32_t> i = AsInt32(v, &d);
  if (!i) {
    LogMalformed(name, v, "a whole number in range");
    return defaultValue;
  }
  // Logs the value before truncation, so the line can show 2.75 where the caller receives 2.
  eng::Log::Info("Remote Config key '" + name + "' found its value'" + FormatDouble(d) + "'.");
  return N(*i);
}
}  // namespace

template <>
int32_t HalvexAnalysisManager::FetchValue<int32_t>(const std::string& name, int32_t defaultValue) {
  // The existence test comes first because it logs the missing key itself; FetchNumber would
  // report it as malformed or read a default value.
  return RemoteHas(name) ? FetchNumber(name, defaultValue) : defaultValue;
}
template <>
int64_t HalvexAnalysisManager::FetchValue<int64_t>(const std::string& name, int64_t defaultValue) {
  return RemoteHas(name) ? FetchNumber(name, defaultValue) : defaultValue;
}
template <>
float HalvexAnalysisManager::FetchValue<float>(const std::string& name, float defaultValue) {
  return RemoteHas(name) ? FetchNumber(name, defaultValue) : defaultValue;
}
template <>
double HalvexAnalysisManager::FetchValue<double>(const std::string& name, double defaultValue) {
  return RemoteHas(name) ? FetchNumber(name, defaultValue) : defaultValue;
}

template <>
std::vector<std::string> HalvexAnalysisManager::FetchValue<std::vector<std::string>>(
    const std::string& name, std::vector<std::string> defaultValue) {
  if (!RemoteHas(name)) return defaultValue;
  eng::RemoteValue v = eng::Services::RemoteConfig().GetValue(name).value_or(eng::RemoteValue{});
  const std::string& text = v.StringValue();
  // The value is a bare JSON array of texts, read through a one-field wrapper record. Anything
  // else keeps the list in use (it used to end the whole activation step).
  std::optional<eng::Json> doc = eng::ParseJson("{ \"array\": " + text + "}");
  std::vector<std::string> list;
  // The optional is tested before it is dereferenced, so text that does not parse ends in the
  // malformed branch. A value of ["a","b"] is parsed as { "array": ["a","b"]} and passes.
  bool ok = doc && (*doc)["array"].is_array();
  if (ok)
    for (const eng::Json& e : (*doc)["array"]) {
      if (!e.is_string()) {
        // One element that is not a text rejects the whole value: for ["a", 5] the already
        // collected "a" is discarded and the caller gets its default list, never a partial one.
        ok = false;
        break;
      }
      list.push_back(e.get<std::string>());
    }
  if (!ok) {
    LogMalformed(name, v, "a JSON array of texts");
    return defaultValue;
  }
  eng::Log::Info("Remote Config key '" + name + "' found its value'" + text + "'.");
  return list;
}

// --- The fetch cycle ---

void HalvexAnalysisManager::FetchFireBase() {
  // Guards only the launch. What goes wrong after the routine has suspended is handled inside
  // FetchCompletion.
  try {
    auto fetch = eng::Services::RemoteConfig().FetchAsync(0.0);
    StartRoutine(FetchCompletion(std::move(fetch)));
  } catch (const std::exception& e) {
    eng::Log::Info(e.what());
  }
}

eng::Routine HalvexAnalysisManager::FetchCompletion(std::shared_ptr<eng::ServiceTask<bool>> fetch) {
  // A named wait: the owning capture must not live in a temporary across the suspension.
  eng::WaitUntil fetchDone([fetch] { return fetch->done(); });
  co_await fetchDone;
  eng::IRemoteConfig& remote = eng::Services::RemoteConfig();
  try {
    // These branches only log how the task ended; what happens next is decided by the service's
    // own status below.
    if (fetch->cancelled()) eng::Log::Info("Fetch canceled.");
    else if (fetch->faulted()) eng::Log::Info("Fetch encountered an error.");
    else if (fetch->completed()) eng::Log::Info("Fetch completed successfully!");
  } catch (const std::exception& e) {
    eng::Log::Info(e.what());
  }
  // A copy taken before activation, so the switch and the failure messages describe this fetch;
  // the success branch asks for Info() again to print the time.
  const eng::ConfigInfo info = remote.Info();
  switch (info.lastFetchStatus) {
    case eng::LastFetchStatus::Success: {
      auto activate = remote.ActivateAsync();
      // A named wait: the owning capture must not live in a temporary across the suspension.
      eng::WaitUntil activateDone([activate] { return activate->done(); });
      co_await activateDone;
      try {
        eng::Log::Info("Remote data loaded and ready (last fetch time " + FormatUtc(remote.Info().fetchTimeMs) + ").");
        // The order matters: records first, then the HalvexRemoteConfig variables, then the event,
        // so its listeners find both already updated. OnRemoteDataFetched handles standard
        // exceptions itself, so a problem there does not keep the other two steps from running.
        OnRemoteDataFetched();
        HalvexRemoteConfig::FetchRemoteVariables();
        OnRemoteConfigInitialized.Invoke();
      } catch (const std::exception& e) {
        eng::Log::Info(e.what());
      }
      break;
    }
    case eng::LastFetchStatus::Failure:
      try {
        eng::Log::Info(Colorize("Firebase Local Json Activated", "Red", true));
        // Raised on failure as well, so listeners waiting for the configuration can go on with the
        // values already in use.
        OnRemoteConfigInitialized.Invoke();
        if (info.lastFetchFailureReason == eng::FetchFailureReason::Throttled)
          eng::Log::Info("Fetch throttled until " + FormatUtc(info.throttledEndTimeMs));
        else if (info.lastFetchFailureReason == eng::FetchFailureReason::Error)
          eng::Log::Info("Fetch failed for unknown reason");
      } catch (const std::exception& e) {
        eng::Log::Info(e.what());
      }
      break;
    // Raises no event, unlike the other two outcomes; listeners hear nothing from this cycle.
    case eng::LastFetchStatus::Pending: eng::Log::Info("Latest Fetch call still pending."); break;
  }
}

// --- Distribution to the records ---

void HalvexAnalysisManager::OnRemoteDataFetched() {
  try {
    // One snapshot serves the whole distribution, so the records and the ad controller are given
    // the same set of values.
    const eng::RemoteValues all = eng::Services::RemoteConfig().AllValues();
    for (const auto& [key, value] : all) {
      // By index: a listener may read the list while it is being filled.
      for (size_t i = 0; i < remote_Data.size(); ++i) {
        // This reference is still used when the listeners run, so they may read remote_Data but
        // must not add or remove entries, which could move the record away.
        FirebaseRemoteData& record = remote_Data[i];
        if (record.name != key) continue;  // whole names: "" or "e" must reach no record
        switch (record.type) {
          case NUMBER: {
            std::optional<int32_t> n = AsInt32(value);
            if (!n) {
              LogMalformed(key, value, ("a whole number for record '" + record.name + "'").c_str());
              // Goes on to the next record, skipping the Invoke below, so onFetched never fires
              // for a value that was refused.
              continue;
            }
            record.DefaultValue_Number = *n;
            break;
          }
          // Both text types take the value as it stands; JSON is not parsed here, so checking its
          // form is left to whoever reads the field.
          case STRING: record.DefaultValue_String = value.StringValue(); break;
          case JSON: record.DefaultValue_Json = value.StringValue(); break;
          case BOOLEAN: {
            std::optional<bool> b = value.BooleanValue();
            if (!b) {
              LogMalformed(key, value, ("a bool for record '" + record.name + "'").c_str());
              continue;
            }
            record.DefaultValue_Boolean = *b;
            break;
          }
        }
        // Fires after the field is stored, so listeners read the new value from the record they
        // are given. The loop then continues, and other records with the same name are filled too.
        record.onFetched.Invoke(record);
      }
    }
    // Comes after the loop, so the controller is called once the records hold their new values. It
    // gets the full set, including keys that matched no record.
    if (AdControllerLink* c = FindAdController()) c->OnFirebaseCompleteFetching(all);
    eng::Log::Info(Colorize("Custom Firebase Fetched", "Green", true));
  } catch (const std::exception& e) {
    // An exception that gets this far ends the distribution: records not yet reached keep their
    // values, and the controller call is skipped if it had not been made.
    eng::Log::Info(e.what());
    eng::Log::Info(Colorize(std::string("Firebase Local Json Activated Reason:") + e.what(), "Red", true));
  }
}

void HalvexAnalysisManager::SetupPluginRemoteData(const std::string& deviceSettingsJson,
                                                  const std::string& lowEndDevicesJson) {
  auto setup = [this](FirebaseRemoteData& record, const char* name, const std::string& json,
                      void (HalvexAnalysisManager::*listener)(FirebaseRemoteData&), const char* failed,
                      const char* ok) {
    // Starts from an empty record, so values or listeners the member held before do not carry
    // over.
    record = FirebaseRemoteData{};
    record.name = name;
    record.type = JSON;
    record.DefaultValue_Json = json;
    record.onFetched.AddListener([this, listener](FirebaseRemoteData& r) { (this->*listener)(r); });
    // With an empty text the member keeps its name and listener but never enters remote_Data, so a
    // fetched value for that name will not reach it.
    if (json.empty()) {
      eng::Log::Error(failed);
      return;
    }
    // The list gets its own copy, so the record has to be complete by now, listener included.
    // Later changes to the member do not show up in the list, nor the other way round.
    remote_Data.push_back(record);
    eng::Log::Info(std::string(ok) + json);
  };
  // The names are the remote keys: they must equal the service's keys exactly, since the
  // distribution compares whole names.
  setup(remote_adsSettings, "Device_Settings", deviceSettingsJson, &HalvexAnalysisManager::OnFetchAdsSettings,
        "Json Devices Formatting Failed", "Defaul Device Json Settings ");
  setup(remote_LowEndDevices, "LowEndDevices", lowEndDevicesJson, &HalvexAnalysisManager::OnFetchLowEndDevicesSettings,
        "Json Low End Formatting Failed", "Defaul Low End Json Settings ");
}

void HalvexAnalysisManager::OnFetchAdsSettings(FirebaseRemoteData& record) {
  eng::Log::Info(Colorize("Android Ads Settings Fetched Sucessfully Data: " + record.DefaultValue_Json, "Green", true));
  // The record passed in is the list's entry, a separate object from this member, so the member
  // has to be brought up to date by hand.
  remote_adsSettings.DefaultValue_Json = record.DefaultValue_Json;
  // Used when it arrives before the ads start; a later arrival is kept and not applied this run.
  if (auto* tier = gameObject()->GetComponent<DeviceSettingsManager>()) tier->deviceSettingsJson = record.DefaultValue_Json;
}

void HalvexAnalysisManager::OnFetchLowEndDevicesSettings(FirebaseRemoteData& record) {
  // Only logs: the fetched text was already stored in the list's entry before the event fired.
  eng::Log::Info(Colorize("Low End Devices Ads Settings Fetched Sucessfully Data: " + record.DefaultValue_Json, "Green", true));
}
