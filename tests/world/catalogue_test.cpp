// Block catalogue file, name look-ups, and the chunk column index against a registry scan.
#include <gtest/gtest.h>

#include <random>

#include "world/voxels/block_catalogue.h"
#include "world/voxels/chunk_index.h"

namespace {

std::string ShippedPath() { return std::string(BK_SOURCE_DIR) + "/scenes/world/blocks.json"; }

TEST(Catalogue, ShippedFileHasEveryNameTheWorldLooksUp) {
  BlockCatalogue cat;
  std::string error;
  ASSERT_TRUE(LoadBlockCatalogueFile(ShippedPath(), cat, error)) << error;
  ASSERT_FALSE(cat.blockDefs.empty());
  EXPECT_EQ(cat.blockDefs[0].name, "Air");
  DefIndexes idx;
  BuildDefIndexes(cat.blockDefs, idx);
  for (const char* n : {"Air", "DirtWithGrass", "Dirt", "Bedrock", "Diamond", "Stone", "Water", "Sand",
                        "OakBark", "OakLeaves", "Cooker", "CookerActive"})
    EXPECT_GE(FindIndex(idx, n), 0) << n;
  const auto& d = cat.blockDefs;
  EXPECT_TRUE(d[FindIndex(idx, "Sand")].useGravity);
  EXPECT_TRUE(d[FindIndex(idx, "OakLeaves")].isTransparent);
  EXPECT_TRUE(d[FindIndex(idx, "Water")].isTransparent);
  EXPECT_FALSE(d[FindIndex(idx, "Stone")].isTransparent);
  EXPECT_EQ(cat.selectableMaterials.size(), 20u);
  // The compiled-in copy is the same data, so a damaged file falls back to the shipped world.
  const BlockCatalogue& fb = FallbackCatalogue();
  ASSERT_EQ(fb.blockDefs.size(), d.size());
  for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(fb.blockDefs[i].tiles, d[i].tiles) << i;
}

TEST(Catalogue, MalformedFilesAreRefusedWithAReason) {
  const std::string mats = R"("materials":[{"name":"M","atlas":"blocks"}])";
  const std::string air = R"({"name":"Air"})";
  const std::string stone = R"({"name":"Stone","tiles":[1,1,1,1,1,1]})";
  struct Case {
    std::string text, mentions;
  } cases[] = {
      {"{not json", "JSON"},
      {R"({"blocks":[]})", "materials"},
      {"{" + mats + R"(,"blocks":[{"name":"Stone","tiles":[1,1,1,1,1,1]},)" + air + "]}", "Air"},
      {"{" + mats + ",\"blocks\":[" + air + R"(,{"tiles":[1,1,1,1,1,1]}]})", "name"},
      {"{" + mats + ",\"blocks\":[" + air + R"(,{"name":"Stone","tiles":[1,1,1,1,1]}]})", "6 tiles"},
      {"{" + mats + ",\"blocks\":[" + air + R"(,{"name":"Stone","tiles":[1,1,1,1,1,16]}]})", "tile 16"},
      {"{" + mats + ",\"blocks\":[" + air + R"(,{"name":"Stone","materialIndex":1,"tiles":[1,1,1,1,1,1]}]})",
       "materialIndex"},
      {"{" + mats + ",\"blocks\":[" + air + R"(,{"name":"Stone","useGravity":"yes","tiles":[1,1,1,1,1,1]}]})",
       "useGravity"},
      {"{" + mats + ",\"blocks\":[" + air + "]}", "besides"},
  };
  for (const Case& c : cases) {
    BlockCatalogue cat;
    std::string error;
    EXPECT_FALSE(ParseBlockCatalogue(c.text, cat, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  BlockCatalogue ok;
  std::string error;
  EXPECT_TRUE(ParseBlockCatalogue("{" + mats + ",\"blocks\":[" + air + "," + stone + "]}", ok, error))
      << error;
  EXPECT_FALSE(LoadBlockCatalogueFile("/nonexistent/blocks.json", ok, error));
}

TEST(Catalogue, NameLookUps) {
  std::vector<BlockDef> defs(4);
  defs[0].name = "Air";
  defs[1].name = "Stone";
  defs[2].name = "Cooker";
  defs[3].name = "Stone";
  DefIndexes idx;
  BuildDefIndexes(defs, idx);
  EXPECT_EQ(FindIndex(idx, "Stone"), 3);  // the later duplicate wins
  EXPECT_EQ(FindIndex(idx, "cooker"), -1);  // exact case
  EXPECT_EQ(FindIndex(idx, "Cooker"), 2);
  WellKnownBlocks ids;
  ids.sandDef = 7;  // a value left from an earlier catalogue
  ApplyWellKnown(idx, ids);
  EXPECT_EQ(ids.stoneDef, 3);
  EXPECT_EQ(ids.waterDef, 0);  // absent: stays at the index of "Air"
  EXPECT_EQ(ids.sandDef, 7);   // absent: keeps its previous value
}

// The registry scan the index must agree with: the first chunk in creation order whose x/z box
// holds the cell, comparing the cell as floats with each origin.
int Scan(const std::vector<eng::Vec3>& origins, int x, int z, eng::Vec3i size) {
  for (size_t i = 0; i < origins.size(); ++i) {
    const eng::Vec3 o = origins[i];
    if (float(x) >= o.x && float(z) >= o.z && float(x) < o.x + size.x && float(z) < o.z + size.z)
      return int(i);
  }
  return -1;
}

TEST(ChunkColumnIndex, BordersAndFlooring) {
  ChunkColumnIndex idx;
  std::vector<eng::Vec3> origins = {{0, 0, 0}, {16, 0, 0}, {-16, 0, 0}, {0, 64, 16}};
  for (size_t i = 0; i < origins.size(); ++i) idx.Add(int(i), origins[i]);
  const eng::Vec3i size{16, 16, 16};
  EXPECT_EQ(idx.Find(16, 5, size), 1);   // x = cx + 16 is the next chunk
  EXPECT_EQ(idx.Find(-1, 5, size), 2);   // x = cx - 1 is the previous one
  EXPECT_EQ(idx.Find(15, 15, size), 0);
  EXPECT_EQ(idx.Find(0, 16, size), 3);   // the origin's height plays no part
  EXPECT_EQ(idx.Find(-17, 0, size), -1);
  eng::Vec3i c = eng::FloorToCell({-0.5f, 3.2f, 15.99f});
  EXPECT_EQ(c, eng::Vec3i(-1, 3, 15));
  EXPECT_EQ(idx.Find(c.x, c.z, size), 2);
}

TEST(ChunkColumnIndex, AgreesWithTheRegistryScan) {
  std::mt19937 rng(12345);
  for (eng::Vec3i size : {eng::Vec3i{16, 16, 16}, eng::Vec3i{8, 4, 5}}) {
    ChunkColumnIndex idx;
    std::vector<eng::Vec3> origins;
    std::uniform_int_distribution<int> col(-6, 6);
    for (int i = 0; i < 120; ++i) {
      // Mostly grid origins, some repeated (the first must win), a few off the grid.
      eng::Vec3 o{float(col(rng) * size.x), 0.f, float(col(rng) * size.z)};
      if (i % 17 == 5) o += eng::Vec3(3.f, 0.f, 0.f);
      if (i % 23 == 7) o += eng::Vec3(0.f, 0.f, 0.5f);
      idx.Add(int(origins.size()), o);
      origins.push_back(o);
      if (i % 10 != 0) continue;
      for (int x = -60; x <= 60; x += 3)
        for (int z = -60; z <= 60; z += 7) {
          ASSERT_EQ(idx.Find(x, z, size), Scan(origins, x, z, size));
        }
    }
    // A later change of chunk size re-indexes.
    eng::Vec3i other{size.x * 2, size.y, size.z};
    for (int x = -70; x <= 70; x += 5)
      for (int z = -70; z <= 70; z += 5) {
        ASSERT_EQ(idx.Find(x, z, other), Scan(origins, x, z, other));
      }
  }
}

}  // namespace
