// A minute of play in the "Game" scene on the headless engine, with the systems and order of a
// `brikora --headless` run: the objective is closed, then the player runs forward for 60 s of game
// time, jumping over steps and turning left and right every few seconds so the run crosses many
// chunk borders. Reports frame CPU time (median, 99th percentile, worst) over those 60 s and the
// resident memory at the end and at its peak.
//
// Goals: median under 2 ms, 99th percentile under 8 ms, resident memory under 300 MB.
// The counters *_goal_met are 1 when a goal holds, so a regression reads at a glance.
//
// The long run: the same scene and systems, the player running straight on (forward and Shift
// held, a jump every half second, lifted over anything that holds them) for 10 km of ground
// (BK_LONG_RUN_KM overrides the distance). Reports, for each kilometre k, the resident memory at
// its end (km<k>_rss_mb) and the median frame CPU over it (km<k>_median_ms), and the chunks the
// world holds at the end. Goals: under 300 MB after the run, growing at most 10 MB per km after
// the first, and the last kilometre's median frame within 1.2 times the first's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/host/script_input.h"
#include "platform/physics/physics.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/storage/data_dir.h"
#include "platform/ui/tween_system.h"
#include "platform/ui/ui_system.h"
#include "creatures/target_health.h"
#include "scenes/scenes.h"
#include "world/world.h"

namespace {

using namespace eng;

constexpr float kDt = 1.f / 60.f;
constexpr double kStart = 3.0;    // real seconds: the scene loads, the world settles, OK is pressed
constexpr double kRun = 60.0;     // game seconds of running
constexpr int kChunk = 16;        // cells per chunk side

// Thread CPU time in milliseconds: what a frame costs, not what the machine's load adds.
double CpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A line "Name:   N kB" of /proc/self/status, in megabytes.
double StatusMb(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(name) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  return 0;
}

class SceneLoadSystem final : public EngineSystem {
 public:
  void PreUpdate() override { SceneManager::Tick(); }
};

// The systems of a `brikora --headless` run, in its order, with the given input script.
void AddGameSystems(Engine& engine, std::vector<ScriptEvent> events) {
  engine.AddSystem(std::make_unique<ScriptInputSystem>(std::move(events)));
  engine.AddSystem(std::make_unique<SceneLoadSystem>());
  engine.AddSystem(std::make_unique<UISystem>());
  engine.AddSystem(std::make_unique<PhysicsSystem>());
  engine.AddSystem(std::make_unique<TweenSystem>());
  engine.AddSystem(std::make_unique<AudioSystem>(AudioDeviceRequest::Null));
  WindowConfig wc;
  wc.mode = WindowMode::None;
  engine.AddSystem(std::make_unique<RenderSystem>(CreateRenderHost(wc), Vec2i(1280, 720)));
  RegisterAllScenes();
}

// The run's input: OK on the objective, then forward and Shift held throughout, a jump every
// 0.5 s, and a 45-degree turn every 4 s alternating right and left (so the path zig-zags onward
// instead of circling back over generated chunks).
std::string RunScript() {
  std::string s = "{ \"events\": [ { \"at\": " + std::to_string(kStart - 0.5) + ", \"click\": \"ObjectiveOkButton\" }";
  auto add = [&](const std::string& e) { s += ",\n" + e; };
  add("{ \"at\": " + std::to_string(kStart) + ", \"key\": \"W\", \"for\": " + std::to_string(kRun) + " }");
  add("{ \"at\": " + std::to_string(kStart) + ", \"key\": \"LeftShift\", \"for\": " + std::to_string(kRun) + " }");
  for (double t = 0.25; t < kRun; t += 0.5) add("{ \"at\": " + std::to_string(kStart + t) + ", \"key\": \"Space\", \"for\": 0.1 }");
  int turn = 0;
  // 2 degrees per look unit per frame: 2.25 units for 10 frames (1/6 s) is 45 degrees.
  for (double t = 2.0; t < kRun; t += 4.0, ++turn) {
    const int dir = turn == 0 ? 1 : (turn % 2 ? -2 : 2);  // first turn half, then swing across
    add("{ \"at\": " + std::to_string(kStart + t) + ", \"look\": [" + std::to_string(1.125 * dir) +
        ", 0], \"for\": " + std::to_string(10.0 / 60.0 - 1e-4) + " }");
  }
  return s + " ] }";
}

struct Percentiles {
  double median = 0, p99 = 0, worst = 0, mean = 0;
};

Percentiles Summarise(std::vector<double> ms) {
  Percentiles p;
  if (ms.empty()) return p;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))]; };
  p.median = at(0.5);
  p.p99 = at(0.99);
  p.worst = ms.back();
  for (double v : ms) p.mean += v;
  p.mean /= double(ms.size());
  return p;
}

void BM_GameMinuteRun(benchmark::State& st) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("brikora-game-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  SetDataDir(data.string());

  for (auto _ : st) {
    std::string err;
    auto events = ParseInputScript(RunScript(), &err);
    if (!events) {
      st.SkipWithError(("script: " + err).c_str());
      return;
    }
    Random::Seed(1);
    Input::Reset();
    Input::SetScreenSize({1280.f, 720.f});

    std::vector<double> frameMs;
    double startupMs = 0, travelled = 0;
    int borders = 0, lifts = 0;
    float lastTimeScale = 0;
    {
      Engine engine;
      AddGameSystems(engine, std::move(*events));
      const double t0 = CpuMs();
      if (!SceneManager::LoadSceneNow("Game")) {
        st.SkipWithError("no Game scene");
        return;
      }
      while (engine.unscaledTime() < kStart - 1e-6) engine.RunFrame(kDt);
      startupMs = CpuMs() - t0;

      GameObject* player = FindWithTag("Player");
      Vec3 last = player ? player->transform().position() : Vec3(0.f), second = last;
      const double end = engine.time() + kRun;
      while (engine.time() < end - 1e-6 && !engine.quitRequested()) {
        const double f0 = CpuMs();
        engine.RunFrame(kDt);
        frameMs.push_back(CpuMs() - f0);
        if (player) {
          Vec3 p = player->transform().position();
          travelled += std::hypot(p.x - last.x, p.z - last.z);
          if (std::floor(p.x / kChunk) != std::floor(last.x / kChunk)) ++borders;
          if (std::floor(p.z / kChunk) != std::floor(last.z / kChunk)) ++borders;
          // A player held by a wall or a pit for a second is lifted over it, as a person would
          // climb out, so the whole minute keeps crossing new ground.
          if (frameMs.size() % 60 == 0) {
            if (std::hypot(p.x - second.x, p.z - second.z) < 1.f) {
              player->transform().SetPosition(p + Vec3(0.f, 3.f, 0.f) + player->transform().forward());
              ++lifts;
            }
            second = p;
          }
          last = p;
          if (std::getenv("BK_BENCH_VERBOSE") && frameMs.size() % 60 == 0)
            std::fprintf(stderr, "t=%.0f pos=(%.1f, %.1f, %.1f) yaw=%.0f\n", frameMs.size() * kDt, p.x, p.y, p.z,
                         player->transform().eulerAngles().y);
        }
        if (frameMs.size() > size_t(kRun / kDt) * 4) break;  // time never resumed: stop, report
      }
      lastTimeScale = Time::timeScale();
      st.counters["rss_end_mb"] = StatusMb("VmRSS");
      st.counters["rss_peak_mb"] = StatusMb("VmHWM");
      engine.SendApplicationQuit();
      engine.Shutdown();
    }
    Percentiles p = Summarise(frameMs);
    st.counters["frames"] = double(frameMs.size());
    st.counters["frame_median_ms"] = p.median;
    st.counters["frame_p99_ms"] = p.p99;
    st.counters["frame_worst_ms"] = p.worst;
    st.counters["frame_mean_ms"] = p.mean;
    st.counters["frames_over_8ms"] = double(std::count_if(frameMs.begin(), frameMs.end(), [](double v) { return v > 8.0; }));
    st.counters["startup_cpu_ms"] = startupMs;
    st.counters["travelled"] = travelled;
    st.counters["chunk_borders_crossed"] = borders;
    st.counters["stuck_lifts"] = lifts;
    st.counters["time_scale_end"] = lastTimeScale;
    st.counters["median_goal_met"] = p.median < 2.0;
    st.counters["p99_goal_met"] = p.p99 < 8.0;
    st.counters["rss_goal_met"] = st.counters["rss_peak_mb"].value < 300.0;
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_GameMinuteRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// Forward and Shift held for `seconds`, a jump every half second.
std::string StraightRunScript(double seconds) {
  std::string s = "{ \"events\": [ { \"at\": " + std::to_string(kStart - 0.5) + ", \"click\": \"ObjectiveOkButton\" }";
  auto add = [&](const std::string& e) { s += ",\n" + e; };
  add("{ \"at\": " + std::to_string(kStart) + ", \"key\": \"W\", \"for\": " + std::to_string(seconds) + " }");
  add("{ \"at\": " + std::to_string(kStart) + ", \"key\": \"LeftShift\", \"for\": " + std::to_string(seconds) + " }");
  for (double t = 0.25; t < seconds; t += 0.5)
    add("{ \"at\": " + std::to_string(kStart + t) + ", \"key\": \"Space\", \"for\": 0.1 }");
  return s + " ] }";
}

void BM_GameLongRun(benchmark::State& st) {
  const char* env = std::getenv("BK_LONG_RUN_KM");
  const int km = std::max(1, env ? std::atoi(env) : 10);
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("brikora-long-run-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  SetDataDir(data.string());
  // Running speed is 11.5 units per second; hills, trees and the lifts over them halve it, so
  // the script holds the keys three times as long as open ground would need.
  const double seconds = km * 1000.0 / 11.5 * 3.0 + 60.0;
  for (auto _ : st) {
    std::string err;
    auto events = ParseInputScript(StraightRunScript(seconds), &err);
    if (!events) {
      st.SkipWithError(("script: " + err).c_str());
      return;
    }
    Random::Seed(1);
    Input::Reset();
    Input::SetScreenSize({1280.f, 720.f});
    std::vector<double> rss, median;
    std::vector<double> kmFrames;
    double travelled = 0;
    int lifts = 0;
    size_t chunks = 0;
    float timeScaleEnd = 0.f;
    {
      Engine engine;
      AddGameSystems(engine, std::move(*events));
      if (!SceneManager::LoadSceneNow("Game")) {
        st.SkipWithError("no Game scene");
        return;
      }
      while (engine.unscaledTime() < kStart - 1e-6) engine.RunFrame(kDt);
      GameObject* player = FindWithTag("Player");
      if (!player) {
        st.SkipWithError("no player");
        return;
      }
      Vec3 last = player->transform().position(), second = last;
      size_t frames = 0;
      const double end = engine.time() + seconds;
      while (int(rss.size()) < km && engine.time() < end && !engine.quitRequested()) {
        const double f0 = CpuMs();
        engine.RunFrame(kDt);
        kmFrames.push_back(CpuMs() - f0);
        ++frames;
        const Vec3 p = player->transform().position();
        travelled += std::hypot(p.x - last.x, p.z - last.z);
        last = p;
        if (frames % 60 == 0) {
          // Creatures shoot at the runner: a top-up each second keeps the run about the world,
          // not a defeat (a stopped game would measure nothing).
          if (auto* health = player->GetComponent<TargetHealth>(); health && health->currentHealth > 0.f)
            health->currentHealth = health->maxHealth;
          if (std::hypot(p.x - second.x, p.z - second.z) < 1.f) {
            player->transform().SetPosition(p + Vec3(0.f, 3.f, 0.f) + player->transform().forward());
            ++lifts;
          }
          second = p;
        }
        if (travelled >= 1000.0 * double(rss.size() + 1)) {
          rss.push_back(StatusMb("VmRSS"));
          median.push_back(Summarise(kmFrames).median);
          kmFrames.clear();
          if (std::getenv("BK_BENCH_VERBOSE"))
            std::fprintf(stderr, "km %zu: rss %.1f MB, median %.3f ms, chunks %zu\n", rss.size(), rss.back(),
                         median.back(), World::currentWorld() ? World::currentWorld()->chunkMap.size() : 0);
        }
      }
      if (World* w = World::currentWorld()) chunks = w->chunkMap.size();
      timeScaleEnd = Time::timeScale();
      engine.SendApplicationQuit();
      engine.Shutdown();
    }
    for (size_t i = 0; i < rss.size(); ++i) {
      st.counters["km" + std::to_string(i + 1) + "_rss_mb"] = rss[i];
      st.counters["km" + std::to_string(i + 1) + "_median_ms"] = median[i];
    }
    st.counters["km_completed"] = double(rss.size());
    st.counters["travelled"] = travelled;
    st.counters["stuck_lifts"] = lifts;
    st.counters["chunks_registered"] = double(chunks);
    st.counters["time_scale_end"] = timeScaleEnd;
    if (!rss.empty()) {
      const double growth = rss.size() > 1 ? (rss.back() - rss.front()) / double(rss.size() - 1) : 0.0;
      st.counters["rss_growth_mb_per_km"] = growth;
      st.counters["median_ratio_last_first"] = median.front() > 0 ? median.back() / median.front() : 0.0;
      st.counters["rss_goal_met"] = rss.back() <= 300.0 && growth <= 10.0;
      st.counters["median_ratio_goal_met"] = median.front() > 0 && median.back() <= 1.2 * median.front();
    }
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_GameLongRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
