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
// the first, and the last kilometre's median frame within 1.2 times the first's. Each kilometre
// also reports the median of a yardstick timed between its frames (km<k>_yardstick_ms, a fixed
// meshing job): relative_ratio_last_first is the same ratio with each median counted in its own
// kilometre's yardsticks, which cancels the machine's speed drifting during the run.
// BK_BENCH_VERBOSE=1 prints, per kilometre, what the frames did (world work, objects, bodies,
// creatures, falling blocks, the ground under the runner, heap in use). The route can differ
// from process to process (some order follows memory addresses); `setarch -R` before the
// command gives the same run every time.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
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
#include "creatures/actors/advanced_day_night_system.h"
#include "creatures/actors/ai_jump_on_box.h"
#include "creatures/actors/target_health.h"
#include "platform/physics/physics_world.h"
#include "platform/render/light.h"
#include "scenes/registry/scenes.h"
#include "world/voxels/block_catalogue.h"
#include "world/voxels/block_particles.h"
#include "world/voxels/chunk.h"
#include "world/voxels/chunk_mesh_data.h"
#include "world/voxels/gravity_block.h"
#include "world/voxels/terrain_gen.h"
#include "world/voxels/world.h"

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

// A fixed piece of the game's own work, timed between frames: meshing one generated chunk four
// times. This machine's speed drifts by up to half within minutes (shared host), which moves a
// kilometre's frame median as much as anything the world does; frame medians divided by the
// yardstick's median over the same kilometre compare kilometres run at different speeds.
// Its cells are made before the run seeds the random stream, so the run's draws are unchanged.
class Yardstick {
 public:
  Yardstick() {
    BuildDefIndexes(catalogue_.blockDefs, indexes_);
    ApplyWellKnown(indexes_, ids_);
    TerrainInputs in{&settings_, &ids_, &indexes_, Vec3(16.f, 0.f, -32.f)};
    GenerateMapInternal(cells_, in);
    GenerateTreesInternal(cells_, in);
    inputs_.blockDefs = &catalogue_.blockDefs;
    inputs_.airDef = ids_.airDef;
    inputs_.materialCount = int32_t(catalogue_.materials.size());
  }
  // Thread CPU milliseconds of one measure.
  double Measure() {
    const double t0 = CpuMs();
    for (int i = 0; i < 4; ++i) {
      data_.Reset();
      ChunkMesher m(cells_, inputs_, data_);
      m.GenerateMeshDataInternal();
      MoveToMesh(data_, mesh_);
      benchmark::DoNotOptimize(mesh_.vertices.data());
    }
    return CpuMs() - t0;
  }

 private:
  WorldSettings settings_;
  BlockCatalogue catalogue_ = FallbackCatalogue();
  DefIndexes indexes_;
  WellKnownBlocks ids_;
  ChunkCells cells_;
  MeshInputs inputs_;
  ChunkMeshData data_;
  Mesh mesh_;
};

// Called at the start of the run and at the end of each kilometre; does nothing. Lets a profiler
// cut the run by kilometre: valgrind --tool=callgrind --dump-before='*LongRunMark*' ...
[[gnu::noinline]] void LongRunMark(size_t km) { asm volatile("" : : "r"(km) : "memory"); }

// What the frames of one kilometre did, for BK_BENCH_VERBOSE: the world's work and what lives in
// the engine, so a dearer kilometre can be told apart from a dearer world.
struct KmTally {
  size_t frames = 0, liveSum = 0, colliders = 0, maxRebuilds = 0, maxColliders = 0;
  size_t samples = 0, nightSamples = 0, creaturesSum = 0, shotsSum = 0;
  std::map<int32_t, int> ground;  // block under the runner's feet -> seconds
  size_t objects = 0, components = 0, bodies = 0, fallingMax = 0, particlesMax = 0;
  double ySum = 0, yMin = 1e9, yMax = -1e9;
  std::vector<double> night, day;
  int lifts = 0;
  uint64_t work[4] = {};
  size_t chunks = 0;
};

void TallyFrame(KmTally& t, const World& w, double ms, bool lampOn) {
  ++t.frames;
  t.liveSum += w.liveChunks().size();
  t.colliders += size_t(w.frameStats().collidersNow + w.frameStats().collidersQueued);
  t.maxRebuilds = std::max(t.maxRebuilds, w.pendingRebuilds());
  t.maxColliders = std::max(t.maxColliders, w.pendingColliders());
  (lampOn ? t.night : t.day).push_back(ms);
}

// Once a second: what the engine holds, the creatures and shots alive, the ground under the runner.
void TallySecond(KmTally& t, Engine& engine, const World& w, Vec3 p, bool lampOn) {
  ++t.samples;
  t.nightSamples += lampOn;
  t.ySum += p.y;
  t.yMin = std::min(t.yMin, double(p.y));
  t.yMax = std::max(t.yMax, double(p.y));
  t.objects = engine.objectCount();
  t.components = engine.componentCount();
  if (PhysicsWorld* pw = PhysicsSystem::CurrentWorld()) t.bodies = pw->objectCount();
  t.creaturesSum += FindObjectsOfType<AIJumpOnBox>().size();
  t.shotsSum += FindObjectsOfType<AIProjectile>().size();
  t.fallingMax = std::max(t.fallingMax, FindObjectsOfType<GravityBlock>().size());
  t.particlesMax = std::max(t.particlesMax, FindObjectsOfType<BlockParticles>().size());
  const Vec3i cell = FloorToCell(p - Vec3(0.f, 0.5f, 0.f));
  if (Chunk* c = w.TryGetChunk(cell)) {
    const Vec3i o = FloorToCell(c->transform().position());
    ++t.ground[c->GetBlockAt(cell.x - o.x, cell.y - o.y, cell.z - o.z)];
  }
}

// "Grass 60%, Bedrock 30%" for the two commonest blocks under the runner.
std::string GroundText(const KmTally& t, const World& w) {
  std::vector<std::pair<int, int32_t>> byCount;
  int total = 0;
  for (auto [b, n] : t.ground) byCount.push_back({n, b}), total += n;
  std::sort(byCount.rbegin(), byCount.rend());
  std::string s;
  for (size_t i = 0; i < byCount.size() && i < 2; ++i) {
    const int32_t b = byCount[i].second;
    const std::string name = b >= 0 && b < int32_t(w.blockDefs.size()) ? w.blockDefs[b].name : "none";
    s += (i ? ", " : "") + name + " " + std::to_string(100 * byCount[i].first / std::max(1, total)) + "%";
  }
  return s;
}

void PrintTally(size_t km, double rss, double medianMs, double stickMs, KmTally& t, const World& w) {
  uint64_t work[4];
  for (int k = 0; k < 4; ++k) work[k] = w.workCount(World::Work(k)) - t.work[k];
  const double s = double(std::max<size_t>(1, t.samples));
  std::fprintf(stderr,
               "km %zu: rss %.1f MB (heap in use %.1f MB, free in heap %.1f MB), median %.3f ms (%.3f yardsticks "
               "of %.3f ms; day %.3f over %zu, night %.3f over %zu), frames %zu, "
               "chunks %zu (+%zu), live %.0f, generated %llu, rebuilds %llu, scans %llu, colliders %llu "
               "(built %zu), queues <= %zu/%zu, objects %zu, components %zu, bodies %zu, creatures %.1f, "
               "shots %.1f, falling <= %zu, particles <= %zu, y %.1f [%.0f, %.0f] on %s, lifts %d\n",
               km, rss, double(mallinfo2().uordblks) / 1048576.0, double(mallinfo2().fordblks) / 1048576.0, medianMs,
               medianMs / stickMs, stickMs, Summarise(t.day).median, t.day.size(), Summarise(t.night).median, t.night.size(),
               t.frames, w.chunkMap.size(), w.chunkMap.size() - t.chunks, double(t.liveSum) / double(std::max<size_t>(1, t.frames)),
               (unsigned long long)work[0], (unsigned long long)work[1], (unsigned long long)work[2],
               (unsigned long long)work[3], t.colliders, t.maxRebuilds, t.maxColliders, t.objects, t.components,
               t.bodies, double(t.creaturesSum) / s, double(t.shotsSum) / s, t.fallingMax, t.particlesMax,
               t.ySum / s, t.yMin, t.yMax, GroundText(t, w).c_str(), t.lifts);
  size_t trimmed = 0, packed = 0;  // O(chunks), once a kilometre
  for (const auto& c : w.chunkMap)
    if (c && c->trimmed()) ++trimmed, packed += c->cells.MemoryBytes();
  std::fprintf(stderr, "  trimmed terrain chunks %zu, their cells %.1f KB each\n", trimmed,
               trimmed ? double(packed) / double(trimmed) / 1024.0 : 0.0);
  KmTally next;
  for (int k = 0; k < 4; ++k) next.work[k] = w.workCount(World::Work(k));
  next.chunks = w.chunkMap.size();
  t = std::move(next);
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
  Yardstick yardstick;  // before the run seeds the random stream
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
    std::vector<double> rss, median, stick;
    std::vector<double> kmFrames, kmStick;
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
      const bool verbose = std::getenv("BK_BENCH_VERBOSE") != nullptr;
      KmTally tally;
      World* world = World::currentWorld();
      auto* day = FindObjectOfType<AdvancedDayNightSystem>();
      if (world) {
        for (int k = 0; k < 4; ++k) tally.work[k] = world->workCount(World::Work(k));
        tally.chunks = world->chunkMap.size();
      }
      const double end = engine.time() + seconds;
      LongRunMark(0);
      while (int(rss.size()) < km && engine.time() < end && !engine.quitRequested()) {
        const double f0 = CpuMs();
        engine.RunFrame(kDt);
        kmFrames.push_back(CpuMs() - f0);
        ++frames;
        const Vec3 p = player->transform().position();
        const bool lampOn = day && day->playerPointLight && day->playerPointLight->isActiveAndEnabled();
        if (verbose && world) {
          TallyFrame(tally, *world, kmFrames.back(), lampOn);
          if (frames % 60 == 0) TallySecond(tally, engine, *world, p, lampOn);
        }
        travelled += std::hypot(p.x - last.x, p.z - last.z);
        last = p;
        if (frames % 30 == 0) kmStick.push_back(yardstick.Measure());
        if (frames % 60 == 0) {
          // Creatures shoot at the runner: a top-up each second keeps the run about the world,
          // not a defeat (a stopped game would measure nothing).
          if (auto* health = player->GetComponent<TargetHealth>(); health && health->currentHealth > 0.f)
            health->currentHealth = health->maxHealth;
          if (std::hypot(p.x - second.x, p.z - second.z) < 1.f) {
            player->transform().SetPosition(p + Vec3(0.f, 3.f, 0.f) + player->transform().forward());
            ++lifts;
            ++tally.lifts;
          }
          second = p;
        }
        if (travelled >= 1000.0 * double(rss.size() + 1)) {
          LongRunMark(rss.size() + 1);
          rss.push_back(StatusMb("VmRSS"));
          median.push_back(Summarise(kmFrames).median);
          stick.push_back(Summarise(kmStick).median);
          kmFrames.clear();
          kmStick.clear();
          if (verbose && world) PrintTally(rss.size(), rss.back(), median.back(), stick.back(), tally, *world);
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
      st.counters["km" + std::to_string(i + 1) + "_yardstick_ms"] = stick[i];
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
      // The same ratio with each kilometre's median in yardsticks of its own kilometre.
      if (median.front() > 0 && stick.front() > 0 && stick.back() > 0)
        st.counters["relative_ratio_last_first"] = (median.back() / stick.back()) / (median.front() / stick.front());
      st.counters["rss_goal_met"] = rss.back() <= 300.0 && growth <= 10.0;
      st.counters["median_ratio_goal_met"] = median.front() > 0 && median.back() <= 1.2 * median.front();
      if (st.counters.count("relative_ratio_last_first"))
        st.counters["relative_ratio_goal_met"] = st.counters["relative_ratio_last_first"].value <= 1.2;
    }
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_GameLongRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
