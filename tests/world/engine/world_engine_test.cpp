// The world on a running engine: the start-up square, showing and hiding, the load-wait log
// lines, re-seeding, the refresh rules, falling sand, edits and deferred colliders.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "scenes/world/world_scene.h"
#include "world/voxels/chunk.h"
#include "world/voxels/clouds_chunk.h"
#include "world/voxels/gravity_block.h"
#include "world/voxels/world.h"

namespace {

using namespace eng;

class WorldTest : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsSystem* physics = engine.AddSystem(std::make_unique<PhysicsSystem>());
  std::vector<std::string> logLines;
  int listener = Log::AddListener([this](LogLevel, std::string_view m) { logLines.emplace_back(m); });

  ~WorldTest() override {
    Log::RemoveListener(listener);
    engine.Shutdown();
  }

  GameObject* Player(Vec3 pos) {
    GameObject* p = CreateGameObject("Player");
    p->tag = "Player";
    p->transform().SetPosition(pos);
    return p;
  }
  // A world with the component defaults, built as a scene would build it.
  World* MakeWorld(std::function<void(World&)> tweak = {}) {
    engine.BeginBuild();
    World* w = worldscene::CreateWorld(nullptr, false);
    if (tweak) tweak(*w);
    engine.EndBuild();
    return w;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.f / 60.f);
  }
  static std::set<std::pair<int, int>> Origins(const World& w) {
    std::set<std::pair<int, int>> out;
    for (auto& c : w.chunkMap)
      if (c) out.insert({int(c->transform().position().x), int(c->transform().position().z)});
    return out;
  }
};

std::set<std::pair<int, int>> Square(int lo, int hi, int step) {
  std::set<std::pair<int, int>> out;
  for (int x = lo; x <= hi; x += step)
    for (int z = lo; z <= hi; z += step) out.insert({x, z});
  return out;
}

TEST_F(WorldTest, StartUpSquareAroundThePlayer) {
  for (Vec3 at : {Vec3(0, 0, 0), Vec3(10, 0, 10)}) {
    for (auto& g : engine.objects()) Destroy(g.get());
    Frames(1);
    Player(at);
    World* w = MakeWorld();
    Frames(1);  // World::Start generates the start-up square
    EXPECT_EQ(w->chunkMap.size(), 64u);
    EXPECT_EQ(w->cloudsChunkMap.size(), 64u);
    EXPECT_EQ(Origins(*w), Square(-64, 48, 16));
    for (size_t i = 0; i < w->chunkMap.size(); ++i) {
      EXPECT_TRUE(w->chunkMap[i]->gameObject()->CompareTag("Chunk"));
      ASSERT_TRUE(w->chunkMap[i]->t_mesh);
      EXPECT_EQ(w->chunkMap[i]->t_mesh->name, "Chunk " + std::to_string(w->chunkMap[i]->t_mesh->id));
      // The cloud chunk at position i lies above the terrain chunk at position i.
      Vec3 t = w->chunkMap[i]->transform().position(), c = w->cloudsChunkMap[i]->transform().position();
      EXPECT_EQ(Vec3(t.x, float(w->cloudsHeight), t.z), c);
    }
    Frames(2);  // the streaming square finds all of its cells present
    EXPECT_EQ(w->chunkMap.size(), 64u);
  }
}

TEST_F(WorldTest, FarChunksHideNearOnesStay) {
  Player({0, 0, 0});
  World* w = MakeWorld();
  Frames(3);
  Chunk* far = w->TryGetChunk(48, 0, 48);   // d = 67.9 > 55.4
  Chunk* near = w->TryGetChunk(32, 0, 32);  // d = 45.3
  ASSERT_TRUE(far && near);
  EXPECT_FALSE(far->gameObject()->activeSelf());
  EXPECT_TRUE(near->gameObject()->activeSelf());
  CloudsChunk* farCloud = w->TryGetCloudsChunk(48, 0, 48);
  ASSERT_TRUE(farCloud);
  EXPECT_FALSE(farCloud->gameObject()->activeSelf());  // hidden with its partner
  // Kept cells: a hidden chunk is still registered and keeps its map.
  EXPECT_TRUE(far->cells.HasMap());
  w->dontHideFarChunks = true;
  Frames(1);
  EXPECT_FALSE(far->gameObject()->activeSelf());  // not shown again, only no longer hidden
  far->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_TRUE(far->gameObject()->activeSelf());
}

TEST_F(WorldTest, LoadWaitLogsItsTwoLines) {
  Player({0, 0, 0});
  MakeWorld();
  Frames(5);
  const std::string waiting =
      "<b>World Spawning:</b> Waiting for 64 terrain chunks and 64 cloud chunks to generate...";
  const std::string done =
      "<color=cyan><b>[WORLD GENERATOR]</b></color> <color=green><b>World Creation (initial/randomize) "
      "Completed!</b></color>";
  EXPECT_EQ(std::count(logLines.begin(), logLines.end(), waiting), 1);
  EXPECT_EQ(std::count(logLines.begin(), logLines.end(), done), 1);
  auto a = std::find(logLines.begin(), logLines.end(), waiting);
  auto b = std::find(logLines.begin(), logLines.end(), done);
  EXPECT_LT(a - logLines.begin(), b - logLines.begin());
}

TEST_F(WorldTest, RandomizeRegeneratesTerrainButNotClouds) {
  Player({0, 0, 0});
  World* w = MakeWorld();
  Frames(3);
  Chunk* c = w->TryGetChunk(0, 0, 0);
  CloudsChunk* cl = w->TryGetCloudsChunk(0, 0, 0);
  ASSERT_TRUE(c && cl);
  auto cellsBefore = c->cells.map;
  auto cloudsBefore = cl->cells.map;
  w->randomize = true;
  Frames(1);
  EXPECT_FALSE(w->randomize);
  EXPECT_NE(c->cells.map, cellsBefore);  // new noise, regenerated in place
  EXPECT_EQ(cl->cells.map, cloudsBefore);
  EXPECT_GE(w->noiseScale, 32.f);
  EXPECT_LE(w->noiseScale, 127.f);
  EXPECT_EQ(w->noiseScale, std::floor(w->noiseScale));
}

// A chunk made by hand in a world without streaming (no player), with cells set by the test.
class RefreshTest : public WorldTest {
 protected:
  World* w = nullptr;
  Chunk* chunk = nullptr;
  void SetUp() override {
    // No start-up square: the only chunk at the origin is the test's own.
    w = MakeWorld([](World& world) {
      world.randomNoise = false;
      world.initialFOVMultiplier = 0;
    });
    Frames(1);
    GameObject* g = Instantiate(w->chunkTemplate, Vec3(0.f), Identity(), &w->transform());
    chunk = g->GetComponent<Chunk>();
    Frames(1);  // the chunk's own first-frame generation
    chunk->cells.Allocate(w->chunkSize);
    std::fill(chunk->cells.map.begin(), chunk->cells.map.end(), 0);
    w->RegisterChunk(chunk);
  }
  int B(const char* name) { return w->FindBlockDefByName(name); }
};

TEST_F(RefreshTest, GrassRulesAtProbabilityOne) {
  w->grassGrowProb = 1;
  w->grassDeathProb = 1;
  auto& c = chunk->cells;
  const int grass = B("DirtWithGrass"), dirt = B("Dirt"), stone = B("Stone");
  c.SetBlockAt(4, 3, 4, grass);
  c.SetBlockAt(5, 3, 4, dirt);   // open above, grass beside: grows
  c.SetBlockAt(8, 3, 8, dirt);   // open above, no grass near: stays
  c.SetBlockAt(2, 3, 2, grass);  // covered: dies
  c.SetBlockAt(2, 4, 2, stone);
  c.SetBlockAt(10, 15, 10, dirt);  // top layer, grass beside: its upper neighbour is outside
  c.SetBlockAt(11, 15, 10, grass);
  std::vector<Chunk::Fall> falls;
  EXPECT_TRUE(chunk->RefreshCells(falls));
  EXPECT_EQ(c.GetBlockAt(5, 3, 4), grass);
  EXPECT_EQ(c.GetBlockAt(8, 3, 8), dirt);
  EXPECT_EQ(c.GetBlockAt(2, 3, 2), dirt);
  EXPECT_EQ(c.GetBlockAt(10, 15, 10), dirt);
  EXPECT_EQ(c.GetBlockAt(11, 15, 10), grass);
  EXPECT_TRUE(falls.empty());
}

TEST_F(RefreshTest, SandFallsAndSettlesIntoTheCellBelow) {
  auto& c = chunk->cells;
  const int sand = B("Sand"), stone = B("Stone");
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z)
      for (int y = 0; y < 4; ++y) c.SetBlockAt(x, y, z, stone);
  c.SetBlockAt(5, 7, 5, sand);
  c.SetBlockAt(5, 8, 5, sand);  // a stack: only the lowest one is released per pass
  chunk->StartRoutine(chunk->RegenerateChunk());  // mesh and collider of the hand-made cells
  w->chunckUpdateTime = 1e6f;  // only the test's own refreshes run
  Player({5.5f, 4.f, 5.5f});

  chunk->StartRoutine(chunk->RefreshMap());
  EXPECT_EQ(chunk->RoutinesRunning, 0);
  EXPECT_EQ(c.GetBlockAt(5, 7, 5), 0);
  EXPECT_EQ(c.GetBlockAt(5, 8, 5), sand);
  std::vector<GravityBlock*> falling = FindObjectsOfType<GravityBlock>();
  ASSERT_EQ(falling.size(), 1u);
  EXPECT_EQ(falling[0]->block, sand);
  EXPECT_EQ(falling[0]->transform().position(), Vec3(5.5f, 7.5f, 5.5f));

  Frames(120);  // 3.5 cells of fall take about 0.85 s
  EXPECT_EQ(c.GetBlockAt(5, 4, 5), sand);
  EXPECT_TRUE(FindObjectsOfType<GravityBlock>().empty());
  EXPECT_EQ(c.GetBlockAt(5, 8, 5), sand);  // released on a later refresh
  chunk->StartRoutine(chunk->RefreshMap());
  Frames(120);
  EXPECT_EQ(c.GetBlockAt(5, 8, 5), 0);
  EXPECT_EQ(c.GetBlockAt(5, 5, 5), sand);
}

// A chunk hidden while blocks fall over it (the player moved on) takes its collider out of
// physics; the blocks still land where they were falling to instead of dropping through the world.
TEST_F(RefreshTest, FallingBlocksOverAChunkHiddenMidFallLandInIt) {
  auto& c = chunk->cells;
  const int sand = B("Sand"), stone = B("Stone");
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z)
      for (int y = 0; y < 4; ++y) c.SetBlockAt(x, y, z, stone);
  c.SetBlockAt(5, 9, 5, sand);
  chunk->StartRoutine(chunk->RegenerateChunk());
  w->chunckUpdateTime = 1e6f;
  GameObject* runner = Player({5.5f, 4.f, 5.5f});
  chunk->StartRoutine(chunk->RefreshMap());
  ASSERT_EQ(FindObjectsOfType<GravityBlock>().size(), 1u);
  w->InsertGravityBlockAt(9, 30, 9, sand);  // above the top of the column
  Frames(6);                                // both on their way down
  ASSERT_EQ(FindObjectsOfType<GravityBlock>().size(), 2u);
  runner->transform().SetPosition({500.5f, 4.f, 500.5f});  // far away: the streaming step hides the chunk
  Frames(1);
  ASSERT_FALSE(chunk->gameObject()->activeSelf());
  Frames(120);
  EXPECT_TRUE(FindObjectsOfType<GravityBlock>().empty());
  EXPECT_EQ(c.GetBlockAt(5, 4, 5), sand);
  EXPECT_EQ(c.GetBlockAt(9, 4, 9), sand);
  EXPECT_EQ(c.GetBlockAt(5, 9, 5), 0);
}

TEST_F(RefreshTest, FallingBlockLooksAndPlacementRounding) {
  EXPECT_EQ(GravityBlock::LocalCellFor({5.5f, 7.5f, 2.5f}, Vec3(0.f)), Vec3i(5, 8, 2));
  EXPECT_EQ(GravityBlock::LocalCellFor({5.5f, 7.49f, 2.5f}, Vec3(0.f)), Vec3i(5, 7, 2));
  EXPECT_EQ(GravityBlock::LocalCellFor({-0.5f, 3.f, 17.f}, Vec3(-16, 0, 16)), Vec3i(15, 3, 1));
  w->blockDefs[3].tiles[0] = 6;
  GameObject* g = w->InsertGravityBlockAt(1, 9, 1, 3);
  ASSERT_TRUE(g);
  auto* gb = g->GetComponent<GravityBlock>();
  ASSERT_TRUE(gb->t_material);
  EXPECT_EQ(gb->t_material->mainTextureOffset, Vec2(0.5f, 0.25f));
  EXPECT_EQ(gb->t_material->mainTextureScale, Vec2(0.25f, 0.25f));
  EXPECT_NE(gb->t_material, w->materials[w->blockDefs[3].materialIndex]);  // a private copy
  EXPECT_EQ(gb->t_Renderer->sharedMaterials.at(0), gb->t_material);
}

TEST_F(RefreshTest, EditsRebuildTheMeshVisibleOrHidden) {
  auto& c = chunk->cells;
  c.SetBlockAt(3, 3, 3, B("Stone"));
  chunk->StartRoutine(chunk->RegenerateChunk());
  EXPECT_EQ(chunk->t_mesh->vertices.size(), 24u);
  chunk->InsertBlockAt(4, 3, 3, B("Stone"), true, 1);
  EXPECT_EQ(chunk->t_mesh->vertices.size(), 40u);  // 10 faces
  EXPECT_EQ(chunk->materials.size(), 2u);
  chunk->gameObject()->SetActive(false);
  chunk->RemoveBlockAt(3, 3, 3, true);  // hidden: rebuilt at once, not lost
  EXPECT_EQ(chunk->t_mesh->vertices.size(), 24u);
  chunk->SetBlockAt(20, 3, 3, B("Stone"), true);  // outside: ignored
  EXPECT_EQ(chunk->t_mesh->vertices.size(), 24u);
}

// The well-known blocks are resolved from each world's own catalogue, and a chunk reads them from
// its world; the scene-wide accessors follow the last world to run InitWorld. A name a catalogue
// lacks keeps the index it had, in the world and scene-wide.
TEST_F(RefreshTest, BlockIdsComeFromTheChunksOwnWorld) {
  const WellKnownBlocks first = w->blockIds();
  const std::pair<const char*, int32_t WellKnownBlocks::*> names[] = {
      {"Air", &WellKnownBlocks::airDef},         {"DirtWithGrass", &WellKnownBlocks::dirtWithGrassDef},
      {"Dirt", &WellKnownBlocks::dirtDef},       {"Bedrock", &WellKnownBlocks::bedrockDef},
      {"Diamond", &WellKnownBlocks::diamondDef}, {"Stone", &WellKnownBlocks::stoneDef},
      {"Water", &WellKnownBlocks::waterDef},     {"Sand", &WellKnownBlocks::sandDef}};
  for (auto& [name, member] : names) EXPECT_EQ(first.*member, B(name)) << name;
  EXPECT_EQ(World::dirtDef(), first.dirtDef);

  // This world's catalogue loses "Water": the index found before stays.
  auto rename = [](std::vector<BlockDef>& defs, const std::string& from, const std::string& to) {
    for (BlockDef& d : defs)
      if (d.name == from) d.name = to;
  };
  rename(w->blockDefs, "Water", "Lake");
  w->InitWorld();
  EXPECT_EQ(B("Water"), -1);
  EXPECT_EQ(w->blockIds().waterDef, first.waterDef);
  EXPECT_EQ(World::waterDef(), first.waterDef);

  // A second world whose catalogue swaps dirt and grass and has no water becomes the current one.
  std::vector<BlockDef> swapped = w->blockDefs;
  rename(swapped, "Dirt", "tmp");
  rename(swapped, "DirtWithGrass", "Dirt");
  rename(swapped, "tmp", "DirtWithGrass");
  World* other = CreateGameObject("Other world")->AddComponent<World>();
  other->blockDefs = swapped;
  other->InitWorld();
  ASSERT_EQ(World::currentWorld(), other);
  EXPECT_EQ(other->blockIds().dirtDef, first.dirtWithGrassDef);
  EXPECT_EQ(other->blockIds().waterDef, 0);  // never found in this world: the index of "Air"
  EXPECT_EQ(World::dirtDef(), first.dirtWithGrassDef);
  EXPECT_EQ(World::waterDef(), first.waterDef);  // absent: the scene-wide index keeps its value
  EXPECT_EQ(w->blockIds().dirtDef, first.dirtDef);

  // The first world's chunk still spreads its own grass onto its own dirt.
  w->grassGrowProb = 1;
  chunk->cells.SetBlockAt(4, 3, 4, first.dirtWithGrassDef);
  chunk->cells.SetBlockAt(5, 3, 4, first.dirtDef);
  std::vector<Chunk::Fall> falls;
  EXPECT_TRUE(chunk->RefreshCells(falls));
  EXPECT_EQ(chunk->cells.GetBlockAt(5, 3, 4), first.dirtWithGrassDef);
  EXPECT_EQ(chunk->cells.GetBlockAt(4, 3, 4), first.dirtWithGrassDef);

  // A cloud chunk of the first world draws with that world's cloud material.
  GameObject* g = Instantiate(w->cloudsChunkTemplate, Vec3(0.f, float(w->cloudsHeight), 0.f), Identity(), &w->transform());
  auto* clouds = g->GetComponent<CloudsChunk>();
  w->RegisterCloudsChunk(clouds);
  clouds->GenerateChunkSync();
  ASSERT_EQ(clouds->t_meshRenderer->sharedMaterials.size(), 1u);
  EXPECT_EQ(clouds->t_meshRenderer->sharedMaterials[0], w->cloudsMaterial);
  EXPECT_NE(w->cloudsMaterial, other->cloudsMaterial);
}

TEST_F(WorldTest, CollidersOfFarChunksAreSpreadOverFrames) {
  // A world with ground at the start: the terrain rule empties whole columns where its noise is
  // low, and about one world in a thousand leaves the chunk at the origin all but empty.
  Random::Seed(5);
  Player({0, 0, 0});
  World* w = MakeWorld();
  Frames(1);
  EXPECT_GT(w->pendingColliders(), 30u);
  Chunk* home = w->TryGetChunk(0, 0, 0);
  ASSERT_TRUE(home);
  EXPECT_FALSE(home->colliderPending());  // physics can reach it now
  // A ray down onto a column of the chunk that holds a block.
  Vec3i column{-1};
  for (int x = 0; x < w->chunkSize.x && column.x < 0; ++x)
    for (int z = 0; z < w->chunkSize.z && column.x < 0; ++z)
      for (int y = 0; y < w->chunkSize.y; ++y)
        if (home->GetBlockAt(x, y, z) > 0) column = {x, y, z};
  ASSERT_GE(column.x, 0) << "the chunk at the origin holds no block";
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({column.x + 0.5f, 100.f, column.z + 0.5f}, {0, -1, 0}, 200.f, hit));
  Frames(120);
  EXPECT_EQ(w->pendingColliders(), 0u);
  for (auto& c : w->chunkMap) EXPECT_FALSE(c->colliderPending());
}

}  // namespace
