// The game's run loop around the engine: sets up the data folder, log, random seed, window and
// systems, loads the first scene, runs frames until quit or the frame/time limit, then writes
// the screenshot and the report.
#include "app/game_app.h"

#include <time.h>

#include <chrono>
#include <csignal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>

#include "app/local_services.h"
#include "app/run_recording.h"
#include "app/systems.h"
#include "platform/core/engine.h"
#include "platform/core/frame_pacer.h"
#include "platform/core/input.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/report.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/wall_clock.h"
#include "platform/host/input_recording.h"
#include "platform/host/quit_signals.h"
#include "platform/host/script_input.h"
#include "platform/host/sdl_input.h"
#include "platform/services/services.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "platform/dialogs/ui_dialogs.h"
#include "scenes/registry/scenes.h"
#include "world/store/world_db.h"

namespace app {
namespace {

eng::Json Vec(eng::Vec3 v) { return eng::Json::array({v.x, v.y, v.z}); }

// CPU seconds of the whole process since exec (every thread).
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

eng::Json BuildReport(eng::Engine& engine, double startupCpu) {
  eng::Json r = eng::Report::Collect();
  r["active_scene"] = eng::SceneManager::ActiveSceneName();
  r["time_scale"] = engine.timeScale();
  r["frame_count"] = engine.frameCount();
  // From exec to the end of the first frame (the first scene drawn), all threads.
  if (startupCpu >= 0) r["startup_cpu_ms"] = startupCpu * 1e3;
  r["game_time"] = engine.time();
  r["real_time"] = engine.unscaledTime();
  // Application pauses: the window in the background, or a full-screen ad in front.
  r["app"] = {{"paused", engine.applicationPaused()}, {"pauses", engine.applicationPauses()}};
  if (!r.contains("player"))
    if (eng::GameObject* p = eng::FindWithTag("Player"))
      r["player"] = {{"position", Vec(p->transform().position())}, {"rotation", Vec(p->transform().eulerAngles())}};
  auto counts = eng::Log::Counts();
  r["log"] = {{"log", counts[0]}, {"warning", counts[1]}, {"error", counts[2]}};
  return r;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out);
}

// A report rewritten while the game runs replaces the old one whole, so a reader polling it never
// sees half a file.
bool WriteReportAtomically(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".part";
  if (!WriteText(tmp, text)) return false;
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

void QuitOnSignal(eng::Engine& engine, int sig) {
  eng::Log::Info(std::string("Quit requested by ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT"));
  engine.RequestQuit();
}

}  // namespace

int RunGame(const Options& given) {
  Options o = given;  // a recording replayed sets the size, the touch switch and the seed
  // The run: its data folder, settings, log level and counts live on it from the first line on.
  eng::Engine engine;
  if (!o.dataDir.empty()) eng::SetDataDir(o.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(eng::DataDir(), ec);
  // One game per data folder: two would each save their own progress over the other's.
  std::string lockError;
  const eng::DataDirLock lock = eng::LockDataDir(&lockError);
  if (lock == eng::DataDirLock::Busy) {
    std::fprintf(stderr, "brikora: %s; not starting a second game on it\n", lockError.c_str());
    return 1;
  }
  eng::Log::SetVerbose(o.verbose);
  eng::Log::SetLogFile(eng::DataDir() + "/brikora.log");
  if (lock == eng::DataDirLock::Taken) eng::RemoveStaleTemporaries(eng::DataDir());  // no other writer now
  else eng::Log::Warning("Data folder not locked (" + lockError + "); a second game could write over this one's save");
  // A recorded run keeps its seed (drawn here when none is given) and its starting files.
  std::optional<unsigned long long> seed = o.seed;
  if (!seed && !o.record.empty()) seed = (unsigned long long)std::random_device{}();
  std::map<std::string, std::vector<uint8_t>> startingData;
  if (!o.record.empty()) startingData = ReadStartingData(o);

  std::vector<eng::ScriptEvent> script;
  std::optional<eng::InputRecording> recording;
  if (!o.script.empty()) {
    std::ifstream in(o.script, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "brikora: cannot read script '%s'\n", o.script.c_str());
      return 2;
    }
    // Read at most the cap (a pipe is fine; /dev/zero is not read without end).
    constexpr std::size_t kMaxScriptBytes = std::size_t(4) << 20;
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
      std::fprintf(stderr, "brikora: script '%s' is larger than %zu bytes\n", o.script.c_str(), kMaxScriptBytes);
      return 2;
    }
    std::string err;
    auto parsed = eng::ParseInputScript(text, &err);
    if (!parsed) {
      std::fprintf(stderr, "brikora: script '%s': %s\n", o.script.c_str(), err.c_str());
      return 2;
    }
    script = std::move(*parsed);
    if (auto doc = eng::ParseJson(text)) recording = eng::ParseInputRecording(*doc, &err);
    if (!recording && !err.empty()) {
      std::fprintf(stderr, "brikora: script '%s': %s\n", o.script.c_str(), err.c_str());
      return 2;
    }
  }
  if (recording) {
    if (!o.headless && !o.offscreen) {
      std::fprintf(stderr, "brikora: a recording replays with --headless or --offscreen\n");
      return 2;
    }
    seed = recording->seed;
    PrepareReplay(*recording, o);
  }
  if (seed) eng::Random::Seed(*seed);
  // A seeded run (tests, tools) and --new-world begin a new world; otherwise Play continues the
  // one kept in the data folder.
  const std::string worldFile = eng::DataDir() + "/world.db";
  const bool keptWorld = !(o.seed || o.newWorld) && eng::PathPresent(worldFile);
  if (o.seed || o.newWorld) {
    std::string message;
    if (!worldstore::ClearWorldFile(worldFile, &message)) eng::Log::Error("World: " + message);
    else if (!message.empty()) eng::Log::Warning("World: " + message);
  }

  const bool simulated = o.headless || o.offscreen;
  eng::Input::Reset();
  eng::Input::SetTouchScreen(o.touch);
  eng::Input::SetTouchDevice(o.touch);
  eng::Input::SetScreenSize({float(o.width), float(o.height)});

  {
    // A recorded window budgets its work by nominal costs, as its replay will.
    engine.SetRealTimeClock(!simulated && o.record.empty());
    // A recorded run's wall clock starts where the machine's stood and then follows the run, so
    // that its replay reads the same times.
    std::optional<double> clock;
    if (o.clockUtc) clock = double(*o.clockUtc);
    if (!o.record.empty() && !clock) clock = eng::WallClock::NowUtc();
    if (recording) clock = recording->clockUtc;
    if (clock) eng::WallClock::Set(*clock);
    // A windowed game asks the real machine; the replay of one hears what that machine said;
    // other simulated runs keep the null device's fixed answers.
    if (!simulated) eng::Services::SetDevice(eng::CreateDesktopDevice());
    if (recording) eng::Services::SetDevice(ReplayDevice(*recording));
    // Desktop alerts and the review prompt as dialogs of our own UI (in a window's replay too).
    if (!simulated || recording) eng::Services::SetNativeUI(eng::CreateUiDialogs());
    LocalServices services(o);
    SystemsConfig sc;
    sc.headless = o.headless;
    sc.offscreen = o.offscreen;
    sc.width = o.width;
    sc.height = o.height;
    sc.hasScript = !script.empty() || recording;
    if (recording) sc.recorded = std::move(recording->events);
    eng::QuitSignals::Install();
    Systems systems = CreateSystems(engine, sc, std::move(script));
    // Without a display SDL quietly falls back to a driver that shows nothing: a game asked for a
    // window would then run unseen until killed. Say so and stop, unless that driver was chosen.
    if (systems.windowUnseen && !std::getenv("SDL_VIDEODRIVER")) {
      std::fprintf(stderr,
                   "brikora: no display to open a window on; start it from a desktop session, under a virtual "
                   "X server (xvfb-run -a ...), or with --offscreen or --headless\n");
      engine.Shutdown();
      eng::Log::SetLogFile("");
      return 1;
    }

    RegisterAllScenes();
    std::string first = o.scene.empty() ? DefaultSceneName() : o.scene;
    std::unique_ptr<eng::InputRecorder> recorder;
    if (!o.record.empty()) recorder = StartRecording(engine, o, *seed, *clock, first, keptWorld, std::move(startingData));
    double nextRecording = 0;  // run clock: a crash leaves the input up to the last rewrite
    if (!eng::SceneManager::LoadSceneNow(first)) {
      std::fprintf(stderr, "brikora: unknown scene '%s'; scenes:", first.c_str());
      for (auto& n : eng::SceneManager::SceneNames()) std::fprintf(stderr, " %s", n.c_str());
      std::fprintf(stderr, "\n");
      return 2;
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    eng::FramePacer pacer(o.fps);
    bool shotTaken = false;
    double startupCpu = -1;
    double nextReport = o.reportEvery;  // run clock: drivers read the report behind a paused game too
    bool signalled = false;
    for (;;) {
      if (const int sig = eng::QuitSignals::Requested(); sig && !signalled) {
        signalled = true;
        QuitOnSignal(engine, sig);
        if (recorder) recorder->SetQuitSignal(sig);
      }
      if (recorder && engine.runTime() >= nextRecording) {
        nextRecording = engine.runTime() + 5;
        WriteRecording(*recorder, o.record);
      }
      if (engine.quitRequested()) break;
      float dt = o.dt;
      if (!simulated) {
        auto now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
      }
      // A recorded window steps whole microseconds, which its replay takes, and ends with.
      if (recorder) {
        const int64_t us = std::llround(std::clamp(double(dt), 0.0, 10.0) * 1e6);
        recorder->AddStep(us);
        dt = eng::StepSeconds(us);
      }
      if (recording) {
        if (size_t(engine.frameCount()) >= recording->stepsUs.size()) {
          // The recorded run ended here on a quit signal (the window's own quit is an event).
          if (recording->quitSignal) QuitOnSignal(engine, recording->quitSignal);
          break;
        }
        dt = eng::StepSeconds(recording->stepsUs[size_t(engine.frameCount())]);
      }
      bool shotFrame = !o.screenshot.empty() && o.screenshotFrame == engine.frameCount();
      if (shotFrame) RequestScreenshot(systems, o.screenshot);
      engine.RunFrame(dt);
      if (startupCpu < 0) startupCpu = ProcessCpuSeconds();
      if (shotFrame) shotTaken = std::filesystem::exists(o.screenshot);
      if (o.reportEvery > 0 && engine.runTime() >= nextReport) {
        nextReport = engine.runTime() + o.reportEvery;
        if (!WriteReportAtomically(o.report, eng::ToJsonText(BuildReport(engine, startupCpu), true) + "\n"))
          eng::Log::Warning("Cannot write report '" + o.report + "'");
      }
      if (engine.quitRequested()) break;
      if (o.frames >= 0 && engine.frameCount() >= o.frames) break;
      if (o.seconds >= 0 && engine.unscaledTime() + 1e-6 >= o.seconds) break;
      // A headless run with no limit still ends once its script has played out.
      if (simulated && !recording && o.frames < 0 && o.seconds < 0 && ScriptFinished(systems) && engine.frameCount() > 1)
        break;
      // A window keeps to its frame rate even when the swap does not wait for the display, and
      // to a few frames a second while paused in the background.
      if (!simulated) {
        pacer.SetRate(engine.pauseHeld(eng::PauseHold::Window) ? eng::FramePacer::kBackgroundRate : o.fps);
        pacer.Wait();
      }
    }
    if (!o.screenshot.empty() && !shotTaken && o.screenshotFrame < 0) shotTaken = SaveScreenshotNow(systems, o.screenshot);
    if (!o.screenshot.empty() && !shotTaken) eng::Log::Error("Screenshot '" + o.screenshot + "' was not written");

    if (recorder) WriteRecording(*recorder, o.record);
    engine.SendApplicationQuit();
    if (!o.report.empty()) {
      if (!WriteReportAtomically(o.report, eng::ToJsonText(BuildReport(engine, startupCpu), true) + "\n"))
        eng::Log::Error("Cannot write report '" + o.report + "'");
    }
    eng::Settings::Save();
    engine.Shutdown();
  }
  eng::Log::SetLogFile("");
  return 0;
}

}  // namespace app
