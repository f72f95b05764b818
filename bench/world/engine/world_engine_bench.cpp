// The world on a running engine: a chunk's collider build, the whole start-up generation, the
// frames of a run across chunk borders, and the rebuild after one edit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "scenes/world/world_scene.h"
#include "world/voxels/chunk.h"
#include "world/voxels/gravity_block.h"
#include "world/voxels/world.h"

namespace {

using namespace eng;

// Thread CPU time in milliseconds (what the frame budget is about, not wall time under load).
double CpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Marks the end of the physics step inside a frame (registered after the physics system).
struct AfterPhysics : EngineSystem {
  double at = 0;
  void PreUpdate() override { at = CpuMs(); }
};

struct Run {
  Engine engine;
  PhysicsSystem* physics = engine.AddSystem(std::make_unique<PhysicsSystem>());
  AfterPhysics* afterPhysics = engine.AddSystem(std::make_unique<AfterPhysics>());
  GameObject* player = nullptr;
  World* world = nullptr;
  explicit Run(Vec3 at = Vec3(0.f)) {
    Random::Seed(11);
    player = CreateGameObject("Player");
    player->tag = "Player";
    player->transform().SetPosition(at);
    engine.BeginBuild();
    world = worldscene::CreateWorld(nullptr, false);  // the component defaults
    world->randomNoise = false;                       // the default noise, so runs compare
    engine.EndBuild();
  }
  ~Run() { engine.Shutdown(); }
  void Frame() { engine.RunFrame(1.f / 60.f); }
};

// Start-up with the defaults: 64 terrain and 64 cloud chunks generated at once in the world's
// first frame, then again by each chunk's own first frame, with the colliders the player can
// reach built on the way (the rest are spread over later frames).
void BM_StartupGeneration(benchmark::State& st) {
  double firstFrame = 0, secondFrame = 0;
  for (auto _ : st) {
    st.PauseTiming();
    auto run = std::make_unique<Run>();
    st.ResumeTiming();
    double t0 = CpuMs();
    run->Frame();
    double t1 = CpuMs();
    run->Frame();
    double t2 = CpuMs();
    firstFrame += t1 - t0, secondFrame += t2 - t1;
    st.PauseTiming();
    st.counters["pending_colliders"] = double(run->world->pendingColliders());
    run.reset();
    st.ResumeTiming();
  }
  st.counters["frame1_ms"] = firstFrame / st.iterations();
  st.counters["frame2_ms"] = secondFrame / st.iterations();
}
BENCHMARK(BM_StartupGeneration)->Unit(benchmark::kMillisecond)->Iterations(5);

// Building one chunk's collider: its faces merged into rectangles, and Bullet's tree over them.
void BM_ColliderBuild(benchmark::State& st) {
  Run run;
  run.Frame();
  run.Frame();
  Chunk* c = run.world->TryGetChunk(0, 0, 0);
  size_t triangles = 0;
  for (auto _ : st) {
    ChunkColliderShape shape = BuildChunkCollider(c->t_mesh->vertices, c->cells.size);
    triangles = shape.triangles ? shape.triangles->TriangleCount() : 0;
    c->t_meshCollider->SetTriangles(std::move(shape.triangles));
  }
  st.counters["triangles"] = double(triangles);
  st.counters["mesh_triangles"] = double(c->t_mesh->TriangleCount());
}
BENCHMARK(BM_ColliderBuild)->Unit(benchmark::kMicrosecond);

// The merge alone (faces into rectangles, bounds and hash), without the tree.
void BM_ColliderMergeOnly(benchmark::State& st) {
  Run run;
  run.Frame();
  run.Frame();
  Chunk* c = run.world->TryGetChunk(0, 0, 0);
  for (auto _ : st) benchmark::DoNotOptimize(BuildChunkCollider(c->t_mesh->vertices, c->cells.size));
}
BENCHMARK(BM_ColliderMergeOnly)->Unit(benchmark::kMicrosecond);

// One edit: remove a surface block with regeneration (mesh data and mesh at once, the collider
// at the end of the frame since the player stands on the chunk), then put it back.
void BM_RebuildAfterEdit(benchmark::State& st) {
  Run run({8.f, 0.f, 8.f});
  run.Frame();
  run.Frame();
  Chunk* c = run.world->TryGetChunk(8, 0, 8);
  int y = c->cells.size.y - 1;
  while (y > 0 && c->GetBlockAt(8, y, 8) == 0) --y;
  const int block = c->GetBlockAt(8, y, 8);
  bool removed = false;
  for (auto _ : st) {
    if (removed)
      c->InsertBlockAt(8, y, 8, block, true);
    else
      c->RemoveBlockAt(8, y, 8, true);
    run.world->LateUpdate();  // the collider of the reachable chunk
    removed = !removed;
  }
}
BENCHMARK(BM_RebuildAfterEdit)->Unit(benchmark::kMicrosecond);

// The mesh part of that rebuild alone (no collider).
void BM_MeshRebuildAfterEdit(benchmark::State& st) {
  Run run({8.f, 0.f, 8.f});
  run.Frame();
  run.Frame();
  Chunk* c = run.world->TryGetChunk(8, 0, 8);
  for (auto _ : st) {
    c->ResetChunkInternal();
    c->GenerateMeshDataInternal();
    ApplyToMesh(c->meshData, *c->t_mesh);
  }
}
BENCHMARK(BM_MeshRebuildAfterEdit)->Unit(benchmark::kMicrosecond);

// A run at 8 units per second of game time straight along +x across 50 chunk borders after the
// start-up; reports the slowest frame and the mean, in CPU milliseconds, and how many frames
// went over 8 ms (BK_BENCH_VERBOSE=1 lists them with what the world did in them).
void BM_StreamingRun(benchmark::State& st) {
  double worst = 0, total = 0;
  int frames = 0, slow = 0, slowRefresh = 0, slowNewChunks = 0, maxNow = 0, maxQueued = 0;
  for (auto _ : st) {
    st.PauseTiming();
    Run run;
    for (int i = 0; i < 130; ++i) run.Frame();  // start-up and its deferred colliders
    st.ResumeTiming();
    const float speed = 8.f, dt = 1.f / 60.f;
    const float distance = 50.f * run.world->chunkSize.x;
    for (float x = 0; x < distance; x += speed * dt) {
      run.player->transform().SetPosition({x, 20.f, 5.f});
      const size_t chunksBefore = run.world->chunkMap.size();
      const bool refresh = run.world->t_chunckUpdateTime + dt >= run.world->chunckUpdateTime;
      double t0 = CpuMs();
      run.Frame();
      double ms = CpuMs() - t0;
      if (ms > 8.0) {
        ++slow;
        maxNow = std::max(maxNow, run.world->frameStats().collidersNow);
        if (std::getenv("BK_BENCH_VERBOSE"))
          std::fprintf(stderr, "slow frame %d physics %.1f ms x=%.1f %.1f ms now=%d queued=%d refresh=%d chunks=%zu falling=%zu steps=%d\n",
                       frames, run.afterPhysics->at - t0, x, ms, run.world->frameStats().collidersNow, run.world->frameStats().collidersQueued,
                       int(refresh), run.world->chunkMap.size(), FindObjectsOfType<GravityBlock>().size(),
                       run.physics->stepCount());
        maxQueued = std::max(maxQueued, run.world->frameStats().collidersQueued);
        if (refresh) ++slowRefresh;
        if (run.world->chunkMap.size() != chunksBefore) ++slowNewChunks;
      }
      worst = std::max(worst, ms);
      total += ms;
      ++frames;
    }
  }
  st.counters["worst_frame_ms"] = worst;
  st.counters["mean_frame_ms"] = total / frames;
  st.counters["frames"] = frames / double(st.iterations());
  st.counters["frames_over_8ms"] = slow;
  st.counters["of_them_refresh"] = slowRefresh;
  st.counters["of_them_new_chunks"] = slowNewChunks;
  st.counters["slow_max_colliders_now"] = maxNow;
  st.counters["slow_max_colliders_queued"] = maxQueued;
}
BENCHMARK(BM_StreamingRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
