// Chunk pipelines: components, generation, meshing, the refresh pass and cell edits.
#include "world/chunk.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "world/terrain_gen.h"
#include "world/world.h"

namespace {
// Counts a running pipeline for as long as its routine frame lives, so a routine stopped while
// suspended (its chunk hidden or destroyed) still lowers the count.
struct Busy {
  int32_t& count;
  explicit Busy(int32_t& c) : count(c) { ++count; }
  ~Busy() { --count; }
  // A copied guard would lower the count twice for a single raise.
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

// Carries pointers into the world, not copies, so the result must not outlive it. The callers
// build it afresh for each call.
TerrainInputs Inputs(World& w, eng::Vec3 origin) {
  return {&w, &World::wellKnown(), &w.defIndexes, origin};
}
}  // namespace

void Chunk::Start() {
  InitComponents();
  StartRoutine(GenerateChunk());
}

// Before Start has run this does nothing, since Start launches generation itself. The flag is
// cleared first so that one request leads to one generation.
void Chunk::OnEnable() {
  if (regenerateWhenShown && started()) {
    regenerateWhenShown = false;
    StartRoutine(GenerateChunk());
  }
}

// Can be called repeatedly: components already present are reused, missing ones are added, and the
// mesh is created once.
void Chunk::InitComponents() {
  if (!player)
    if (eng::GameObject* p = eng::FindWithTag("Player")) player = p;
  eng::GameObject* g = gameObject();
  if (!(t_meshRenderer = g->GetComponent<eng::MeshRenderer>())) t_meshRenderer = g->AddComponent<eng::MeshRenderer>();
  if (!(t_meshCollider = g->GetComponent<eng::MeshCollider>())) t_meshCollider = g->AddComponent<eng::MeshCollider>();
  if (!(t_meshFilter = g->GetComponent<eng::MeshFilter>())) t_meshFilter = g->AddComponent<eng::MeshFilter>();
  if (!t_mesh) {
    // One mesh per chunk, reused by every rebuild and kept in a buffer meant for frequent updates.
    t_mesh = std::make_shared<eng::Mesh>();
    t_mesh->dynamic = true;
    t_meshFilter->mesh = t_mesh;
    t_meshCollider->SetSharedMesh(t_mesh);
  }
}

eng::Vec3i Chunk::origin() const { return eng::FloorToCell(transform().position()); }

// The rebuild needs both an accepted change and the caller's wish. With regenerate false the cells
// change while the mesh stays as it was, so several edits can share one rebuild.
void Chunk::SetBlockAt(int x, int y, int z, int32_t block, bool regenerate) {
  if (cells.SetBlockAt(x, y, z, block) && regenerate) Regenerate();
}

void Chunk::InsertBlockAt(int x, int y, int z, int32_t block, bool regenerate, int32_t matIndex) {
  if (cells.InsertBlockAt(x, y, z, block, matIndex) && regenerate) Regenerate();
}

void Chunk::RemoveBlockAt(int x, int y, int z, bool regenerate) {
  if (cells.RemoveBlockAt(x, y, z) && regenerate) Regenerate();
}

// Rebuilds the mesh from the current cells without generating terrain, so edits survive. An
// inactive chunk goes through the same three steps directly instead of through a routine.
void Chunk::Regenerate() {
  if (gameObject()->activeInHierarchy()) {
    StartRoutine(RegenerateChunk());
    return;
  }
  ResetChunkInternal();
  GenerateMeshDataInternal();
  GenerateChunkMeshInternal();
}

// The order matters: trees are placed into the cells the map step filled, and the mesh is built
// from the result. All of it is finished on return except the collider, which may wait in the
// world's queue.
void Chunk::GenerateChunkSync() {
  InitComponents();
  ResetChunkInternal();
  GenerateMapInternal();
  GenerateTreesInternal();
  GenerateMeshDataInternal();
  GenerateChunkMeshInternal();
}

// Contains no suspension point, so once it runs the whole pipeline completes in one go.
eng::Routine Chunk::GenerateChunk() {
  Busy busy(RoutinesRunning);
  ResetChunkInternal();
  GenerateMapInternal();
  GenerateTreesInternal();
  GenerateMeshDataInternal();
  GenerateChunkMeshInternal();
  co_return;
}

eng::Routine Chunk::RegenerateChunk() {
  Busy busy(RoutinesRunning);
  ResetChunkInternal();
  GenerateMeshDataInternal();
  GenerateChunkMeshInternal();
  co_return;
}

eng::Routine Chunk::ResetChunk() {
  ResetChunkInternal();
  co_return;
}

// Clears the build buffers, not the cells. The mesh on screen keeps its old geometry until
// ApplyToMesh replaces it.
void Chunk::ResetChunkInternal() {
  materials.clear();
  meshData.Reset();
}

// The leading :: selects the free function of the same name; unqualified, the name would resolve
// to this member. Without a world the cells stay untouched.
void Chunk::GenerateMapInternal() {
  World* w = World::currentWorld();
  if (!w) return;
  ::GenerateMapInternal(cells, Inputs(*w, transform().position()));
}

void Chunk::GenerateTreesInternal() {
  World* w = World::currentWorld();
  if (!w) return;
  ::GenerateTreesInternal(cells, Inputs(*w, transform().position()));
}

// Fills meshData from the cells using pointers into the world's tables. Without a world it returns
// early, and after a reset the chunk then ends up with an empty mesh. Undrawable cells are counted
// and reported in one warning instead of stopping the build.
void Chunk::GenerateMeshDataInternal() {
  World* w = World::currentWorld();
  if (!w) return;
  MeshInputs in;
  in.blockDefs = &w->blockDefs;
  in.airDef = World::airDef();
  in.materialCount = static_cast<int32_t>(w->materials.size());
  in.materialIdentity = &w->MaterialIdentity();
  in.c_dark = c_dark;
  ChunkMesher mesher(cells, in, meshData);
  mesher.GenerateMeshDataInternal();
  if (mesher.skippedBlocks() > 0)
    eng::Log::Warning("Chunk at " + std::to_string(origin().x) + "," + std::to_string(origin().z) + ": " +
                      std::to_string(mesher.skippedBlocks()) + " cells hold blocks the catalogue cannot draw");
}

void Chunk::GenerateChunkMeshInternal() {
  World* w = World::currentWorld();
  if (!t_mesh) InitComponents();
  ApplyToMesh(meshData, *t_mesh);
  materials.clear();
  // An index outside the world's list becomes a null entry rather than being dropped, so the later
  // materials keep their positions. With three materials, indexes {0, 7, 2} give {first, null,
  // third}.
  if (w)
    for (int32_t m : meshData.materials)
      materials.push_back(m >= 0 && m < static_cast<int32_t>(w->materials.size()) ? w->materials[m] : nullptr);
  t_meshRenderer->sharedMaterials = materials;
  // With a world the collider is requested from it, to be built by BuildCollider later; without
  // one it is built at once.
  if (w)
    w->RequestCollider(this);
  else
    BuildCollider();
}

void Chunk::BuildCollider() {
  colliderPending_ = false;
  // The same mesh object is assigned again after each rebuild so that the collider takes up its
  // new contents.
  if (t_meshCollider && t_mesh) t_meshCollider->SetSharedMesh(t_mesh);
}

// Spreads generation over frames, one x slice per frame, so a chunk 16 cells wide takes 16 frames.
eng::Routine Chunk::GenerateMap() {
  World* w = World::currentWorld();
  if (!w) co_return;
  Busy busy(RoutinesRunning);
  cells.Allocate(w->chunkSize);
  for (int x = 0; x < cells.size.x; ++x) {
    // The world may have gone while the routine was suspended, so it is looked up again before
    // each slice.
    if (!(w = World::currentWorld())) co_return;
    GenerateMapSlice(cells, Inputs(*w, transform().position()), x);
    co_await eng::NextFrame();
  }
}

eng::Routine Chunk::GenerateTrees() {
  World* w = World::currentWorld();
  if (!w) co_return;
  Busy busy(RoutinesRunning);
  const int bark = w->FindBlockDefByName("OakBark"), leaves = w->FindBlockDefByName("OakLeaves");
  // Without both block kinds in the catalogue no trees are generated.
  if (bark < 0 || leaves < 0) co_return;
  for (int x = cells.size.x - 1; x >= 0; --x) {
    if (!(w = World::currentWorld())) co_return;
    GenerateTreesSlice(cells, Inputs(*w, transform().position()), x, bark, leaves);
    co_await eng::NextFrame();
  }
}

eng::Routine Chunk::GenerateMeshData() {
  GenerateMeshDataInternal();
  co_return;
}

eng::Routine Chunk::GenerateChunkMesh() {
  GenerateChunkMeshInternal();
  co_return;
}

// Applies the grass and gravity rules in place, so later cells see earlier changes: grass grown at
// z = 5 already counts as a neighbour for z = 4. Returns whether any cell changed, and lists the
// blocks that begin to fall.
bool Chunk::RefreshCells(std::vector<Fall>& falls) {
  World* w = World::currentWorld();
  if (!w || !cells.HasMap()) return false;
  const WellKnownBlocks& ids = World::wellKnown();
  const int32_t nDefs = static_cast<int32_t>(w->blockDefs.size());
  const eng::Vec3 o = transform().position();
  bool changed = false;
  const eng::Vec3i size = cells.size;
  // Going from top to bottom lets a stack fall one block per pass. With sand at y = 9 and 8 over
  // air, the upper one still finds sand below it when visited, and just the lower one is released.
  for (int x = size.x - 1; x >= 0; --x)
    for (int y = size.y - 1; y >= 0; --y)
      for (int z = size.z - 1; z >= 0; --z) {
        const int32_t cur = cells.GetBlockAt(x, y, z);
        const int32_t below = cells.GetBlockAt(x, y - 1, z), above = cells.GetBlockAt(x, y + 1, z);
        const int32_t xm = cells.GetBlockAt(x - 1, y, z), xp = cells.GetBlockAt(x + 1, y, z);
        const int32_t zp = cells.GetBlockAt(x, y, z + 1), zm = cells.GetBlockAt(x, y, z - 1);
        // Without this test a -1 above would count as cover, because it differs from air, and
        // could kill the grass.
        if (above != -1) {
          const int32_t g = ids.dirtWithGrassDef;
          if (above == ids.airDef && cur == ids.dirtDef &&
              (xm == g || xp == g || below == g || zp == g || zm == g)) {
            // One value of the draw succeeds, so a larger setting makes growth rarer: with 100 it
            // takes a 50. With 1, half is 0, which is why that setting grows grass on every
            // refresh.
            if (eng::Random::Range(0, w->grassGrowProb) == w->grassGrowProb / 2) {
              cells.SetBlockAt(x, y, z, g);
              changed = true;
            }
          } else if (above != ids.airDef && cur == g) {
            if (eng::Random::Range(0, w->grassDeathProb) == w->grassDeathProb / 2) {
              cells.SetBlockAt(x, y, z, ids.dirtDef);
              changed = true;
            }
          }
        }
        // The -1 test keeps a block from dropping where nothing is known beneath it, and the range
        // test guards the lookup in blockDefs.
        if (below != -1 && below == ids.airDef && cur >= 0 && cur < nDefs && w->blockDefs[cur].useGravity) {
          cells.RemoveBlockAt(x, y, z);
          // The cell is already empty here, so the record keeps the block's id together with its
          // world position for RefreshMap to use.
          falls.push_back({eng::FloorToCell(o + eng::Vec3(x, y, z)), cur});
          changed = true;
        }
      }
  return changed;
}

eng::Routine Chunk::RefreshMap() {
  Busy busy(RoutinesRunning);
  std::vector<Fall> falls;
  if (RefreshCells(falls)) {
    eng::RoutineHandle h = StartRoutine(RegenerateChunk());
    // Waits until the mesh without the removed blocks is built before the falling ones are
    // inserted, so a block is not shown in both places.
    co_await eng::WaitRoutine(h);
  }
  for (const Fall& f : falls)
    if (World* w = World::currentWorld()) w->InsertGravityBlockAt(f.cell, f.block);
}
