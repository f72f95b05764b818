// The kept world's two figures on real files:
// - BM_FlushMainThread: the main thread's cost of one flush while 50 chunks change every second
//   (each flush hands over 50 changed chunks of the game's size; the writer thread writes
//   meanwhile). Goal: p99_wall_ms <= 1 ms, the 99th percentile of the flush call's wall time on
//   the main thread, which counts any wait in it (a lock, the writer taking the core on wake-up).
//   Also p50_wall_ms, the main thread's CPU time per flush (p50_cpu_ms, p99_cpu_ms) and
//   `preempted`, the flushes during which the main thread was switched out involuntarily, and
//   on_disk_p99_ms, the time from the hand-over until the write is committed.
// - BM_RestoreWorld1000: what a Play of a world with 1,000 changed chunks does before its first
//   frame: open world.db (with its integrity check), read the world row and every chunk, and
//   decode every chunk's cells. Goal: <= 100 ms.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/storage/data_dir.h"
#include "scenes/world/world_scene.h"
#include "world/voxels/chunk.h"
#include "world/store/chunk_blob.h"
#include "world/store/world_db.h"
#include "world/store/world_keeper.h"
#include "world/voxels/world.h"

namespace {

std::string TempFolder(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  return ::mkdtemp(pattern.data()) ? pattern : "";
}

// CPU time of the calling thread, milliseconds: what the flush costs the main thread, whatever
// else the machine runs meanwhile.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// Involuntary context switches of the calling thread so far.
long ThreadPreemptions() {
  rusage r{};
  getrusage(RUSAGE_THREAD, &r);
  return r.ru_nivcsw;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void BM_FlushMainThread(benchmark::State& st) {
  const std::string dir = TempFolder("bk-flush-bench");
  eng::SetDataDir(dir);
  eng::Random::Seed(5);
  std::vector<double> ms, wall, onDisk;
  int preempted = 0;
  {
    eng::Engine engine;
    engine.BeginBuild();
    World* w = worldscene::CreateWorld(nullptr, true);
    auto* keeper = w->gameObject()->AddComponent<WorldKeeper>();
    keeper->world = w;
    keeper->flushDelay = 1e9f;  // flushed by the benchmark only
    keeper->poseInterval = 1e9f;
    keeper->Load(dir + "/world.db");
    engine.EndBuild();
    for (int i = 0; i < 3; ++i) engine.RunFrame(1.f / 60.f);  // the start-up square
    std::vector<Chunk*> chunks;
    for (auto& r : w->chunkMap)
      if (Chunk* c = r.get()) chunks.push_back(c);
    keeper->FlushAndWait(30);
    int round = 0;
    for (auto _ : st) {
      st.PauseTiming();
      // A second of play: 50 chunks change (a cell each, as digging and placing do).
      for (int k = 0; k < 50; ++k) {
        Chunk* c = chunks[size_t(round * 50 + k) % chunks.size()];
        c->SetBlockAt(k % 16, 15, round % 16, (round + k) % 2 ? 1 : 0, false);
      }
      ++round;
      st.ResumeTiming();
      const long p0 = ThreadPreemptions();
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = ThreadCpuMs();
      keeper->Flush();
      ms.push_back(ThreadCpuMs() - c0);
      wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      preempted += ThreadPreemptions() > p0;
      st.PauseTiming();
      keeper->FlushAndWait(30);  // the writer keeps up within the second
      onDisk.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      st.ResumeTiming();
    }
    keeper->FlushAndWait(30);
    engine.Shutdown();
  }
  st.counters["p99_wall_ms"] = Percentile(wall, 0.99);  // the goal
  st.counters["p50_wall_ms"] = Percentile(wall, 0.5);
  st.counters["p50_cpu_ms"] = Percentile(ms, 0.5);
  st.counters["p99_cpu_ms"] = Percentile(ms, 0.99);
  st.counters["preempted"] = preempted;
  st.counters["on_disk_p99_ms"] = Percentile(onDisk, 0.99);  // from the hand-over to its commit
  eng::SetDataDir("");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FlushMainThread)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_RestoreWorld1000(benchmark::State& st) {
  const eng::Vec3i kSize{16, 28, 16};  // the game's chunks
  const std::string dir = TempFolder("bk-restore-bench");
  const std::string path = dir + "/world.db";
  {
    // 1,000 terrain-like chunks, each with a few edits and an override.
    worldstore::WorldDb db;
    db.Open(path);
    std::vector<worldstore::ChunkRecord> rows;
    for (int i = 0; i < 1000; ++i) {
      std::vector<int32_t> cells(size_t(kSize.x * kSize.y * kSize.z));
      for (int x = 0; x < kSize.x; ++x)
        for (int y = 0; y < kSize.y; ++y)
          for (int z = 0; z < kSize.z; ++z)
            cells[size_t(z + kSize.z * (y + kSize.y * x))] =
                y < 8 + (x + z + i) % 3 ? 4 : y < 13 + (x * z + i) % 2 ? 3 : y == 13 ? 1 : 0;
      for (int e = 0; e < 6; ++e) cells[size_t(i * 37 + e * 613) % cells.size()] = e % 2 ? 0 : 14;
      rows.push_back({16 * (i % 40 - 20), 16 * (i / 40 - 12), worldstore::EncodeChunkBlob(cells, kSize, {{i % 4096, 3}}),
                      1, true});
    }
    worldstore::WorldRecord w;
    w.noiseScale = 64.f;
    w.chunkSize = kSize;
    std::string err;
    db.Write(w, rows, &err);
  }
  size_t chunks = 0;
  for (auto _ : st) {
    worldstore::WorldDb db;
    db.Open(path);
    worldstore::WorldRecord w;
    db.ReadWorld(w);
    std::vector<worldstore::ChunkRecord> rows;
    db.ReadChunks(rows);
    ChunkCells cells;
    for (const auto& r : rows) worldstore::DecodeChunkBlob(r.blob, kSize, cells, nullptr);
    chunks = rows.size();
    benchmark::DoNotOptimize(cells.map.data());
  }
  st.counters["chunks"] = double(chunks);
  st.counters["db_kb"] = double(worldstore::WorldDb::FileBytes(path)) / 1024.0;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RestoreWorld1000)->Unit(benchmark::kMillisecond);

}  // namespace
