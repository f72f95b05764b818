// Chunk blobs: every kind of chunk comes back exactly, and a damaged blob is refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/voxels/chunk_cells.h"
#include "world/store/chunk_blob.h"

namespace {

using worldstore::DecodeChunkBlob;
using worldstore::EncodeChunkBlob;

const eng::Vec3i kSize{16, 16, 16};

struct Case {
  const char* name;
  std::vector<int32_t> cells;
  std::unordered_map<int32_t, int32_t> overrides;  // cell -> position in materials
  std::vector<std::string> materials;
};

std::vector<int32_t> Layered() {  // terrain-like: rock, soil, grass, air, a dug hole, a placed block
  std::vector<int32_t> c(4096);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y)
      for (int z = 0; z < 16; ++z) c[z + 16 * (y + 16 * x)] = y < 5 ? 3 : y < 8 ? 2 : y == 8 ? 1 : 0;
  c[5 + 16 * (7 + 16 * 3)] = 0;
  c[9 + 16 * (9 + 16 * 12)] = 14;
  return c;
}

std::vector<int32_t> ManyKinds() {  // more kinds than a palette holds: stored plain
  std::vector<int32_t> c(4096);
  for (size_t i = 0; i < c.size(); ++i) c[i] = int32_t(i % 300) - 1;
  return c;
}

TEST(ChunkBlob, EveryKindOfChunkComesBackCellForCell) {
  const Case cases[] = {
      {"layered with edits and overrides", Layered(), {{5 + 16 * (7 + 16 * 3), 1}, {100, 0}}, {"Brick", "Glass"}},
      {"all air", std::vector<int32_t>(4096, 0), {}, {}},
      {"unassigned cells", std::vector<int32_t>(4096, -1), {}, {}},
      {"more than 256 kinds", ManyKinds(), {{4095, 0}}, {"Planks"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string blob = EncodeChunkBlob(c.cells, kSize, c.overrides, c.materials);
    ChunkCells out;
    std::string why;
    std::vector<std::string> materials;
    ASSERT_TRUE(DecodeChunkBlob(blob, kSize, out, &why, &materials)) << why;
    EXPECT_EQ(out.size, kSize);
    EXPECT_EQ(out.map, c.cells);
    EXPECT_EQ(out.materialOverrides, c.overrides);
    EXPECT_EQ(materials, c.materials);
  }
  // The packed form pays: a layered chunk (four runs in each of its 256 columns) takes about an
  // eighth of its 16 KB of cells.
  EXPECT_LT(EncodeChunkBlob(Layered(), kSize, {}).size(), 2200u);
}

TEST(ChunkBlob, ADamagedOrForeignBlobIsRefusedAndLeavesTheCellsAlone) {
  const std::string good = EncodeChunkBlob(Layered(), kSize, {{7, 0}}, {"Brick"});
  ChunkCells keep;
  keep.map.assign(4096, 9);
  keep.size = kSize;
  auto refused = [&](const std::string& blob, eng::Vec3i size = kSize) {
    std::string why;
    const bool ok = DecodeChunkBlob(blob, size, keep, &why);
    return !ok && !why.empty() && keep.map == std::vector<int32_t>(4096, 9);
  };
  for (size_t n = 0; n < good.size(); ++n) EXPECT_TRUE(refused(good.substr(0, n))) << "cut at " << n;
  EXPECT_TRUE(refused(good + "x")) << "trailing bytes";
  EXPECT_TRUE(refused(EncodeChunkBlob(Layered(), kSize, {{7, 1}}, {"Brick"}))) << "an override naming no material";
  EXPECT_TRUE(refused(good, {16, 32, 16})) << "another chunk size";
  std::string badMagic = good;
  badMagic[0] = 'X';
  EXPECT_TRUE(refused(badMagic));
  std::string badForm = good;
  badForm[10] = 7;
  EXPECT_TRUE(refused(badForm));
  // A run naming a palette slot that is not there (the first run's slot byte).
  std::string badSlot = good;
  const size_t palette = uint8_t(good[11]) | uint8_t(good[12]) << 8;
  badSlot[13 + 4 * palette + 4] = char(200);
  EXPECT_TRUE(refused(badSlot));
}

}  // namespace
