// Generation and meshing of one default chunk, and the memory one chunk holds.
#include <benchmark/benchmark.h>

#include "platform/core/random.h"
#include "world/voxels/block_catalogue.h"
#include "world/voxels/chunk_mesh_data.h"
#include "world/voxels/terrain_gen.h"

namespace {

struct Fixture {
  WorldSettings s;  // the component's defaults
  BlockCatalogue cat = FallbackCatalogue();
  DefIndexes idx;
  WellKnownBlocks ids;
  Fixture() {
    BuildDefIndexes(cat.blockDefs, idx);
    ApplyWellKnown(idx, ids);
    eng::Random::Seed(42);
  }
  // Origins walk over a 8 x 8 square of chunks so every iteration samples fresh noise.
  eng::Vec3 Origin(int64_t i) const { return {float(16 * (i % 8 - 4)), 0.f, float(16 * ((i / 8) % 8 - 4))}; }
  MeshInputs Mesh() const {
    MeshInputs m;
    m.blockDefs = &cat.blockDefs;
    m.airDef = ids.airDef;
    m.materialCount = int32_t(cat.materials.size());
    return m;
  }
};

void BM_GenerateChunk(benchmark::State& st) {
  Fixture f;
  ChunkCells cells;
  int64_t i = 0;
  for (auto _ : st) {
    TerrainInputs in{&f.s, &f.ids, &f.idx, f.Origin(i++)};
    GenerateMapInternal(cells, in);
    GenerateTreesInternal(cells, in);
    benchmark::DoNotOptimize(cells.map.data());
  }
}
BENCHMARK(BM_GenerateChunk);

void BM_GenerateChunkScalar(benchmark::State& st) {
  Fixture f;
  ChunkCells cells;
  int64_t i = 0;
  for (auto _ : st) {
    TerrainInputs in{&f.s, &f.ids, &f.idx, f.Origin(i++)};
    GenerateMapScalar(cells, in);
    GenerateTreesInternal(cells, in);
    benchmark::DoNotOptimize(cells.map.data());
  }
}
BENCHMARK(BM_GenerateChunkScalar);

void BM_MeshChunk(benchmark::State& st) {
  Fixture f;
  ChunkCells cells;
  TerrainInputs in{&f.s, &f.ids, &f.idx, f.Origin(9)};
  GenerateMapInternal(cells, in);
  ChunkMeshData data;
  eng::Mesh mesh;
  MeshInputs mi = f.Mesh();
  size_t faces = 0;
  for (auto _ : st) {
    data.Reset();
    ChunkMesher m(cells, mi, data);
    m.GenerateMeshDataInternal();
    faces = data.FaceCount();
    MoveToMesh(data, mesh);  // as a chunk hands its lists over
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  st.counters["faces"] = double(faces);
}
BENCHMARK(BM_MeshChunk);

// The whole per-chunk pipeline: map, trees, mesh data and mesh.
void BM_GenerateAndMeshChunk(benchmark::State& st) {
  Fixture f;
  ChunkCells cells;
  ChunkMeshData data;
  eng::Mesh mesh;
  MeshInputs mi = f.Mesh();
  int64_t i = 0;
  for (auto _ : st) {
    TerrainInputs in{&f.s, &f.ids, &f.idx, f.Origin(i++)};
    GenerateMapInternal(cells, in);
    GenerateTreesInternal(cells, in);
    data.Reset();
    ChunkMesher m(cells, mi, data);
    m.GenerateMeshDataInternal();
    MoveToMesh(data, mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
}
BENCHMARK(BM_GenerateAndMeshChunk)->Repetitions(5)->ReportAggregatesOnly(true);
// The same pipeline over exactly the 64 chunks of the 8 x 8 square, for instruction counts that
// do not drift with machine load:
//   valgrind --tool=callgrind --toggle-collect="*BM_GenerateAndMeshChunk*"
//     bk_world_bench --benchmark_filter=BM_GenerateAndMeshChunk/iterations:64
// then divide the collected instructions by 64.
BENCHMARK(BM_GenerateAndMeshChunk)->Iterations(64);

// Bytes one generated, meshed chunk holds on the CPU side (cells, mesh lists, mesh), averaged
// over the 64 start-up chunks.
void BM_MemoryPerChunk(benchmark::State& st) {
  Fixture f;
  double cellsBytes = 0, listBytes = 0, meshBytes = 0;
  int n = 0;
  for (auto _ : st) {
    cellsBytes = listBytes = meshBytes = 0;
    for (n = 0; n < 64; ++n) {
      ChunkCells cells;
      TerrainInputs in{&f.s, &f.ids, &f.idx, f.Origin(n)};
      GenerateMapInternal(cells, in);
      GenerateTreesInternal(cells, in);
      ChunkMeshData data;
      MeshInputs mi = f.Mesh();
      ChunkMesher m(cells, mi, data);
      m.GenerateMeshDataInternal();
      eng::Mesh mesh;
      ApplyToMesh(data, mesh);
      cellsBytes += cells.MemoryBytes();
      listBytes += data.MemoryBytes();
      meshBytes += mesh.vertices.capacity() * sizeof(eng::Vec3) + mesh.normals.capacity() * sizeof(eng::Vec3) +
                   mesh.uv.capacity() * sizeof(eng::Vec2) + mesh.colors.capacity() * sizeof(eng::Color32);
      for (auto& sm : mesh.submeshes) meshBytes += sm.capacity() * sizeof(uint32_t);
    }
  }
  st.counters["cells_B"] = cellsBytes / n;
  st.counters["lists_B"] = listBytes / n;
  st.counters["mesh_B"] = meshBytes / n;
  st.counters["total_KiB"] = (cellsBytes + listBytes + meshBytes) / n / 1024.0;
}
BENCHMARK(BM_MemoryPerChunk)->Iterations(1);

}  // namespace
