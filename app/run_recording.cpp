// Input recordings in the run: what a recording carries besides the input, and how a replay
// starts from it.
#include "app/run_recording.h"

#include <filesystem>

#include "platform/core/input.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/host/sdl_input.h"
#include "platform/services/crash_reports.h"
#include "platform/services/services.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/data_dir.h"

namespace app {
namespace {
// Each of these files is a few kilobytes; anything much larger is not one the game wrote.
constexpr std::size_t kMaxStartingFileBytes = std::size_t(1) << 20;
}  // namespace

// ReplayDevice looks these answers up by the same keys, so a key renamed here must be renamed
// there, and recordings already written would then lose that answer.
eng::Json DeviceAnswers(eng::IDevice& d) {
  return {{"id", d.UniqueId()},           {"os", d.OperatingSystem()},        {"api", d.ApiLevel()},
          {"model", d.Model()},           {"memory_mb", d.SystemMemoryMB()}, {"graphics_mb", d.GraphicsMemoryMB()},
          {"battery", d.BatteryLevel()}, {"online", d.InternetReachable()}};
}

// Starts from the null device and replaces its fixed answers one by one with those in the
// recording.
std::unique_ptr<eng::IDevice> ReplayDevice(const eng::InputRecording& r) {
  auto d = std::make_unique<eng::NullDevice>();
  const eng::Json& a = r.device;
  // A missing or odd answer keeps the fixed one.
  auto text = [&](const char* key, std::string& out) {
    // The key is checked for presence and type before it is read, so a recording without it leaves
    // the field alone.
    if (a.contains(key) && a[key].is_string()) out = a[key].get<std::string>();
  };
  auto whole = [&](const char* key, int& out) {
    // The value is compared as 64 bits before it is read as an int, so a number too large for int
    // is passed over instead of being cut down. The accepted range is 0 to 1073741824.
    if (a.contains(key) && a[key].is_number_integer() && a[key].get<int64_t>() >= 0 && a[key].get<int64_t>() <= (1 << 30))
      out = a[key].get<int>();
  };
  text("id", d->uniqueId);
  text("os", d->operatingSystem);
  text("model", d->model);
  whole("api", d->apiLevel);
  whole("memory_mb", d->systemMemoryMB);
  whole("graphics_mb", d->graphicsMemoryMB);
  if (a.contains("battery") && a["battery"].is_number() && a["battery"].get<double>() >= -1 && a["battery"].get<double>() <= 1)
    d->batteryLevel = a["battery"].get<float>();
  if (a.contains("online") && a["online"].is_boolean()) d->online = a["online"].get<bool>();
  // The screen comes from the recording's own width and height, not from the device answers, and
  // the safe area covers all of it.
  d->screenSize = {float(r.width), float(r.height)};
  d->safeArea = {0, 0, float(r.width), float(r.height)};
  return d;
}

// RunGame calls this before the first scene loads, so the bytes are those the run starts from. A
// file named by --ads or --remote-config is not copied: LocalServices then ignores the data
// folder's one, and StartRecording stores the path instead.
std::map<std::string, std::vector<uint8_t>> ReadStartingData(const Options& o) {
  std::vector<std::string> names = {"GameData.fun", "settings.json"};
  if (o.ads.empty()) names.push_back("ads.json");
  if (o.remoteConfig.empty()) names.push_back("remote_config.json");
  std::map<std::string, std::vector<uint8_t>> data;
  for (const std::string& name : names) {
    eng::FileRead f = eng::ReadWholeFile(eng::DataDir() + "/" + name, kMaxStartingFileBytes);
    if (f.outcome == eng::ReadOutcome::Ok) data[name] = std::move(f.bytes);
    else if (f.outcome == eng::ReadOutcome::Unreadable)
      eng::Log::Warning("The input recording leaves out " + name + " (" + f.why + "); its replay starts without it");
  }
  return data;
}

// Must run before RunGame sets up input and LocalServices, which read the options changed here.
// Size and touch are always taken from the recording, while a scene, ads or remote configuration
// file given on the command line wins over the recorded one.
void PrepareReplay(const eng::InputRecording& r, Options& o) {
  o.width = r.width, o.height = r.height;
  o.touch = r.touch;
  if (o.scene.empty()) o.scene = r.scene;
  if (o.ads.empty()) o.ads = r.ads;
  if (o.remoteConfig.empty()) o.remoteConfig = r.remoteConfig;
  if (r.keptWorld)
    eng::Log::Warning("The recorded run went on in a world kept in its data folder, which the recording does not "
                      "hold: this replay plays in a new world");
  const std::string dir = eng::DataDir();
  if (eng::PathPresent(dir + "/GameData.fun") || eng::PathPresent(dir + "/settings.json")) {
    eng::Log::Warning("Replaying on a data folder that already holds a game: its own files stay, so the replay may "
                      "not reach the recorded run's state");
    // Nothing at all is written in this case, not even a recorded ads.json or remote_config.json,
    // so files from the two games are not mixed.
    return;
  }
  for (const auto& [name, bytes] : r.data)
    if (!eng::WriteFileAtomic(dir + "/" + name, std::span<const uint8_t>(bytes)))
      eng::Log::Error("The replay could not write the recorded " + name);
}

// RunGame calls this after CreateSystems, so that the input system can be found, and before the
// first scene loads. The seed and clock passed in are the ones the run itself was started with.
std::unique_ptr<eng::InputRecorder> StartRecording(eng::Engine& engine, const Options& o, uint64_t seed, double clockUtc,
                                                   const std::string& scene, bool keptWorld,
                                                   std::map<std::string, std::vector<uint8_t>> data) {
  eng::InputRecording header;
  header.seed = seed;
  header.clockUtc = clockUtc;
  // The drawable, which is what the game lays out in (the window's pixels).
  const eng::Vec2 screen = eng::Input::screenSize();
  header.width = int(screen.x), header.height = int(screen.y);
  header.touch = o.touch;
  header.scene = scene;
  std::error_code ec;
  // Stored as an absolute path so that a replay started from another working directory still names
  // the same file. With ec passed, a failure here does not throw.
  if (!o.ads.empty()) header.ads = std::filesystem::absolute(o.ads, ec).string();
  if (!o.remoteConfig.empty()) header.remoteConfig = std::filesystem::absolute(o.remoteConfig, ec).string();
  header.data = std::move(data);
  header.keptWorld = keptWorld;
  if (keptWorld)
    eng::Log::Warning("The input recording does not hold the world kept in the data folder: its replay plays in a new "
                      "world (record with --new-world or --seed for one that replays whole)");
  header.device = DeviceAnswers(eng::Services::Device());
  auto recorder = std::make_unique<eng::InputRecorder>(std::move(header));
  // The input system gets a bare pointer while the caller owns the recorder, so the recorder has
  // to live for as long as input is still being pumped.
  if (auto* pump = engine.GetSystem<eng::SdlInputSystem>()) pump->SetRecorder(recorder.get());
  eng::SetCrashReportNote("input recording: " + std::filesystem::absolute(o.record, ec).string());
  eng::Log::Info("Recording the input to " + o.record);
  return recorder;
}

// Writes the whole document each time. RunGame calls it about every five seconds of run time and
// once more after the loop.
bool WriteRecording(const eng::InputRecorder& recorder, const std::string& path) {
  return eng::WriteFileAtomic(path, eng::ToJsonText(recorder.Document()) + "\n");
}

}  // namespace app
