// Start-up cost of the `brikora` executable: CPU seconds of the whole process (every thread) from
// exec to the end of its first frame, the first scene drawn, as the run report's
// "startup_cpu_ms" gives it. Each iteration starts a fresh process with `--frames 1`.
//
//   headless:  null renderer and null audio device
//   offscreen: real GL on SDL's offscreen driver (Mesa's software GL loads and compiles here)
//   window:    the windowed path (real clock, audio opened: SDL's dummy driver, so the first
//              music track is made on the worker), drawn on the offscreen video driver
//   empty:     offscreen GL with the "Empty" scene: the floor of engine, window, GL driver and
//              shaders that every drawn first frame pays before any of the game's content
//
// Goal: under 100 ms of our own start-up; startup_goal_met is 1 when the median holds it.
// Loading a GL driver is the platform's cost: on this machine's software GL it alone takes
// more than that, so the offscreen and window figures are reported against the same line for
// reading, not as a goal of ours.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace {

// Runs one start-up; returns its "startup_cpu_ms", or a negative value on failure.
double StartupMs(const std::string& env, const std::string& args) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("bk_startup_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string report = (dir / "report.json").string();
  const std::string cmd = env + " '" BK_BRIKORA_EXE "' " + args + " --frames 1 --data-dir '" + dir.string() +
                          "' --report '" + report + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return -1;
  std::ifstream in(report);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto j = eng::ParseJson(text);
  if (!j || !j->contains("startup_cpu_ms")) return -1;
  return (*j)["startup_cpu_ms"].get<double>();
}

void Run(benchmark::State& state, const std::string& env, const std::string& args) {
  std::vector<double> ms;
  for (auto _ : state) {
    double v = StartupMs(env, args);
    if (v < 0) {
      state.SkipWithError("brikora did not start or wrote no report");
      return;
    }
    ms.push_back(v);
  }
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  state.counters["startup_cpu_ms"] = median;
  state.counters["startup_min_ms"] = ms.front();
  state.counters["startup_goal_met"] = median < 100.0 ? 1 : 0;
}

void BM_StartupHeadless(benchmark::State& s) { Run(s, "BRIKORA_AUDIO=null", "--headless"); }
void BM_StartupOffscreen(benchmark::State& s) { Run(s, "SDL_VIDEODRIVER=offscreen", "--offscreen"); }
void BM_StartupWindow(benchmark::State& s) { Run(s, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy", ""); }
void BM_StartupOffscreenEmptyScene(benchmark::State& s) { Run(s, "SDL_VIDEODRIVER=offscreen", "--offscreen --scene Empty"); }

}  // namespace

BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_StartupOffscreen)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_StartupWindow)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_StartupOffscreenEmptyScene)->Unit(benchmark::kMillisecond)->Iterations(7);
