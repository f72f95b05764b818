// Remote configuration: a fetch cycle through the manager, the six typed values and their
// defaults, distribution to the records of the same name, the device logging switch, and values
// of the wrong form or out of range, which never stop the cycle.
#include <gtest/gtest.h>

#include <fstream>

#include "ads/controller/ad_controller.h"
#include "telemetry_fixture.h"

namespace telemetry_test {
namespace {

// Tests remote configuration at three levels: the manager's full cycle, single typed reads, and
// the local file source behind the service interface. In a full cycle the passed dependency check
// raises OnFirebaseInitialized, whose listener starts the fetch; values then flow into the static
// HalvexRemoteConfig fields, the manager's named records and the ad controller, and
// OnRemoteConfigInitialized ends the step. That last event is expected once even when the fetch
// fails. Because the work is spread over frames, everything must be bound before frames run, and
// results are read only afterwards.
class RemoteCycle : public TelemetryTest {
 protected:
  HalvexAnalysisManager* manager = nullptr;
  int initialized = 0;

  // A manager whose start-up triggers one fetch, as the first scene binds it; runs it through.
  void RunCycle(const std::function<void(HalvexAnalysisManager&)>& setup = {}) {
    // The listeners are bound inside the build callback, before frames run, so the start-up event
    // finds its fetch listener. The test's own setup comes last and can add components and records
    // to the same manager.
    manager = MakeManager([&](HalvexAnalysisManager& m) {
      m.OnFirebaseInitialized.AddListener([&m] { m.FetchFireBase(); });
      m.OnRemoteConfigInitialized.AddListener([this] { ++initialized; });
      if (setup) setup(m);
    });
    Frames(20);
  }
  // The defaults are pinned in one place because two different failures, a missing source and a
  // throttled one, must both end with exactly these values.
  static void ExpectDefaults() {
    EXPECT_FALSE(HalvexRemoteConfig::Ad_AllScreen);
    EXPECT_EQ(HalvexRemoteConfig::timerAD, 60);
    EXPECT_TRUE(HalvexRemoteConfig::Use_AppOpen_Ad);
    EXPECT_EQ(HalvexRemoteConfig::Rate_us_popup, 60);
    EXPECT_EQ(HalvexRemoteConfig::adDelayTime_sdk, 10);
    EXPECT_TRUE(HalvexRemoteConfig::deviceIds.empty());
  }
};

TEST_F(RemoteCycle, NoSourceKeepsEveryDefaultAndStillRaisesInitialized) {
  LogCapture log;
  RunCycle();
  ExpectDefaults();
  EXPECT_EQ(initialized, 1);
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Fetch encountered an error."));
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "<color=Red><b>Firebase Local Json Activated</b></color>"));
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Fetch failed for unknown reason"));
  EXPECT_EQ(eng::Log::MinimumLevel(), eng::LogLevel::Log) << "a failed fetch leaves the log switch alone";
}

TEST_F(RemoteCycle, FetchedValuesReplaceTheDefaultsInTableOrderAndNumbersTruncate) {
  ServeRemote(Values({{"Ad_AllScreen", "true"},
                      {"Delvic2_60s_Street_Varnholt", "45"},
                      {"Use_AppOpen_Ad", "false"},
                      {"Rate_us_popup", "90.8"},
                      {"adDelayTime_sdk", "12.9"}}));
  LogCapture log;
  RunCycle();
  EXPECT_TRUE(HalvexRemoteConfig::Ad_AllScreen);
  EXPECT_EQ(HalvexRemoteConfig::timerAD, 45);
  EXPECT_FALSE(HalvexRemoteConfig::Use_AppOpen_Ad);
  EXPECT_EQ(HalvexRemoteConfig::Rate_us_popup, 90) << "toward zero";
  EXPECT_EQ(HalvexRemoteConfig::adDelayTime_sdk, 12);
  EXPECT_EQ(initialized, 1);
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Remote Config key 'adDelayTime_sdk' found its value'12.9'."));
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Remote Config key 'deviceIds' not found."));
  // The keys are read in table order.
  std::vector<std::string> order;
  for (const auto& [level, line] : log.lines)
    if (line.rfind("Remote Config key '", 0) == 0) order.push_back(line.substr(19, line.find('\'', 19) - 19));
  EXPECT_EQ(order, (std::vector<std::string>{"Ad_AllScreen", "Delvic2_60s_Street_Varnholt", "Use_AppOpen_Ad",
                                             "Rate_us_popup", "adDelayTime_sdk", "deviceIds"}));
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Id not Found Disable All logs."));
  EXPECT_EQ(eng::Log::MinimumLevel(), eng::LogLevel::Warning);
}

TEST_F(RemoteCycle, ListedDeviceGetsFullLogging) {
  device->uniqueId = "install-42";
  ServeRemote(Values({{"deviceIds", R"(["someone-else", "install-42"])"}}));
  // Starting from Warning makes the check meaningful: the level can be Log at the end only if the
  // cycle lowered it.
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);  // as from the ad controller's creation
  LogCapture log;
  RunCycle();
  EXPECT_EQ(HalvexRemoteConfig::deviceIds, (std::vector<std::string>{"someone-else", "install-42"}));
  EXPECT_EQ(eng::Log::MinimumLevel(), eng::LogLevel::Log);
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Id Found Enabling All logs."));
}

TEST_F(RemoteCycle, MalformedValuesKeepWhatWasInUseAndTheCycleFinishes) {
  HalvexRemoteConfig::deviceIds = {"earlier"};
  // Four values have the wrong form for their key: an object instead of a list, two words that are
  // neither number nor bool, and a number beyond int32. The fifth is good and comes between them
  // in reading order.
  ServeRemote(Values({{"deviceIds", R"({"not": "a list"})"},
                      {"adDelayTime_sdk", "soon"},
                      {"Use_AppOpen_Ad", "perhaps"},
                      {"Rate_us_popup", "1e12"},
                      {"Delvic2_60s_Street_Varnholt", "30"}}));
  LogCapture log;
  RunCycle();
  EXPECT_EQ(HalvexRemoteConfig::deviceIds, std::vector<std::string>{"earlier"});
  EXPECT_EQ(HalvexRemoteConfig::adDelayTime_sdk, 10);
  EXPECT_TRUE(HalvexRemoteConfig::Use_AppOpen_Ad);
  EXPECT_EQ(HalvexRemoteConfig::Rate_us_popup, 60) << "out of int32 range";
  EXPECT_EQ(HalvexRemoteConfig::timerAD, 30) << "good values around bad ones still arrive";
  EXPECT_EQ(initialized, 1) << "a malformed deviceIds no longer ends the step";
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Id not Found Disable All logs."));
  // One warning for each malformed value; the good one adds none.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 4);
  // A list with a non-text element is malformed too.
  HalvexRemoteConfig::deviceIds = {"earlier"};
  // The active values are replaced directly, without a cycle. One bad element rejects the whole
  // list, so the result is the default {"kept"} and not a partial {"a"}.
  remote->active = Values({{"deviceIds", R"(["a", 3])"}});
  EXPECT_EQ(HalvexAnalysisManager::FetchValue<std::vector<std::string>>("deviceIds", {"kept"}),
            std::vector<std::string>{"kept"});
}

// A countdown of 0 s reopened the free-coins offer on the frame after every "No thanks", and the
// rate prompt likewise: times outside their range take the default with a warning.
TEST_F(RemoteCycle, TimesOutsideTheirRangeTakeTheDefault) {
  struct Case {
    const char* value;
    int32_t offer, prompt, capping;
    int warnings;
  };
  const Case cases[] = {
      {"0", 60, 60, 0, 2},          // no capping is allowed; a zero countdown is not
      {"-5", 60, 60, 10, 3},
      {"4.9", 60, 60, 4, 2},        // truncated to 4, below the 5 s floor of the two countdowns
      {"5", 5, 5, 5, 0},
      {"86400", 86400, 86400, 86400, 0},
      {"86401", 60, 60, 10, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    HalvexRemoteConfig::ResetToDefaults();
    initialized = 0;
    ServeRemote(Values({{"Delvic2_60s_Street_Varnholt", c.value}, {"Rate_us_popup", c.value}, {"adDelayTime_sdk", c.value}}));
    LogCapture log;
    RunCycle();
    EXPECT_EQ(HalvexRemoteConfig::timerAD, c.offer);
    EXPECT_EQ(HalvexRemoteConfig::Rate_us_popup, c.prompt);
    EXPECT_EQ(HalvexRemoteConfig::adDelayTime_sdk, c.capping);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), c.warnings);
    EXPECT_EQ(initialized, 1);
    eng::Destroy(manager->gameObject());
    Frame();
  }
}

TEST_F(RemoteCycle, RecordsReceiveOnlyTheKeyOfTheirWholeNameAndTheControllerGetsAllValues) {
  struct Counting : AdController {
    int handOvers = 0;
    size_t lastSize = 0;
    void OnFirebaseCompleteFetching(const eng::RemoteValues& v) override {
      ++handOvers;
      lastSize = v.size();
    }
  };
  // Parts of names ("", "e", "Settings") overwrote the device records with garbage.
  ServeRemote(Values({{"", "garbage"}, {"e", "garbage"}, {"Settings", "garbage"}, {"LowEnd", R"({"a":1})"},
                      {"LowEndDevices", R"({"b":2})"}, {"Coins", "3"}, {"ExtraCoins", "12.7"}, {"SaleOn", "yes"}}));
  LogCapture log;
  std::vector<std::string> fetched;
  Counting* ads = nullptr;
  RunCycle([&](HalvexAnalysisManager& m) {
    using M = HalvexAnalysisManager;
    ads = m.gameObject()->AddComponent<Counting>();
    const auto entry = [](const char* name, M::DataType type) {
      M::FirebaseRemoteData d;
      d.name = name;
      d.type = type;
      return d;
    };
    M::FirebaseRemoteData coins = entry("ExtraCoins", M::NUMBER);
    M::FirebaseRemoteData sale = entry("SaleOn", M::BOOLEAN);
    M::FirebaseRemoteData untouched = entry("Other", M::STRING);
    untouched.DefaultValue_String = "kept";
    for (auto* r : {&coins, &sale, &untouched})
      r->onFetched.AddListener([&fetched](M::FirebaseRemoteData& d) { fetched.push_back(d.name); });
    m.remote_Data = {coins, sale, untouched};
    m.SetupPluginRemoteData(R"({"tier":"default"})", R"(["old-phone"])");
  });
  auto& data = manager->remote_Data;
  ASSERT_EQ(data.size(), 5u);
  EXPECT_EQ(data[0].DefaultValue_Number, 12);
  EXPECT_TRUE(data[1].DefaultValue_Boolean);
  EXPECT_EQ(data[2].DefaultValue_String, "kept");
  EXPECT_EQ(data[3].DefaultValue_Json, R"({"tier":"default"})") << "no key is \"Device_Settings\"";
  EXPECT_EQ(data[4].name, "LowEndDevices");
  EXPECT_EQ(data[4].DefaultValue_Json, R"({"b":2})");
  EXPECT_EQ(fetched, (std::vector<std::string>{"ExtraCoins", "SaleOn"}));
  for (const auto& [level, line] : log.lines) EXPECT_EQ(line.find("garbage"), std::string::npos) << line;
  EXPECT_EQ(ads->handOvers, 1);
  EXPECT_EQ(ads->lastSize, 8u);
}

TEST_F(TelemetryTest, EmptyDeviceSettingsJsonRegistersNoRecord) {
  HalvexAnalysisManager* m = MakeManager();
  LogCapture log;
  // The two arguments are handled separately: the empty first one logs an error and adds no
  // record, while the second is still registered.
  m->SetupPluginRemoteData("", R"(["x"])");
  EXPECT_TRUE(log.Has(eng::LogLevel::Error, "Json Devices Formatting Failed"));
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, R"(Defaul Low End Json Settings ["x"])"));
  ASSERT_EQ(m->remote_Data.size(), 1u);
  EXPECT_EQ(m->remote_Data[0].name, "LowEndDevices");
}

TEST_F(TelemetryTest, TypedReadsFallBackToTheDefault) {
  LogCapture log;
  EXPECT_TRUE(HalvexAnalysisManager::FetchValue<bool>("Missing", true));
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Remote Config key 'Missing' not found."));
  remote->active = Values({{"Name", "Brikora"}, {"Big", "3000000000.5"}, {"Small", "-2.9"}});
  EXPECT_EQ(HalvexAnalysisManager::FetchValue<std::string>("Name", "x"), "Brikora");
  // Even a double is read through int32, so "-2.9" comes back as -2.0 and the fraction is lost.
  EXPECT_EQ(HalvexAnalysisManager::FetchValue<double>("Small", 0.0), -2.0) << "numbers go through int32";
  // The value would fit into int64_t, but the shared int32 step has an upper limit of 2147483647,
  // so the default 7 is returned.
  EXPECT_EQ(HalvexAnalysisManager::FetchValue<int64_t>("Big", 7), 7) << "beyond int32: default";
  // A type without a reader gives the default and a log line, although the key exists.
  EXPECT_EQ(HalvexAnalysisManager::FetchValue<char>("Name", 'q'), 'q');
  EXPECT_TRUE(log.Has(eng::LogLevel::Log, "Unsupported type requested for Remote Config value."));
}

// The desktop source file, through the service interface.
class LocalSource : public TelemetryTest {
 protected:
  // The base fixture's folder exists by the time this member is built. The file does not have to:
  // it is read at fetch time, so tests can write or replace it later.
  std::unique_ptr<eng::IRemoteConfig> source = eng::CreateLocalRemoteConfig(dir / "remote_config.json");
  void Write(const std::string& text) { std::ofstream(dir / "remote_config.json") << text; }
  // Fetches and, on success, activates; returns the fetch task once done.
  std::shared_ptr<eng::ServiceTask<bool>> Fetch() {
    auto t = source->FetchAsync(0);
    EXPECT_FALSE(t->done()) << "the fetch finishes on a later frame";
    EXPECT_EQ(source->Info().lastFetchStatus, eng::LastFetchStatus::Pending);
    while (!t->done()) Frame();
    // Activation follows a completed fetch only, so a failed one makes no new values visible.
    if (t->completed()) {
      auto a = source->ActivateAsync();
      while (!a->done()) Frame();
    }
    return t;
  }
};

TEST_F(LocalSource, ReadsAJsonObjectAndKeepsArraysAsTheirText) {
  // The list is readable only as its JSON text, which the deviceIds reader can parse later. A null
  // entry still counts as a key, with empty text as its value, hence five values in all.
  Write(R"({"adDelayTime_sdk": 12.9, "Use_AppOpen_Ad": false, "deviceIds": ["a","b"], "Label": "hi", "Nothing": null})");
  EXPECT_TRUE(Fetch()->completed());
  EXPECT_EQ(source->Info().lastFetchStatus, eng::LastFetchStatus::Success);
  EXPECT_GT(source->Info().fetchTimeMs, 0);
  EXPECT_EQ(source->GetValue("adDelayTime_sdk")->DoubleValue(), 12.9);
  EXPECT_EQ(source->GetValue("Use_AppOpen_Ad")->BooleanValue(), false);
  EXPECT_EQ(source->GetValue("deviceIds")->StringValue(), R"(["a","b"])");
  EXPECT_EQ(source->GetValue("Label")->StringValue(), "hi");
  EXPECT_EQ(source->GetValue("Nothing")->StringValue(), "");
  EXPECT_EQ(source->AllValues().size(), 5u);
}

TEST_F(LocalSource, MissingOrBrokenFilesFailWithAnErrorAndThrottlingIsReported) {
  EXPECT_TRUE(Fetch()->faulted()) << "no file";
  EXPECT_EQ(source->Info().lastFetchFailureReason, eng::FetchFailureReason::Error);
  // An array and a bare string are valid JSON, yet they fail like the cut-off object, because the
  // top level has to be an object.
  for (const char* bad : {"[1, 2]", "{\"a\": ", "\"text\""}) {
    Write(bad);
    EXPECT_TRUE(Fetch()->faulted()) << bad;
    EXPECT_EQ(source->Info().lastFetchStatus, eng::LastFetchStatus::Failure) << bad;
    EXPECT_EQ(source->Info().lastFetchFailureReason, eng::FetchFailureReason::Error) << bad;
  }
  EXPECT_FALSE(source->HasKey("a"));
  Write(R"({"_throttle_seconds": 30, "adDelayTime_sdk": 5})");
  // The file parses, but the throttle entry makes the fetch fail, so the ordinary key beside it
  // stays invisible.
  EXPECT_TRUE(Fetch()->faulted());
  eng::ConfigInfo info = source->Info();
  EXPECT_EQ(info.lastFetchFailureReason, eng::FetchFailureReason::Throttled);
  // The end must lie more than 28000 ms after the fetch time, which leaves two seconds of slack
  // below the requested 30.
  EXPECT_GT(info.throttledEndTimeMs, info.fetchTimeMs + 29000 - 1000);
  EXPECT_FALSE(source->HasKey("adDelayTime_sdk"));
}

// Hostile sources: nesting far past any real value (writing it out as a value's text recursed
// off the stack at every start), and a throttle whose milliseconds do not fit an int64.
TEST_F(LocalSource, DeepNestingAndAnEndlessThrottleAreRefused) {
  LogCapture log;
  std::string deep = "{\"deviceIds\": ";
  for (int i = 0; i < 100000; ++i) deep += '[';
  for (int i = 0; i < 100000; ++i) deep += ']';
  Write(deep + "}");
  EXPECT_TRUE(Fetch()->faulted());
  EXPECT_EQ(source->Info().lastFetchFailureReason, eng::FetchFailureReason::Error);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "nested deeper than"));
  Write(R"({"_throttle_seconds": 1e300, "adDelayTime_sdk": 5})");
  EXPECT_TRUE(Fetch()->completed()) << "a throttle beyond a year is no answer; the values are read";
  EXPECT_EQ(source->GetValue("adDelayTime_sdk")->DoubleValue(), 5.0);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "_throttle_seconds"));
}

TEST_F(RemoteCycle, ThrottledFetchSaysUntilWhen) {
  std::ofstream(dir / "remote_config.json") << R"({"_throttle_seconds": 60})";
  // Replaces the fixture's source with the file-based one before the manager is built, so this
  // cycle runs through the real throttling path.
  eng::Services::SetRemoteConfig(eng::CreateLocalRemoteConfig(dir / "remote_config.json"));
  LogCapture log;
  RunCycle();
  EXPECT_EQ(initialized, 1);
  bool said = false;
  // Only the start of the line is compared, because the time that follows differs from run to run.
  for (const auto& [level, line] : log.lines) said |= line.rfind("Fetch throttled until 20", 0) == 0;
  EXPECT_TRUE(said);
  ExpectDefaults();
}

TEST(RemoteValueTest, ReadingsOfTextAsNumbersAndBools) {
  struct Case {
    const char* text;
    std::optional<double> number;
    std::optional<bool> flag;
  };
  // The two readings are independent: "TRUE" is a flag but no number, and "12.9" the reverse.
  // Surrounding spaces are ignored, while trailing letters, "nan" and a value too large for a
  // double give no number. Empty text reads as false.
  const Case cases[] = {{"12.9", 12.9, std::nullopt}, {" 1 ", 1.0, true},      {"0", 0.0, false},
                        {"TRUE", std::nullopt, true}, {"off", std::nullopt, false}, {"", std::nullopt, false},
                        {"12abc", std::nullopt, std::nullopt}, {"nan", std::nullopt, std::nullopt},
                        {"1e400", std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    eng::RemoteValue v(c.text);
    EXPECT_EQ(v.DoubleValue(), c.number) << c.text;
    EXPECT_EQ(v.BooleanValue(), c.flag) << c.text;
  }
}

}  // namespace
}  // namespace telemetry_test
