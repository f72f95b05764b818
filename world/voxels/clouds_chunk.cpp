// Cloud chunk pipelines.
#include "world/voxels/clouds_chunk.h"

#include "world/voxels/world.h"

namespace {
// Counts a routine as running for as long as its frame lives, so every co_return lowers the
// counter again, as does destroying a suspended routine.
struct Busy {
  int32_t& count;
  explicit Busy(int32_t& c) : count(c) { ++count; }
  ~Busy() { --count; }
};
// The result borrows pointers into the world, so it is built afresh for each use and not kept
// across frames.
CloudInputs Inputs(World& w, eng::Vec3 origin) { return {&w, &w.blockIds(), &w.blockDefs, origin}; }
}  // namespace

World* CloudsChunk::world() const { return world_ ? world_ : World::currentWorld(); }

void CloudsChunk::Start() {
  InitComponents();
  StartRoutine(GenerateChunk());
}

void CloudsChunk::DropRebuildable() {
  cells.Pack();
  // Assigning a fresh object releases the buffers, whereas Reset only empties them.
  meshData = CloudMeshData{};
}

void CloudsChunk::RebuildMesh() {
  ResetChunkInternal();
  GenerateMeshDataInternal();
  GenerateChunkMeshInternal();
}

// Compares just the inputs that shape the map. A new setting read by the map generation must be
// added here, or a stale map would be reused.
bool CloudsChunk::MapKey::Same(const MapKey& o) const {
  const WorldSettings& a = settings;
  const WorldSettings& b = o.settings;
  return origin == o.origin && airDef == o.airDef && a.chunkSize == b.chunkSize && a.noiseScale == b.noiseScale &&
         a.noiseOffset == b.noiseOffset && a.fractalLevel == b.fractalLevel && a.cloudsCoverage == b.cloudsCoverage &&
         a.usePositionAsOffset == b.usePositionAsOffset;
}

CloudsChunk::MapKey CloudsChunk::KeyNow() const {
  MapKey k;
  if (World* w = world()) {
    // Copies the settings, so a later change in the world shows up as a difference.
    k.settings = *w;
    k.airDef = w->blockIds().airDef;
  }
  k.origin = transform().position();
  return k;
}

void CloudsChunk::GenerateChunkSync() {
  InitComponents();
  ResetChunkInternal();
  GenerateMapInternal();
  // Without a world no map was generated, so there is nothing for GenerateChunk to reuse.
  startupMap_ = world() != nullptr;
  startupKey_ = KeyNow();
  GenerateMeshDataInternal();
  GenerateChunkMeshInternal();
}

eng::Routine CloudsChunk::GenerateChunk() {
  Busy busy(RoutinesRunning);
  ResetChunkInternal();
  // Skips the noise when the start-up map still fits. HasMap is false for a packed map, so that
  // one is generated again.
  if (!(startupMap_ && cells.HasMap() && startupKey_.Same(KeyNow()))) GenerateMapInternal();
  // The start-up map is reused at most once; later runs generate a new one.
  startupMap_ = false;
  GenerateMeshDataInternal();
  GenerateChunkMeshInternal();
  co_return;
}

void CloudsChunk::GenerateMapInternal() {
  if (World* w = world()) GenerateCloudMap(cells, Inputs(*w, transform().position()));
}

void CloudsChunk::GenerateMeshDataInternal() {
  if (World* w = world()) GenerateCloudMeshData(cells, Inputs(*w, transform().position()), meshData);
}

void CloudsChunk::GenerateChunkMeshInternal() {
  // Covers calls made before Start has set up the components.
  if (!t_mesh) InitComponents();
  ApplyCloudMesh(meshData, *t_mesh);
  World* w = world();
  t_meshRenderer->sharedMaterials = {w ? w->cloudsMaterial : nullptr};
}

eng::Routine CloudsChunk::GenerateMap() {
  World* w = world();
  if (!w) co_return;
  Busy busy(RoutinesRunning);
  cells.Allocate({w->chunkSize.x, w->chunkSize.z});
  for (int x = 0; x < cells.size.x; ++x) {
    // The world may change or go while the routine is suspended, so it is looked up for each row.
    // If it is gone, the remaining rows stay at -1.
    if (!(w = world())) co_return;
    GenerateCloudMapRow(cells, Inputs(*w, transform().position()), x);
    co_await eng::NextFrame();
  }
}

eng::Routine CloudsChunk::ResetChunk() {
  ResetChunkInternal();
  co_return;
}

eng::Routine CloudsChunk::GenerateMeshData() {
  GenerateMeshDataInternal();
  co_return;
}

eng::Routine CloudsChunk::GenerateChunkMesh() {
  GenerateChunkMeshInternal();
  co_return;
}
