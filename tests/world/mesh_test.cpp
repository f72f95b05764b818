// Chunk meshing: face counts, corner positions and winding, texture coordinates, sub-meshes.
#include <gtest/gtest.h>

#include "tests/world/world_fixtures.h"

namespace {

using worldtest::EmptyChunk;
using worldtest::MeshOf;

const auto kDefs = worldtest::TinyCatalogue();  // 1 Stone, 2 Glass, 3 Leaves, 4 Brick

TEST(ChunkMesh, FaceCountsOfSmallShapes) {
  struct Case {
    const char* what;
    std::vector<std::pair<eng::Vec3i, int>> blocks;
    size_t faces;
  } cases[] = {
      {"single", {{{5, 5, 5}, 1}}, 6},
      {"opaque pair", {{{5, 5, 5}, 1}, {{6, 5, 5}, 1}}, 10},
      {"transparent pair", {{{5, 5, 5}, 2}, {{5, 6, 5}, 2}}, 10},
      {"opaque beside transparent", {{{5, 5, 5}, 1}, {{5, 5, 6}, 2}}, 11},
      {"two transparent kinds", {{{5, 5, 5}, 2}, {{5, 5, 6}, 3}}, 12},
      {"corner cell", {{{0, 0, 0}, 1}}, 6},
  };
  for (const Case& c : cases) {
    ChunkCells cells = EmptyChunk();
    for (auto& [p, b] : c.blocks) cells.SetBlockAt(p.x, p.y, p.z, b);
    auto m = MeshOf(cells, kDefs);
    EXPECT_EQ(m.data.FaceCount(), c.faces) << c.what;
    EXPECT_EQ(m.data.verts.size(), 4 * c.faces) << c.what;
    EXPECT_EQ(m.data.uv.size(), 4 * c.faces) << c.what;
    EXPECT_EQ(m.data.colors.size(), 4 * c.faces) << c.what;
    size_t idx = 0;
    for (auto& t : m.data.tris) idx += t.size();
    EXPECT_EQ(idx, 6 * c.faces) << c.what;
  }
}

TEST(ChunkMesh, BoundaryFacesAreAlwaysDrawn) {
  // A full chunk shows only its six outer sides; the cell (0,0,0) shows bottom, -x and -z.
  ChunkCells full = EmptyChunk();
  std::fill(full.map.begin(), full.map.end(), 1);
  EXPECT_EQ(MeshOf(full, kDefs).data.FaceCount(), 6u * 16 * 16);
  ChunkCells one = EmptyChunk();
  one.SetBlockAt(0, 0, 0, 1);
  one.SetBlockAt(1, 0, 0, 1);
  one.SetBlockAt(0, 1, 0, 1);
  one.SetBlockAt(0, 0, 1, 1);
  auto m = MeshOf(one, kDefs);
  // The first block drawn is (0,0,0): its faces are the first quads, bottom, -x, -z in face order.
  // Its uv tiles tell the faces apart (Stone uses tile = face number).
  std::vector<float> firstU;
  for (size_t f = 0; f < 3; ++f) firstU.push_back(m.data.uv[4 * f].x);
  EXPECT_EQ(firstU, (std::vector<float>{0.f, 0.75f, 2.25f}));  // tiles 0, 3, 5
}

TEST(ChunkMesh, CornersLieOnTheCellAndFaceOutwards) {
  ChunkCells cells = EmptyChunk();
  cells.SetBlockAt(2, 3, 4, 1);
  auto m = MeshOf(cells, kDefs);
  ASSERT_EQ(m.data.FaceCount(), 6u);
  const eng::Vec3 centre(2.5f, 3.5f, 4.5f);
  for (int f = 0; f < 6; ++f) {
    const eng::Vec3* p = &m.data.verts[4 * f];
    eng::Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    EXPECT_EQ(n, eng::Vec3(kFaces[f].neighbour)) << "face " << f;
    EXPECT_EQ(p[3], p[0] + (p[1] - p[0]) + (p[2] - p[0]));
    eng::Vec3 mid = (p[0] + p[3]) * 0.5f;
    EXPECT_EQ(mid - centre, eng::Vec3(kFaces[f].neighbour) * 0.5f) << "face " << f;
  }
  // Top face (face 1) of the block in (2, 3, 4).
  const eng::Vec3* top = &m.data.verts[4];
  EXPECT_EQ(top[0], eng::Vec3(2, 4, 5));
  EXPECT_EQ(top[1], eng::Vec3(3, 4, 5));
  EXPECT_EQ(top[2], eng::Vec3(2, 4, 4));
  EXPECT_EQ(top[3], eng::Vec3(3, 4, 4));
  EXPECT_EQ(std::vector<int32_t>(m.data.tris[0].begin(), m.data.tris[0].begin() + 6),
            (std::vector<int32_t>{0, 1, 2, 3, 2, 1}));
  EXPECT_EQ(m.data.colors[0], (eng::Color32{13, 13, 13, 255}));
  EXPECT_EQ(ToColor32({2.f, -1.f, 0.5f, 1.f}), (eng::Color32{255, 0, 128, 255}));  // 127.5 -> 128
}

TEST(ChunkMesh, TextureCoordinatesOfTiles) {
  struct {
    int tile;
    float u0, w0;
  } cases[] = {{0, 0.f, 0.f}, {5, 2.25f, 0.25f}, {15, 6.75f, 0.75f}, {6, 2.5f, 0.25f}};
  for (auto& c : cases) {
    std::vector<BlockDef> defs = kDefs;
    defs[1].tiles.assign(6, c.tile);
    ChunkCells cells = EmptyChunk();
    cells.SetBlockAt(3, 3, 3, 1);
    auto m = MeshOf(cells, defs);
    const eng::Vec2* uv = &m.data.uv[0];
    EXPECT_EQ(uv[0], eng::Vec2(c.u0, c.w0)) << c.tile;
    EXPECT_EQ(uv[1], eng::Vec2(c.u0 + 0.25f, c.w0));
    EXPECT_EQ(uv[2], eng::Vec2(c.u0, c.w0 + 0.25f));
    EXPECT_EQ(uv[3], eng::Vec2(c.u0 + 0.25f, c.w0 + 0.25f));
    // The whole part of u is dropped by the repeating atlas: column t mod 4.
    EXPECT_FLOAT_EQ(uv[0].x - std::floor(uv[0].x), 0.25f * (c.tile % 4));
  }
}

TEST(ChunkMesh, SubMeshPerMaterialInFirstUseOrder) {
  ChunkCells cells = EmptyChunk();
  cells.SetBlockAt(0, 0, 0, 4);  // material 1 met first
  cells.SetBlockAt(5, 0, 0, 1);  // material 0
  cells.SetBlockAt(9, 0, 0, 3);  // material 1 again
  auto m = MeshOf(cells, kDefs);
  EXPECT_EQ(m.data.materials, (std::vector<int32_t>{1, 0}));
  ASSERT_EQ(m.data.tris.size(), 2u);
  EXPECT_EQ(m.data.tris[0].size(), 2 * 36u);
  EXPECT_EQ(m.data.tris[1].size(), 36u);

  // A material override on a cell moves that block into the override's sub-mesh.
  cells.materialOverrides[cells.GetFlattenedIndex(5, 0, 0)] = 1;
  auto o = MeshOf(cells, kDefs);
  EXPECT_EQ(o.data.materials, (std::vector<int32_t>{1}));

  // A material whose only block is buried gets an empty sub-mesh of its own, so the renderer's
  // material i still draws sub-mesh i. Stone draws with material 2, the buried brick with 1.
  std::vector<BlockDef> defs = kDefs;
  defs[1].materialIndex = 2;
  ChunkCells c2 = EmptyChunk();
  c2.SetBlockAt(1, 1, 1, 4);
  for (auto d : {eng::Vec3i{0, 1, 1}, eng::Vec3i{2, 1, 1}, eng::Vec3i{1, 0, 1}, eng::Vec3i{1, 2, 1},
                 eng::Vec3i{1, 1, 0}, eng::Vec3i{1, 1, 2}})
    c2.SetBlockAt(d.x, d.y, d.z, 1);
  // Walk order meets stone (0,1,1) first, then the brick at (1,1,1), which draws no face.
  auto e = MeshOf(c2, defs, 3);
  // Walk order: (0,1,1) stone first (material 2), then (1,0,1) stone, then (1,1,0), then the
  // enclosed brick at (1,1,1) (material 1, no face).
  EXPECT_EQ(e.data.materials, (std::vector<int32_t>{2, 1}));
  eng::Mesh mesh;
  ApplyToMesh(e.data, mesh);
  ASSERT_EQ(mesh.submeshes.size(), 2u);
  EXPECT_EQ(mesh.submeshes[0].size(), 6u * 6 * 5);
  EXPECT_TRUE(mesh.submeshes[1].empty());
}

TEST(ChunkMesh, EmptyAndUndrawableChunks) {
  ChunkCells empty = EmptyChunk();
  auto m = MeshOf(empty, kDefs);
  eng::Mesh mesh;
  ApplyToMesh(m.data, mesh);
  EXPECT_TRUE(mesh.submeshes.empty());
  EXPECT_TRUE(mesh.vertices.empty());

  // Values the catalogue cannot draw are skipped, not read out of range.
  ChunkCells bad = EmptyChunk();
  bad.SetBlockAt(1, 1, 1, 77);
  bad.SetBlockAt(3, 3, 3, -1);
  bad.SetBlockAt(5, 5, 5, 1);
  bad.materialOverrides[bad.GetFlattenedIndex(5, 5, 5)] = 9;  // outside the material table
  bad.SetBlockAt(7, 7, 7, 1);
  auto b = MeshOf(bad, kDefs);
  EXPECT_EQ(b.skipped, 3);
  EXPECT_EQ(b.data.FaceCount(), 6u);

  // Normals of the hand-over are the faces' outward directions.
  ChunkCells one = EmptyChunk();
  one.SetBlockAt(4, 4, 4, 1);
  auto o = MeshOf(one, kDefs);
  ApplyToMesh(o.data, mesh);
  for (int f = 0; f < 6; ++f) EXPECT_EQ(mesh.normals[4 * f], eng::Vec3(kFaces[f].neighbour));
  EXPECT_EQ(mesh.bounds.min, eng::Vec3(4, 4, 4));
  EXPECT_EQ(mesh.bounds.max, eng::Vec3(5, 5, 5));
}

}  // namespace

namespace {
// The whole-chunk pass equals drawing every non-air cell one by one, on chunks with every kind
// of neighbour (random fill over the tiny catalogue, overrides and values it cannot draw), with
// rows of fewer, exactly and more z cells than one row mask holds.
TEST(ChunkMesh, ChunkPassMatchesDrawingEachBlock) {
  std::vector<BlockDef> defs = worldtest::TinyCatalogue();
  const struct {
    eng::Vec3i size;
    bool overrides;
  } cases[] = {{{7, 9, 6}, true}, {{7, 9, 6}, false}, {{3, 5, 64}, true}, {{3, 4, 70}, true}};
  for (const auto& k : cases) {
    ChunkCells cells = EmptyChunk(k.size);
    uint32_t h = 12345;
    for (auto& v : cells.map) {
      h = h * 1103515245u + 12345u;
      int r = (h >> 16) % 12;
      // Air, blocks 1..4 and 0, an unknown value and an unassigned one.
      v = r < 5 ? 0 : (r < 11 ? r - 6 + 1 : ((h >> 24) & 1 ? 99 : -1));
      if (v > 4 && v != 99) v = 1;
    }
    if (k.overrides) {
      cells.materialOverrides[cells.GetFlattenedIndex(1, 3, 3)] = 1;
      cells.materialOverrides[cells.GetFlattenedIndex(0, 2, 5)] = 0;
      cells.materialOverrides[cells.GetFlattenedIndex(2, 1, 1)] = 7;  // outside the table
    }
    MeshInputs in;
    in.blockDefs = &defs;
    in.materialCount = 2;
    ChunkMeshData whole, single;
    ChunkMesher a(cells, in, whole);
    a.GenerateMeshDataInternal();
    ChunkMesher b(cells, in, single);
    for (int x = 0; x < k.size.x; ++x)
      for (int y = 0; y < k.size.y; ++y)
        for (int z = 0; z < k.size.z; ++z)
          if (cells.GetBlockAt(x, y, z) != 0) b.DrawBlock(x, y, z, cells.GetBlockAt(x, y, z));
    SCOPED_TRACE(k.size.z);
    EXPECT_GT(whole.FaceCount(), 50u);
    EXPECT_EQ(whole.verts, single.verts);
    EXPECT_EQ(whole.uv, single.uv);
    EXPECT_EQ(whole.tris, single.tris);
    EXPECT_EQ(whole.materials, single.materials);
    EXPECT_EQ(a.skippedBlocks(), b.skippedBlocks());
    // Normals written by the pass equal those the hand-over computes from the corners.
    eng::Mesh ma, mb;
    ApplyToMesh(whole, ma);
    ApplyToMesh(single, mb);
    EXPECT_EQ(ma.normals, mb.normals);
    eng::Vec3 lo = whole.verts[0], hi = whole.verts[0];
    for (const eng::Vec3& v : whole.verts) lo = glm::min(lo, v), hi = glm::max(hi, v);
    EXPECT_EQ(ma.bounds.min, lo);
    EXPECT_EQ(ma.bounds.max, hi);
    EXPECT_EQ(mb.bounds.min, lo);
    EXPECT_EQ(mb.bounds.max, hi);
    // A rebuild after Reset gives the same data again.
    whole.Reset();
    ChunkMesher c(cells, in, whole);
    c.GenerateMeshDataInternal();
    EXPECT_EQ(whole.verts, single.verts);
    EXPECT_EQ(whole.tris, single.tris);
  }
}
}  // namespace
