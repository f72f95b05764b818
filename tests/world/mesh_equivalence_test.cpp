// The chunk pass and its hand-over give exactly the mesh of the plain form: DrawBlock on every
// cell that is not air, in walk order, then a copying hand-over that works everything out from
// the vertices. Checked on block soups, generated terrain, empty and full chunks and every shape
// of chunk the settings allow, with one mesh data and one mesh reused from chunk to chunk as a
// chunk reuses its own across rebuilds.
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "tests/world/world_fixtures.h"
#include "world/voxels/terrain_gen.h"

namespace {

struct Catalogue {
  std::vector<BlockDef> defs;
  int32_t materials = 0;
  int32_t air = 0;
};

eng::Mesh Reference(const ChunkCells& cells, const MeshInputs& in, int& skipped,
                    std::vector<int32_t>& materials) {
  ChunkMeshData data;
  ChunkMesher m(cells, in, data);
  for (int x = 0; x < cells.size.x; ++x)
    for (int y = 0; y < cells.size.y; ++y)
      for (int z = 0; z < cells.size.z; ++z)
        if (cells.GetBlockAt(x, y, z) != in.airDef) m.DrawBlock(x, y, z, cells.GetBlockAt(x, y, z));
  skipped = m.skippedBlocks();
  materials = data.materials;
  eng::Mesh mesh;
  ApplyToMesh(data, mesh);
  return mesh;
}

void ExpectSameMesh(const eng::Mesh& got, const eng::Mesh& want, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(got.vertices, want.vertices);
  // Floats compared as values: the reference's cross products may give -0 where the pass
  // writes 0.
  EXPECT_EQ(got.normals, want.normals);
  EXPECT_EQ(got.uv, want.uv);
  EXPECT_EQ(got.colors, want.colors);
  EXPECT_EQ(got.submeshes, want.submeshes);
  EXPECT_EQ(got.bounds.min, want.bounds.min);
  EXPECT_EQ(got.bounds.max, want.bounds.max);
}

// Meshes `cells` the way the game does (one data and one mesh reused across chunks) and the
// plain way, and compares.
struct Checker {
  ChunkMeshData kept;
  eng::Mesh keptMesh;
  size_t faces = 0;
  int cases = 0;

  void Check(const ChunkCells& cells, const Catalogue& cat, const std::vector<int32_t>* identity,
             const std::string& what) {
    MeshInputs in;
    in.blockDefs = &cat.defs;
    in.airDef = cat.air;
    in.materialCount = cat.materials;
    in.materialIdentity = identity;
    int refSkipped = 0;
    std::vector<int32_t> refMaterials;
    const eng::Mesh want = Reference(cells, in, refSkipped, refMaterials);

    kept.Reset();
    ChunkMesher pass(cells, in, kept);
    pass.GenerateMeshDataInternal();
    EXPECT_EQ(kept.materials, refMaterials) << what;
    EXPECT_EQ(pass.skippedBlocks(), refSkipped) << what;
    eng::Mesh copied;
    ApplyToMesh(kept, copied);
    ExpectSameMesh(copied, want, what + " (copied)");
    const uint64_t version = keptMesh.version;
    MoveToMesh(kept, keptMesh);
    ExpectSameMesh(keptMesh, want, what + " (handed over)");
    EXPECT_GT(keptMesh.version, version);
    EXPECT_TRUE(kept.verts.empty() && kept.tris.empty()) << what;
    faces += want.vertices.size() / 4;
    ++cases;
  }
};

Catalogue Game() {
  const BlockCatalogue& c = FallbackCatalogue();
  return {c.blockDefs, static_cast<int32_t>(c.materials.size()), 0};
}

// Random cells: air with the given odds, else any catalogue entry, now and then a value the
// catalogue does not hold or an unassigned cell.
void FillSoup(ChunkCells& cells, int airPercent, int kinds, uint32_t seed) {
  uint32_t h = seed;
  for (auto& v : cells.map) {
    h = h * 1103515245u + 12345u;
    const int r = (h >> 16) % 100;
    const int q = (h >> 8) % 64;
    v = r < airPercent ? 0 : (q < 60 ? 1 + q % (kinds - 1) : (q < 62 ? kinds + q : -1));
  }
}

TEST(ChunkMeshEquivalence, SoupsOfEveryKindInEveryShapeOfChunk) {
  Checker check;
  const Catalogue tiny{worldtest::TinyCatalogue(), 2, 0};
  const Catalogue game = Game();
  std::vector<int32_t> shareFirstTwo(game.materials);
  for (int32_t i = 0; i < game.materials; ++i) shareFirstTwo[i] = i == 1 ? 0 : i;
  // x, y, z extents: the default, the settings' smallest and largest, rows of z not a multiple of
  // four or eight, and one taller along z than a row mask holds.
  const eng::Vec3i sizes[] = {{16, 16, 16}, {4, 4, 4}, {64, 8, 64}, {5, 40, 13}, {3, 256, 6},
                              {7, 9, 33}, {2, 3, 70}};
  uint32_t seed = 1;
  for (const eng::Vec3i& size : sizes)
    for (int air : {95, 60, 20, 0})
      for (const Catalogue* cat : {&tiny, &game}) {
        ChunkCells cells = worldtest::EmptyChunk(size);
        FillSoup(cells, air, static_cast<int>(cat->defs.size()), seed++);
        const std::string what = std::to_string(size.x) + "x" + std::to_string(size.y) + "x" +
                                 std::to_string(size.z) + " air " + std::to_string(air) + "%";
        check.Check(cells, *cat, cat == &game && air == 60 ? &shareFirstTwo : nullptr, what);
        // Overrides: valid ones, one outside the material table, one on an empty cell.
        const int n = static_cast<int>(cells.map.size());
        for (int i = seed % 7; i < n; i += 13) cells.materialOverrides[i] = (i / 13) % (cat->materials + 1);
        check.Check(cells, *cat, nullptr, what + " with overrides");
      }
  EXPECT_GT(check.faces, 100000u);
}

TEST(ChunkMeshEquivalence, GeneratedTerrainEmptyAndFullChunks) {
  Checker check;
  const Catalogue game = Game();
  DefIndexes idx;
  BuildDefIndexes(game.defs, idx);
  WellKnownBlocks ids;
  ApplyWellKnown(idx, ids);
  for (int k = 0; k < 24; ++k) {
    WorldSettings s;
    if (k % 6 == 5) s.chunkSize = {8 + 8 * (k % 3), 32 + 48 * (k % 4), 4 + (k * 11) % 61};
    eng::Random::Seed(500 + k);
    ChunkCells cells;
    const eng::Vec3 origin{float(s.chunkSize.x * (k % 5 - 2)), 0.f, float(s.chunkSize.z * (k / 5 - 2))};
    TerrainInputs in{&s, &ids, &idx, origin};
    GenerateMapInternal(cells, in);
    GenerateTreesInternal(cells, in);
    check.Check(cells, game, nullptr, "terrain " + std::to_string(k));
    // A player's edits: a dug hole, a placed block with a chosen material.
    cells.RemoveBlockAt(3, 10, 3);
    cells.InsertBlockAt(3, 10, 3, ids.stoneDef, 1);
    check.Check(cells, game, nullptr, "edited terrain " + std::to_string(k));
  }
  for (int32_t fill : {0, 1, 7, 9, -1}) {
    ChunkCells cells = worldtest::EmptyChunk();
    std::fill(cells.map.begin(), cells.map.end(), fill);
    check.Check(cells, game, nullptr, "filled with " + std::to_string(fill));
  }
  EXPECT_EQ(check.cases, 53);
}

}  // namespace
