// Chunk pipelines: components, generation, meshing, the refresh pass and cell edits.
#include "world/voxels/chunk.h"

#include <chrono>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "world/voxels/chunk_collider.h"
#include "world/voxels/terrain_gen.h"
#include "world/voxels/world.h"

namespace {
// Counts a running pipeline for as long as its routine frame lives, so a routine stopped while
// suspended (its chunk hidden or destroyed) still lowers the count.
struct Busy {
  // Held by reference, so the counter must outlive each routine that holds a Busy.
  int32_t& count;
  explicit Busy(int32_t& c) : count(c) { ++count; }
  ~Busy() { --count; }
  // A copy would lower the count twice for a single increment.
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

// The result points into the world, so it is built afresh for each call and not kept across a
// suspension.
TerrainInputs Inputs(World& w, eng::Vec3 origin) {
  return {&w, &w.blockIds(), &w.defIndexes(), origin};
}
}  // namespace

void Chunk::Start() {
  InitComponents();
  StartRoutine(GenerateChunk());
}

void Chunk::OnEnable() {
  // Before Start has run, Start launches the generation itself. The flag is cleared first so that
  // one request gives one pass.
  if (regenerateWhenShown && started()) {
    regenerateWhenShown = false;
    StartRoutine(GenerateChunk());
  }
}

// The chunk's own world wins over the current one. Both may be null, which is why callers test the
// result.
World* Chunk::world() const { return world_ ? world_ : World::currentWorld(); }

void Chunk::OnDisable() { hiddenAt_ = eng::Time::time(); }

void Chunk::DropRebuildable() {
  cells.Pack();
  startupNoise_.reset();
  meshData = ChunkMeshData{};
  // Swapping with an empty vector releases the storage, which clear() need not do.
  std::vector<eng::MaterialPtr>().swap(materials);
  if (t_meshCollider) t_meshCollider->SetTriangles(nullptr);
  // The collider's triangles are gone, so the recorded hashes must no longer name the old surface.
  pendingSurface_ = colliderShape_ = 0;
}

// Remeshes from the cells as they are, without generating terrain, so edits survive. The mesh data
// has to be filled before the last step moves it into the mesh.
void Chunk::RebuildMesh() {
  ResetChunkInternal();
  GenerateMeshDataInternal();
  GenerateChunkMeshInternal();
}

void Chunk::Restored() {
  if (World* w = world()) w->MarkLive(registryPosition_);
}

void Chunk::FindSceneParts() {
  if (!player)
    if (eng::GameObject* p = eng::FindWithTag("Player")) player = p;
}

void Chunk::AddOwnParts() {
  eng::GameObject* g = gameObject();
  // Reuses a collider already on the object, so repeated calls do not add a second one.
  if (!(t_meshCollider = g->GetComponent<eng::MeshCollider>())) t_meshCollider = g->AddComponent<eng::MeshCollider>();
}

eng::Vec3i Chunk::origin() const { return eng::FloorToCell(transform().position()); }

// A trimmed chunk is restored before the write, but only for a cell inside it, so an outside
// position does not bring it back. If the cell store reports false, nothing is noted or rebuilt.
// Callers making several edits can pass regenerate as false and rebuild once at the end. Inserting
// and removing follow the same steps.
void Chunk::SetBlockAt(int x, int y, int z, int32_t block, bool regenerate) {
  if (trimmed_ && IndexExists(x, y, z)) Restore();
  if (!cells.SetBlockAt(x, y, z, block)) return;
  NoteEdit(false);
  if (regenerate) Regenerate();
}

void Chunk::InsertBlockAt(int x, int y, int z, int32_t block, bool regenerate, int32_t matIndex) {
  if (trimmed_ && IndexExists(x, y, z)) Restore();
  if (!cells.InsertBlockAt(x, y, z, block, matIndex)) return;
  NoteEdit(false);
  if (regenerate) Regenerate();
}

void Chunk::RemoveBlockAt(int x, int y, int z, bool regenerate) {
  if (trimmed_ && IndexExists(x, y, z)) Restore();
  if (!cells.RemoveBlockAt(x, y, z)) return;
  NoteEdit(false);
  if (regenerate) Regenerate();
}

void Chunk::NoteEdit(bool byRule) {
  if (World* w = world()) w->NoteCellsChanged(*this, byRule);
}

// True only when the world has a keptCells hook and it returned true; the generation passes then
// do not report the chunk as newly generated.
bool Chunk::TakeKeptCells() {
  World* w = world();
  return w && w->keptCells && w->keptCells(*this);
}

// With a world, the request goes to it and it picks the moment; without one, the rebuild starts at
// once.
void Chunk::Regenerate() {
  if (World* w = world())
    w->RequestRebuild(this);
  else
    RegenerateNow();
}

void Chunk::RegenerateNow() {
  rebuildPending_ = false;
  if (gameObject()->activeInHierarchy()) {
    StartRoutine(RegenerateChunk());
    return;
  }
  // Hiding a chunk stops its routines, so an inactive one is remeshed directly within this call.
  RebuildMesh();
}

void Chunk::GenerateChunkSync() {
  InitComponents();
  ResetChunkInternal();
  // This chunk generates again on its first frame: keep the noise for that pass.
  if (World* w = world()) {
    startupNoise_ = std::make_unique<TerrainNoise>();
    ::GenerateMapInternal(cells, Inputs(*w, transform().position()), startupNoise_.get());
  }
  GenerateTreesInternal();
  // Kept cells replace these, or the world hears of new ones (a chunk hidden before its first
  // frame keeps them as they are).
  if (!TakeKeptCells())
    if (World* w = world(); w && w->chunkGenerated) w->chunkGenerated(*this);
  GenerateMeshDataInternal();
  GenerateChunkMeshInternal();
}

// There is no co_await in the body, so cells and mesh are finished in one run. Kept cells are
// taken after terrain and trees, which would otherwise overwrite them, and before meshing, so that
// the mesh shows them.
eng::Routine Chunk::GenerateChunk() {
  Busy busy(RoutinesRunning);
  const auto t0 = std::chrono::steady_clock::now();
  ResetChunkInternal();
  // The same noise as the start-up pass when nothing re-seeded it since: only the draws again.
  if (World* w = world()) ::GenerateMapInternal(cells, Inputs(*w, transform().position()), startupNoise_.get());
  // The noise serves one repeat pass only; later generations pass null.
  startupNoise_.reset();
  GenerateTreesInternal();
  // The chunk's cells are final now: kept ones replace them, or the world hears of new ones.
  if (!TakeKeptCells())
    if (World* w = world(); w && w->chunkGenerated) w->chunkGenerated(*this);
  GenerateMeshDataInternal();
  GenerateChunkMeshInternal();
  if (World* w = world())
    w->AddFrameWork(World::Work::Generate,
                    std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count());
  co_return;
}

eng::Routine Chunk::RegenerateChunk() {
  Busy busy(RoutinesRunning);
  // RefreshMap starts this routine without going through RegenerateNow, so the flag has to be
  // cleared here too.
  rebuildPending_ = false;
  RebuildMesh();
  co_return;
}

eng::Routine Chunk::ResetChunk() {
  ResetChunkInternal();
  co_return;
}

// Clears only what meshing produces; the cells stay.
void Chunk::ResetChunkInternal() {
  materials.clear();
  meshData.Reset();
}

// The leading :: selects the free function; without it the name would resolve to this member.
void Chunk::GenerateMapInternal() {
  World* w = world();
  if (!w) return;
  ::GenerateMapInternal(cells, Inputs(*w, transform().position()));
}

void Chunk::GenerateTreesInternal() {
  World* w = world();
  if (!w) return;
  ::GenerateTreesInternal(cells, Inputs(*w, transform().position()));
}

void Chunk::GenerateMeshDataInternal() {
  World* w = world();
  if (!w) return;
  MeshInputs in;
  in.blockDefs = &w->blockDefs;
  in.airDef = w->blockIds().airDef;
  in.materialCount = static_cast<int32_t>(w->materials.size());
  in.materialIdentity = &w->MaterialIdentity();
  in.c_dark = c_dark;
  ChunkMesher mesher(cells, in, meshData);
  mesher.GenerateMeshDataInternal();
  // One warning per meshing pass carries the count, instead of one per cell.
  if (mesher.skippedBlocks() > 0)
    eng::Log::Warning("Chunk at " + std::to_string(origin().x) + "," + std::to_string(origin().z) + ": " +
                      std::to_string(mesher.skippedBlocks()) + " cells hold blocks the catalogue cannot draw");
}

void Chunk::GenerateChunkMeshInternal() {
  World* w = world();
  if (!t_mesh) InitComponents();
  MoveToMesh(meshData, *t_mesh);
  materials.clear();
  // Runs after MoveToMesh, which must therefore leave meshData.materials in place. An index
  // outside the world's list becomes a null entry rather than being dropped, so later materials
  // keep their positions: 0, 7, 1 with three materials gives the first, null, the second.
  if (w)
    for (int32_t m : meshData.materials)
      materials.push_back(m >= 0 && m < static_cast<int32_t>(w->materials.size()) ? w->materials[m] : nullptr);
  t_meshRenderer->sharedMaterials = materials;
  // Whether the collider changes follows from the faces just meshed; the world decides when it
  // is built (from the mesh as it is then).
  const uint64_t surface = ChunkSurfaceHash(t_mesh->vertices);
  if (w) {
    w->ColliderShapeChanged(this, surface);
  } else {
    pendingSurface_ = surface;
    BuildCollider();
  }
}

// Records the hash of the surface being built, then makes the triangles from the mesh as it is
// now; without a mesh the collider is emptied.
void Chunk::BuildCollider() {
  colliderPending_ = false;
  if (!t_meshCollider) return;
  colliderShape_ = pendingSurface_;
  t_meshCollider->SetTriangles(t_mesh ? BuildChunkCollider(t_mesh->vertices, cells.size).triangles : nullptr);
}

// Spreads generation over frames, one x slice each, so a chunk 16 cells wide takes 16 turns. The
// world is looked up again after each wait because it may have gone in the meantime.
eng::Routine Chunk::GenerateMap() {
  World* w = world();
  if (!w) co_return;
  Busy busy(RoutinesRunning);
  cells.Allocate(w->chunkSize);
  for (int x = 0; x < cells.size.x; ++x) {
    if (!(w = world())) co_return;
    GenerateMapSlice(cells, Inputs(*w, transform().position()), x);
    co_await eng::NextFrame();
  }
}

eng::Routine Chunk::GenerateTrees() {
  World* w = world();
  if (!w) co_return;
  Busy busy(RoutinesRunning);
  const int bark = w->FindBlockDefByName("OakBark"), leaves = w->FindBlockDefByName("OakLeaves");
  // Both names must exist, since the slices receive their indexes directly.
  if (bark < 0 || leaves < 0) co_return;
  for (int x = cells.size.x - 1; x >= 0; --x) {
    if (!(w = world())) co_return;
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

// One pass of the grass and gravity rules, changing cells in place. Going down in y means only the
// lowest block of a stack falls per pass: with sand at 5 and 4 over air at 3, the block at 5 still
// sees sand below it, then the one at 4 is removed. Fallen blocks are appended to falls for the
// caller to spawn.
bool Chunk::RefreshCells(std::vector<Fall>& falls) {
  World* w = world();
  if (!w || !cells.HasMap()) return false;
  const WellKnownBlocks& ids = w->blockIds();
  const int32_t nDefs = static_cast<int32_t>(w->blockDefs.size());
  const int32_t grass = ids.dirtWithGrassDef, dirt = ids.dirtDef, air = ids.airDef;
  // What each catalogue index can do here: grass and dirt can turn, gravity blocks can fall.
  // Everything else is skipped after one table read.
  enum : uint8_t { kGrass = 1, kDirt = 2, kFalls = 4 };
  auto kindOf = [&](int32_t b) {
    return uint8_t((b == grass ? kGrass : 0) | (b == dirt ? kDirt : 0));
  };
  std::vector<uint8_t> kinds(size_t(std::max(nDefs, 0)));
  for (int32_t b = 0; b < nDefs; ++b) kinds[size_t(b)] = uint8_t(kindOf(b) | (w->blockDefs[b].useGravity ? kFalls : 0));
  const eng::Vec3 o = transform().position();
  bool changed = false;
  const eng::Vec3i size = cells.size;
  int32_t* map = cells.map.data();
  // Index steps for one cell in y and in x; one in z is 1. A size of 16 x 64 x 16 gives 16 and
  // 1024.
  const int sy = size.z, sx = size.y * size.z;
  for (int x = size.x - 1; x >= 0; --x)
    for (int y = size.y - 1; y >= 0; --y)
      for (int z = size.z - 1; z >= 0; --z) {
        const int i = cells.GetFlattenedIndex(x, y, z);
        const int32_t cur = map[i];
        // As unsigned, -1 becomes 4294967295, so one comparison rejects both negative and too
        // large indexes before the table is read.
        const uint8_t kind = uint32_t(cur) < uint32_t(nDefs) ? kinds[size_t(cur)] : kindOf(cur);
        if (!kind) continue;
        // Neighbours are read only when a rule needs them; -1 outside the chunk.
        const int32_t above = y + 1 < size.y ? map[i + sy] : -1;
        const int32_t below = y > 0 ? map[i - sy] : -1;
        if (above != -1) {
          if (above == air && cur == dirt) {
            const auto at = [&](bool inside, int j) { return inside ? map[j] : -1; };
            const bool grassBeside = at(x > 0, i - sx) == grass || at(x + 1 < size.x, i + sx) == grass ||
                                     below == grass || at(z + 1 < size.z, i + 1) == grass || at(z > 0, i - 1) == grass;
            // The draw happens only when grass touches the cell, and a single value succeeds, such
            // as 50 for a setting of 100; a larger setting makes growth rarer.
            if (grassBeside && eng::Random::Range(0, w->grassGrowProb) == w->grassGrowProb / 2) {
              map[i] = grass;
              changed = true;
            }
          } else if (above != air && cur == grass) {
            // Whatever is above counts unless it is air, so a see-through block can also turn
            // grass to dirt.
            if (eng::Random::Range(0, w->grassDeathProb) == w->grassDeathProb / 2) {
              map[i] = dirt;
              changed = true;
            }
          }
        }
        if (below != -1 && below == air && (kind & kFalls)) {
          // The scan goes on using the raw map pointer, so this call must not reallocate the
          // cells.
          cells.RemoveBlockAt(x, y, z);
          // From chunk to world position: with the chunk at (16, 0, 32), cell (3, 10, 5) becomes
          // (19, 10, 37).
          falls.push_back({eng::FloorToCell(o + eng::Vec3(x, y, z)), cur});
          changed = true;
        }
      }
  if (!falls.empty()) NoteEdit(false);  // blocks left this chunk: it is no longer as generated
  else if (changed) NoteEdit(true);
  return changed;
}

eng::Routine Chunk::RefreshMap() {
  Busy busy(RoutinesRunning);
  // Far chunks scan when the frame has room (see World::frameBudgetMs).
  if (World* w = world(); w && !w->RebuildNow(this))
    co_await eng::WaitUntil([this] {
      World* cw = world();
      return !cw || cw->RebuildNow(this);
    });
  // Lives in the routine's frame, so the list survives the waits below.
  std::vector<Fall> falls;
  const auto s0 = std::chrono::steady_clock::now();
  const bool changed = RefreshCells(falls);
  if (World* w = world())
    w->AddFrameWork(World::Work::Scan,
                    std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - s0).count());
  if (changed) {
    // Far chunks take their turn within the world's per-frame rebuild budget.
    if (World* w = world(); w && !w->RebuildNow(this))
      co_await eng::WaitUntil([this] {
        World* cw = world();
        return !cw || cw->RebuildNow(this);
      });
    // Taken after the wait for a turn, so that idle time is not booked as rebuild work.
    const auto t0 = std::chrono::steady_clock::now();
    eng::RoutineHandle h = StartRoutine(RegenerateChunk());
    co_await eng::WaitRoutine(h);
    if (World* w = world())
      w->AddFrameWork(World::Work::Rebuild,
                      std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // Spawned after the rebuild has finished, when the chunk's mesh no longer shows these blocks in
  // their old cells.
  for (const Fall& f : falls)
    if (World* w = world()) w->InsertGravityBlockAt(f.cell, f.block);
}
