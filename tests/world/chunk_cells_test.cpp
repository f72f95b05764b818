// Chunk storage: flat indexes, the three coordinate forms, out-of-chunk answers and the edits.
#include <gtest/gtest.h>

#include "tests/world/world_fixtures.h"

namespace {

// The flat index is z + size.z * (y + size.y * x), so on the 16-cube one step in y moves 16 cells
// and one in x moves 256; (15, 15, 15) gives 15 + 16 * (15 + 240) = 4095.
TEST(ChunkCells, FlatIndexIsXSlowestZFastest) {
  ChunkCells c = worldtest::EmptyChunk();
  struct {
    eng::Vec3i p;
    int flat;
  } cases[] = {{{0, 0, 1}, 1}, {{0, 1, 0}, 16}, {{1, 0, 0}, 256}, {{15, 15, 15}, 4095}};
  for (auto& k : cases) {
    EXPECT_EQ(c.GetFlattenedIndex(k.p), k.flat);
    // Writing by coordinates and reading the raw map shows that SetBlockAt uses the same index.
    c.SetBlockAt(k.p.x, k.p.y, k.p.z, 3);
    EXPECT_EQ(c.map[k.flat], 3);
  }
  // Three different sizes expose swapped y and z sizes, which a cube would hide.
  ChunkCells odd = worldtest::EmptyChunk({3, 5, 7});
  EXPECT_EQ(odd.GetFlattenedIndex(2, 4, 6), 6 + 7 * (4 + 2 * 5));
  EXPECT_EQ(odd.GetFlattenedIndex(2, 4, 6), int(odd.map.size()) - 1);
}

TEST(ChunkCells, OutsideTheBoxAnswersFixedValues) {
  ChunkCells c = worldtest::EmptyChunk();
  // With no empty cell left, the air answers below can only come from the bounds check.
  std::fill(c.map.begin(), c.map.end(), 1);
  // Flattening alone would not catch these: (0, 16, 0) gives 256, the valid cell (1, 0, 0).
  for (eng::Vec3i p : {eng::Vec3i{-1, 0, 0}, eng::Vec3i{0, 16, 0}, eng::Vec3i{16, 0, 0}, eng::Vec3i{0, 0, -1},
                       eng::Vec3i{0, -1, 0}}) {
    EXPECT_FALSE(c.IndexExists(p));
    EXPECT_EQ(c.GetBlockAt(p), -1);
    EXPECT_TRUE(c.IsAirBlock(p));
    EXPECT_FALSE(c.SetBlockAt(p.x, p.y, p.z, 2));
    EXPECT_FALSE(c.InsertBlockAt(p.x, p.y, p.z, 2, 1));
    EXPECT_FALSE(c.RemoveBlockAt(p.x, p.y, p.z));
  }
  EXPECT_TRUE(c.materialOverrides.empty());
  // Float form floors each component: (2.9, 0.1, -0.1) is cell (2, 0, -1), outside.
  EXPECT_EQ(c.GetBlockAt(eng::Vec3(2.9f, 0.1f, -0.1f)), -1);
  EXPECT_EQ(c.GetBlockAt(eng::Vec3(2.9f, 0.1f, 0.1f)), 1);
  ChunkCells none;  // never generated: every read is "outside"
  EXPECT_EQ(none.GetBlockAt(0, 0, 0), -1);
}

TEST(ChunkCells, EditsAndMaterialOverrides) {
  ChunkCells c = worldtest::EmptyChunk();
  const int flat = c.GetFlattenedIndex(1, 2, 3);
  // Put straight into the map, this makes a cell inside the box read the same as one outside, yet
  // only the outside one counts as air.
  c.map[flat] = -1;
  EXPECT_FALSE(c.InsertBlockAt(1, 2, 3, 4, -1));  // -1 is not an empty cell
  EXPECT_EQ(c.GetBlockAt(1, 2, 3), -1);
  EXPECT_FALSE(c.IsAirBlock(1, 2, 3));

  EXPECT_TRUE(c.RemoveBlockAt(1, 2, 3));
  EXPECT_TRUE(c.InsertBlockAt(1, 2, 3, 4, 7));
  EXPECT_EQ(c.materialOverrides.at(flat), 7);
  EXPECT_FALSE(c.InsertBlockAt(1, 2, 3, 2, 9));  // occupied: nothing, override unchanged
  EXPECT_EQ(c.GetBlockAt(1, 2, 3), 4);
  EXPECT_EQ(c.materialOverrides.at(flat), 7);
  EXPECT_TRUE(c.SetBlockAt(1, 2, 3, 2));  // set keeps the override
  EXPECT_EQ(c.materialOverrides.at(flat), 7);
  // Removal must drop the override too, or the next block placed here would inherit material 7.
  EXPECT_TRUE(c.RemoveBlockAt(eng::Vec3i(1, 2, 3)[0], 2, 3));
  EXPECT_EQ(c.materialOverrides.count(flat), 0u);
  EXPECT_TRUE(c.InsertBlockAt(1, 2, 3, 4, -1));  // -1 leaves no override
  EXPECT_EQ(c.materialOverrides.count(flat), 0u);
}

}  // namespace
