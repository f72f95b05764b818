// Physics costs that matter on a phone: building and rebuilding a chunk's mesh collider (a dig
// rebuilds one), ray casts against a field of chunks, and a step with bodies resting on them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"

using namespace eng;

namespace {

// Chunk-like triangle data: 16 x 16 columns of unit cells of rolling height, one quad per exposed
// cell face (no face merging), about 3,000 triangles.
TriangleDataPtr ChunkMesh(int seed = 0) {
  auto m = std::make_shared<TriangleData>();
  std::vector<uint32_t>& tris = m->indices;
  auto height = [&](int x, int z) {
    if (x < 0 || z < 0 || x >= 16 || z >= 16) return 0;
    return 6 + int(std::lround(4.5 * std::sin((x + seed) * 1.1) * std::cos(z * 0.9)));
  };
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    uint32_t base = uint32_t(m->positions.size());
    m->positions.insert(m->positions.end(), {a, b, c, d});
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z) {
      int h = height(x, z);
      float fx = float(x), fz = float(z), fh = float(h);
      quad({fx, fh, fz}, {fx, fh, fz + 1}, {fx + 1, fh, fz + 1}, {fx + 1, fh, fz});
      const int nx[4] = {1, -1, 0, 0}, nz[4] = {0, 0, 1, -1};
      for (int s = 0; s < 4; ++s)
        for (int y = height(x + nx[s], z + nz[s]); y < h; ++y) {
          float fy = float(y);
          if (s == 0) quad({fx + 1, fy, fz}, {fx + 1, fy + 1, fz}, {fx + 1, fy + 1, fz + 1}, {fx + 1, fy, fz + 1});
          if (s == 1) quad({fx, fy, fz + 1}, {fx, fy + 1, fz + 1}, {fx, fy + 1, fz}, {fx, fy, fz});
          if (s == 2) quad({fx + 1, fy, fz + 1}, {fx + 1, fy + 1, fz + 1}, {fx, fy + 1, fz + 1}, {fx, fy, fz + 1});
          if (s == 3) quad({fx, fy, fz}, {fx, fy + 1, fz}, {fx + 1, fy + 1, fz}, {fx + 1, fy, fz});
        }
    }
  m->RecalculateBounds();
  return m;
}

struct World {
  Engine engine;
  PhysicsSystem* physics = engine.AddSystem(std::make_unique<PhysicsSystem>());
  World() { Log::SetQuiet(true); }
  MeshCollider* Chunk(Vec3 origin, TriangleDataPtr mesh) {
    GameObject* g = CreateGameObject("Chunk");
    g->transform().SetPosition(origin);
    auto* mc = g->AddComponent<MeshCollider>();
    mc->SetTriangles(std::move(mesh));
    return mc;
  }
};

void BM_MeshColliderBuild(benchmark::State& state) {
  World w;
  const TriangleDataPtr data = ChunkMesh();
  for (auto _ : state) {
    state.PauseTiming();
    GameObject* g = CreateGameObject("Chunk");
    auto* mc = g->AddComponent<MeshCollider>();
    state.ResumeTiming();
    mc->SetTriangles(data);
    state.PauseTiming();
    Destroy(g);
    w.engine.RunFrame(0.f);
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(data->TriangleCount());
}
BENCHMARK(BM_MeshColliderBuild)->Unit(benchmark::kMillisecond);

// A dig: the chunk's shape is assigned again (as new data), among 24 other chunks.
void BM_MeshColliderRebuild(benchmark::State& state) {
  World w;
  for (int i = 0; i < 24; ++i) w.Chunk(Vec3(16.f * float(i % 5), 0, 16.f * float(i / 5)), ChunkMesh(i));
  TriangleDataPtr mesh = ChunkMesh();
  MeshCollider* mc = w.Chunk({16 * 4, 0, 16 * 4}, mesh);
  for (auto _ : state) mc->SetTriangles(std::make_shared<TriangleData>(*mesh));
  state.counters["triangles"] = double(mesh->TriangleCount());
}
BENCHMARK(BM_MeshColliderRebuild)->Unit(benchmark::kMillisecond);

// A chunk hidden and shown again as the player walks: its tree is kept meanwhile.
void BM_MeshColliderHideShow(benchmark::State& state) {
  World w;
  MeshCollider* mc = w.Chunk({0, 0, 0}, ChunkMesh());
  for (auto _ : state) {
    mc->gameObject()->SetActive(false);
    mc->gameObject()->SetActive(true);
  }
}
BENCHMARK(BM_MeshColliderHideShow)->Unit(benchmark::kMicrosecond);

// Rays of up to 8 m in all directions from player height over a 5 x 5 field of chunks.
void BM_Raycast(benchmark::State& state) {
  World w;
  for (int i = 0; i < 25; ++i) w.Chunk(Vec3(16.f * float(i % 5), 0, 16.f * float(i / 5)), ChunkMesh(i));
  int i = 0, hits = 0;
  for (auto _ : state) {
    float a = float(i) * 0.618f, b = float(i % 17) * 0.37f - 3.f;
    Vec3 origin(8.f + float(i % 64), 9.5f, 8.f + float((i / 64) % 64));
    Vec3 dir(std::cos(a), -0.3f + 0.2f * std::sin(b), std::sin(a));
    RaycastHit hit;
    hits += Physics::Raycast(origin, dir, 8.f, hit) ? 1 : 0;
    ++i;
  }
  state.counters["hit_ratio"] = double(hits) / double(std::max(i, 1));
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

// One 20 ms step: 25 chunks, a player-sized controller and 30 boxes settling on the terrain.
void BM_Step(benchmark::State& state) {
  World w;
  for (int i = 0; i < 25; ++i) w.Chunk(Vec3(16.f * float(i % 5), 0, 16.f * float(i / 5)), ChunkMesh(i));
  for (int i = 0; i < 30; ++i) {
    GameObject* g = CreateGameObject("Box");
    g->transform().SetPosition({4.f + 2.5f * float(i % 6), 12.f, 4.f + 2.5f * float(i / 6)});
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>();
  }
  for (auto _ : state) w.physics->Advance(PhysicsSystem::kFixedStep);
}
BENCHMARK(BM_Step)->Unit(benchmark::kMicrosecond);

}  // namespace
