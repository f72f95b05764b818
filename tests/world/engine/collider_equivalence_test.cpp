// A chunk's collider, built from its faces merged into rectangles, against its render mesh used
// as the collider: on random chunks (block soups with transparent kinds, and generated terrain),
// every ray hits the same cell face of both, and a character dropped on any column lands at the
// same height.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "scenes/world/world_scene.h"
#include "world/voxels/chunk_collider.h"
#include "world/voxels/chunk_mesh_data.h"
#include "world/voxels/terrain_gen.h"
#include "world/voxels/world.h"

namespace {

using namespace eng;

constexpr int kRenderLayer = 8, kMergedLayer = 9;

class ColliderEquivalenceTest : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsSystem* physics = engine.AddSystem(std::make_unique<PhysicsSystem>());
  World* w = nullptr;

  void SetUp() override {
    Random::Seed(7);  // the world's start-up re-seed picks the terrain's noise
    engine.BeginBuild();
    w = worldscene::CreateWorld(nullptr, false);  // for its catalogue; no player, no streaming
    w->initialFOVMultiplier = 0;
    engine.EndBuild();
    engine.RunFrame(1.f / 60.f);
  }
  ~ColliderEquivalenceTest() override { engine.Shutdown(); }

  // Random cells: about half empty, the rest drawn from opaque and transparent kinds.
  ChunkCells Soup(uint32_t seed, float emptyShare) {
    std::mt19937 rng(seed);
    std::vector<int32_t> kinds;
    for (const char* n : {"Stone", "Dirt", "Sand", "OakLeaves", "Water", "DirtWithGrass", "OakBark"})
      if (int32_t b = w->FindBlockDefByName(n); b > 0) kinds.push_back(b);
    ChunkCells cells;
    cells.Allocate(w->chunkSize);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    for (int32_t& c : cells.map) c = u(rng) < emptyShare ? 0 : kinds[size_t(rng() % kinds.size())];
    return cells;
  }
  ChunkCells Terrain(Vec3 origin) {
    ChunkCells cells;
    TerrainInputs in{w, &w->blockIds(), &w->defIndexes(), origin};
    GenerateMapInternal(cells, in);
    GenerateTreesInternal(cells, in);
    return cells;
  }

  struct Pair {
    GameObject* render = nullptr;
    GameObject* merged = nullptr;
  };
  Pair Colliders(const ChunkCells& cells) {
    MeshInputs in;
    in.blockDefs = &w->blockDefs;
    in.airDef = w->blockIds().airDef;
    in.materialCount = int32_t(w->materials.size());
    ChunkMeshData data;
    ChunkMesher(cells, in, data).GenerateMeshDataInternal();
    Mesh mesh;
    ApplyToMesh(data, mesh);
    Pair p;
    p.render = CreateGameObject("Render");
    p.render->SetLayer(kRenderLayer);
    p.render->AddComponent<MeshCollider>()->SetTriangles(MakeTriangleData(mesh));
    p.merged = CreateGameObject("Merged");
    p.merged->SetLayer(kMergedLayer);
    ChunkColliderShape shape = BuildChunkCollider(mesh.vertices, cells.size);
    EXPECT_TRUE(shape.triangles);
    if (shape.triangles) { EXPECT_LT(shape.triangles->TriangleCount(), mesh.TriangleCount()); }
    p.merged->AddComponent<MeshCollider>()->SetTriangles(shape.triangles);
    return p;
  }

  void ExpectSameRays(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-6.f, 22.f), dir(-1.f, 1.f);
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
      const Vec3 o(pos(rng), pos(rng), pos(rng));
      Vec3 d(dir(rng), dir(rng), dir(rng));
      if (glm::length(d) < 1e-3f) continue;
      d = glm::normalize(d);
      RaycastHit a, b;
      const bool ha = Physics::Raycast(o, d, 50.f, a, Layers::Mask(kRenderLayer));
      const bool hb = Physics::Raycast(o, d, 50.f, b, Layers::Mask(kMergedLayer));
      ASSERT_EQ(ha, hb) << "ray " << i;
      if (!ha) continue;
      ++hits;
      ASSERT_NEAR(a.distance, b.distance, 1e-3f) << "ray " << i;
      ASSERT_EQ(a.normal, b.normal) << "ray " << i;
      ASSERT_EQ(FloorToCell(a.point - 0.5f * a.normal), FloorToCell(b.point - 0.5f * b.normal)) << "ray " << i;
    }
    EXPECT_GT(hits, 100);
  }

  // Feet height of a character dropped from above on each of a grid of points: column centres,
  // or points anywhere on the columns. (A capsule grazing the edge of a lone floating block slides
  // off it one way or the other depending on which triangle reports the edge, so block soups are
  // dropped on at column centres.)
  std::vector<float> Landings(bool centres) {
    std::vector<float> out;
    GameObject* g = CreateGameObject("Walker");
    auto* cc = g->AddComponent<CharacterController>();
    cc->height = 1.8f;
    cc->radius = 0.3f;
    cc->center = {0, 0.9f, 0};
    const float x0 = centres ? 0.5f : 0.4f, z0 = centres ? 0.5f : 0.7f;
    const float dx = centres ? 1.f : 1.3f, dz = centres ? 2.f : 1.7f;
    for (float x = x0; x < 16.f; x += dx)
      for (float z = z0; z < 16.f; z += dz) {
        g->transform().SetPosition({x, 30.f, z});
        cc->Move({0, -40.f, 0});
        out.push_back(g->transform().position().y);
      }
    Destroy(g);
    engine.RunFrame(1.f / 60.f);
    return out;
  }
  void ExpectSameLandings(Pair p, bool centres) {
    p.merged->SetActive(false);
    const std::vector<float> render = Landings(centres);
    p.merged->SetActive(true);
    p.render->SetActive(false);
    const std::vector<float> merged = Landings(centres);
    p.render->SetActive(true);
    ASSERT_EQ(render.size(), merged.size());
    for (size_t i = 0; i < render.size(); ++i) EXPECT_NEAR(render[i], merged[i], 1e-3f) << "column " << i;
  }
  void Clear(Pair p) {
    Destroy(p.render);
    Destroy(p.merged);
    engine.RunFrame(1.f / 60.f);
  }
};

TEST_F(ColliderEquivalenceTest, RaysAndLandingsMatchTheRenderMesh) {
  struct Case {
    const char* name;
    ChunkCells cells;
    bool centres;  // landings on column centres only
  };
  std::vector<Case> cases;
  cases.push_back({"sparse soup", Soup(1, 0.8f), true});
  cases.push_back({"dense soup", Soup(2, 0.35f), true});
  cases.push_back({"terrain at the origin", Terrain(Vec3(0.f)), false});
  cases.push_back({"terrain at (-48, 0, 80)", Terrain(Vec3(-48.f, 0.f, 80.f)), false});
  cases.push_back({"terrain at (400, 0, -272)", Terrain(Vec3(400.f, 0.f, -272.f)), false});
  uint32_t seed = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p = Colliders(c.cells);
    ExpectSameRays(seed++);
    ExpectSameLandings(p, c.centres);
    Clear(p);
  }
}

// A chunk with no face has no collider; faces off the cell grid are kept as they are.
TEST_F(ColliderEquivalenceTest, EmptyAndOffGridFaces) {
  EXPECT_FALSE(BuildChunkCollider({}, w->chunkSize).triangles);
  const std::vector<Vec3> odd = {{0.5f, 1, 1}, {1.5f, 1, 1}, {0.5f, 1, 0}, {1.5f, 1, 0}};
  ChunkColliderShape s = BuildChunkCollider(odd, w->chunkSize);
  ASSERT_TRUE(s.triangles);
  EXPECT_EQ(s.triangles->positions, odd);
  EXPECT_EQ(s.triangles->TriangleCount(), 2u);
  EXPECT_EQ(s.triangles->boundsMin, Vec3(0.5f, 1, 0));
  EXPECT_EQ(s.triangles->boundsMax, Vec3(1.5f, 1, 1));
}

}  // namespace
