// The frame limiter on a window whose swap does not wait (SDL's offscreen video driver: vsync
// is asked for and nothing waits, as under Xvfb): the main menu for 5 s of real time at
// 640x360, with the default limit (60), with `--fps 30` and unlimited (`--fps 0`). Reports the
// frames per second reached and the CPU seconds the process used per second of wall time (all
// threads, start-up included), from the run report and the child's resource usage.
//
// Goal: the limited runs hold their rate (limited_rate_ok: within 10 % below the limit and
// never above it) and cost less CPU than the unlimited run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/json.h"

namespace {

constexpr double kSeconds = 5.0;

double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  auto s = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

struct Run {
  bool ok = false;
  double fps = 0, cpuPerSecond = 0;
};

Run Menu(int fps) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("bk_limiter_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string report = (dir / "report.json").string();
  const std::string cmd = "SDL_VIDEODRIVER=offscreen BRIKORA_AUDIO=null '" BK_BRIKORA_EXE "' --size 640x360 --fps " +
                          std::to_string(fps) + " --seconds " + std::to_string(kSeconds) + " --data-dir '" +
                          dir.string() + "' --report '" + report + "' >/dev/null 2>&1";
  const double cpu0 = ChildCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  Run r;
  if (std::system(cmd.c_str()) != 0) return r;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::ifstream in(report);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto j = eng::ParseJson(text);
  if (!j || !j->contains("frame_count") || !j->contains("real_time")) return r;
  r.ok = true;
  r.fps = (*j)["frame_count"].get<double>() / std::max((*j)["real_time"].get<double>(), 1e-3);
  r.cpuPerSecond = (ChildCpuSeconds() - cpu0) / wall;
  return r;
}

void BM_WindowedMenuFrameLimiter(benchmark::State& state) {
  Run limited, thirty, unlimited;
  for (auto _ : state) {
    limited = Menu(60);
    thirty = Menu(30);
    unlimited = Menu(0);
  }
  if (!limited.ok || !thirty.ok || !unlimited.ok) {
    state.SkipWithError("brikora did not run or wrote no report");
    return;
  }
  state.counters["fps_limit60"] = limited.fps;
  state.counters["fps_limit30"] = thirty.fps;
  state.counters["fps_unlimited"] = unlimited.fps;
  state.counters["cpu_per_s_limit60"] = limited.cpuPerSecond;
  state.counters["cpu_per_s_limit30"] = thirty.cpuPerSecond;
  state.counters["cpu_per_s_unlimited"] = unlimited.cpuPerSecond;
  auto holds = [](double fps, double limit) { return fps <= limit * 1.01 && fps >= limit * 0.9; };
  state.counters["limited_rate_ok"] = holds(limited.fps, 60) && holds(thirty.fps, 30) ? 1 : 0;
  state.counters["limited_cheaper"] = limited.cpuPerSecond < unlimited.cpuPerSecond ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_WindowedMenuFrameLimiter)->Unit(benchmark::kSecond)->Iterations(1);
