// Trimming hidden chunks: a chunk pair hidden a while keeps only its packed cells, and showing
// it again gives back the same cells, edits included, the same mesh and the same collider
// surface as a chunk that never left.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "scenes/world/world_scene.h"
#include "world/voxels/chunk.h"
#include "world/voxels/clouds_chunk.h"
#include "world/voxels/gravity_block.h"
#include "world/voxels/world.h"

namespace {

using namespace eng;

struct Snapshot {
  std::vector<int32_t> cells, clouds;
  std::vector<Vec3> verts, cloudVerts;
  std::vector<std::vector<uint32_t>> submeshes;
  std::vector<Vec2> uv;
  std::vector<Vec3> hits;  // ray hit points then normals, in a fixed ray order
};

class TrimTest : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsSystem* physics = engine.AddSystem(std::make_unique<PhysicsSystem>());
  GameObject* player = nullptr;
  World* w = nullptr;

  void SetUp() override {
    Random::Seed(5);
    player = CreateGameObject("Player");
    player->tag = "Player";
    engine.BeginBuild();
    w = worldscene::CreateWorld(nullptr, false);
    w->randomNoise = false;
    engine.EndBuild();
    Frames(150);  // start-up, second passes and every deferred collider
  }
  ~TrimTest() override { engine.Shutdown(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.f / 60.f);
  }

  // Rays into the chunk at (0, 0, 0) from above and from inside each side of its box, straight
  // and slanted, each ending before it leaves the chunk's column (so neighbouring chunks'
  // colliders, and the boundary faces they share with it, play no part).
  std::vector<Vec3> Hits() {
    std::vector<Vec3> out;
    struct Start {
      Vec3 origin, dir;
    };
    std::vector<Start> starts;
    for (float a = 0.5f; a < 16.f; a += 1.f)
      for (float b = 0.5f; b < 16.f; b += 2.f) {
        starts.push_back({{a, 40.f, b}, {0, -1, 0}});
        starts.push_back({{a, 40.f, b}, glm::normalize(Vec3(0.3f, -1, 0.2f))});
        const float h = 1.f + b * 0.9f;
        starts.push_back({{0.01f, h, a}, glm::normalize(Vec3(1, -0.2f, 0.1f))});
        starts.push_back({{15.99f, h, a}, glm::normalize(Vec3(-1, -0.3f, 0))});
        starts.push_back({{a, h, 0.01f}, glm::normalize(Vec3(0, -0.25f, 1))});
        starts.push_back({{a, h, 15.99f}, glm::normalize(Vec3(0.2f, -0.1f, -1))});
      }
    for (const Start& s : starts) {
      float len = 60.f;
      for (int a : {0, 2}) {
        if (s.dir[a] > 0) len = std::min(len, (15.995f - s.origin[a]) / s.dir[a]);
        if (s.dir[a] < 0) len = std::min(len, (0.005f - s.origin[a]) / s.dir[a]);
      }
      RaycastHit hit;
      if (Physics::Raycast(s.origin, s.dir, len, hit) && hit.gameObject() == chunk()->gameObject()) {
        out.push_back(hit.point);
        out.push_back(hit.normal);
      } else {
        out.push_back(Vec3(-999.f));
      }
    }
    return out;
  }
  Chunk* chunk() { return w->TryGetChunk(0, 0, 0); }
  CloudsChunk* cloud() { return w->TryGetCloudsChunk(0, 0, 0); }
  Snapshot Take() {
    Snapshot s;
    s.cells = chunk()->cells.map;
    s.clouds = cloud()->cells.map;
    s.verts = chunk()->t_mesh->vertices;
    s.submeshes = chunk()->t_mesh->submeshes;
    s.uv = chunk()->t_mesh->uv;
    s.cloudVerts = cloud()->t_mesh->vertices;
    s.hits = Hits();
    return s;
  }
};

TEST_F(TrimTest, TrimmedChunkComesBackWithTheSameCellsMeshAndCollider) {
  Chunk* c = chunk();
  ASSERT_TRUE(c && cloud());
  // An edit the trim must keep: a block with a chosen material on the surface.
  int y = c->cells.size.y - 1;
  while (y > 0 && c->GetBlockAt(3, y, 3) == 0) --y;
  c->RemoveBlockAt(3, y, 3, true);
  c->InsertBlockAt(3, y, 3, w->FindBlockDefByName("Stone"), true, 2);
  // No refresh from here on, and the sand it has already let go lands first: blocks still falling
  // when the chunk is hidden would land in it while it is away (an edit, not the trim).
  w->chunckUpdateTime = 1e6f;
  for (int i = 0; i < 600 && !FindObjectsOfType<GravityBlock>().empty(); ++i) Frames(1);
  Frames(2);
  const Snapshot before = Take();
  ASSERT_GT(std::count_if(before.hits.begin(), before.hits.end(), [](Vec3 v) { return v.x != -999.f; }), 100);

  player->transform().SetPosition({400.f, 0.f, 0.f});
  Frames(60 * 6);  // hidden, then trimmed after its hidden seconds
  ASSERT_TRUE(c->trimmed());
  EXPECT_TRUE(cloud()->trimmed());
  EXPECT_FALSE(c->t_mesh);
  EXPECT_TRUE(c->cells.packed());
  EXPECT_TRUE(c->cells.map.empty());
  EXPECT_FALSE(std::binary_search(w->liveChunks().begin(), w->liveChunks().end(), int(0)) &&
               w->chunkMap[0].get() == c);
  EXPECT_LT(c->cells.MemoryBytes() + c->meshData.MemoryBytes(), 6000u);
  // Reads still answer from the packed cells.
  EXPECT_EQ(c->GetBlockAt(3, y, 3), w->FindBlockDefByName("Stone"));
  EXPECT_EQ(c->GetBlockAt(-1, 0, 0), -1);
  EXPECT_EQ(c->cells.materialOverrides.at(c->GetFlattenedIndex(3, y, 3)), 2);

  // Back: restored and shown in the first frame, its collider built at the end of it (the refresh
  // waits for the collider, so no grass rule has run on it yet).
  player->transform().SetPosition({0.f, 0.f, 0.f});
  Frames(1);
  ASSERT_FALSE(c->trimmed());
  EXPECT_FALSE(cloud()->trimmed());
  const Snapshot after = Take();
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(after.clouds, before.clouds);
  EXPECT_EQ(after.verts, before.verts);
  EXPECT_EQ(after.submeshes, before.submeshes);
  EXPECT_EQ(after.uv, before.uv);
  EXPECT_EQ(after.cloudVerts, before.cloudVerts);
  EXPECT_EQ(after.hits, before.hits);
}

// An edit that reaches a trimmed chunk (a falling block landing on it) is kept and rebuilds it.
TEST_F(TrimTest, EditOfATrimmedChunkRestoresIt) {
  Chunk* c = chunk();
  player->transform().SetPosition({400.f, 0.f, 0.f});
  Frames(60 * 6);
  ASSERT_TRUE(c->trimmed());
  const int stone = w->FindBlockDefByName("Stone");
  c->SetBlockAt(5, 15, 5, stone, true);
  EXPECT_FALSE(c->trimmed());
  EXPECT_EQ(c->GetBlockAt(5, 15, 5), stone);
  ASSERT_TRUE(c->t_mesh);
  EXPECT_GT(c->t_mesh->vertices.size(), 0u);
  Frames(60 * 6);  // still hidden: trimmed again, the edit kept in the packed cells
  EXPECT_TRUE(c->trimmed());
  EXPECT_EQ(c->GetBlockAt(5, 15, 5), stone);
}

}  // namespace
