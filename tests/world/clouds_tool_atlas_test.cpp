// Cloud columns and slabs, the dump tool's output and options, and the generated atlases.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

#include "assets/textures/block_atlas.h"
#include "world/voxels/block_catalogue.h"
#include "world/voxels/cloud_cells.h"
#include "world/voxels/world_tool.h"
#include "tests/world/world_fixtures.h"

namespace {

struct CloudFixture {
  WorldSettings s;
  WellKnownBlocks ids;
  std::vector<BlockDef> defs = worldtest::TinyCatalogue();
  CloudInputs in() { return {&s, &ids, &defs, {0.f, 64.f, 0.f}}; }
};

TEST(Clouds, LatticeColumnsAndCoverage) {
  CloudFixture f;
  f.s.usePositionAsOffset = false;
  f.s.noiseScale = 1.f;  // every column sits on a lattice point: a = b = 0.5
  EXPECT_EQ(CloudNoiseAt(f.s, {}, 3, 7), 0.5f);
  for (float coverage : {0.5f, 0.7f, 1.f}) {
    f.s.cloudsCoverage = coverage;
    CloudCells c;
    GenerateCloudMap(c, f.in());
    for (int v : c.map) EXPECT_EQ(v, 1) << coverage;
  }
  f.s.cloudsCoverage = 0.49f;  // needs c >= 0.51
  CloudCells c;
  GenerateCloudMap(c, f.in());
  for (int v : c.map) EXPECT_EQ(v, 0);
  // Default coverage 0.7 over real noise: a column is cloud exactly when its mean is >= 0.3.
  CloudFixture g;
  CloudCells real;
  GenerateCloudMap(real, g.in());
  int clouds = 0;
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z) {
      bool cloud = CloudNoiseAt(g.s, {0, 64, 0}, x, z) >= 0.3f;
      EXPECT_EQ(real.GetBlockAt(x, z), cloud ? 1 : 0);
      clouds += cloud;
    }
  EXPECT_GT(clouds, 0);
}

TEST(Clouds, SlabFaces) {
  CloudFixture f;
  auto faces = [&](std::vector<eng::Vec2i> cols) {
    CloudCells c;
    c.Allocate({16, 16});
    std::fill(c.map.begin(), c.map.end(), 0);
    for (auto p : cols) c.map[p.x * 16 + p.y] = 1;
    CloudMeshData d;
    GenerateCloudMeshData(c, f.in(), d);
    return d;
  };
  auto lone = faces({{5, 5}});
  ASSERT_EQ(lone.FaceCount(), 6u);
  EXPECT_EQ(lone.tris.size(), 36u);
  EXPECT_TRUE(lone.uv.empty());
  // Side faces are one unit high.
  for (size_t f2 = 2; f2 < 6; ++f2) EXPECT_EQ(lone.verts[4 * f2 + 2].y - lone.verts[4 * f2].y, 1.f);
  EXPECT_EQ(faces({{5, 5}, {6, 5}}).FaceCount(), 10u);  // no faces between equal neighbours
  EXPECT_EQ(faces({{0, 0}}).FaceCount(), 6u);           // border columns face outwards
  // A full layer draws its top and bottom plus only the outward sides on the border.
  std::vector<eng::Vec2i> all;
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z) all.push_back({x, z});
  EXPECT_EQ(faces(all).FaceCount(), 2u * 256 + 4 * 16);
  // When cloud value 1 is the water entry, sides toward open sky are 0.875 high.
  f.ids.waterDef = 1;
  auto water = faces({{5, 5}});
  EXPECT_EQ(water.verts[4 * 2 + 2].y, 0.875f);
  EXPECT_EQ(faces({{0, 5}}).verts[4 * 3 + 2].y, 1.f);  // -x neighbour outside: full height
}

// Runs the tool with stdout captured.
int RunTool(std::vector<std::string> args, std::string& out) {
  std::stringstream ss;
  auto* old = std::cout.rdbuf(ss.rdbuf());
  int rc = RunWorldTool(args);
  std::cout.rdbuf(old);
  out = ss.str();
  return rc;
}

TEST(WorldTool, DumpPrintsOneChunkAsJson) {
  std::string out;
  ASSERT_EQ(RunTool({"dump", "--seed", "7", "--origin", "32,-16"}, out), 0);
  auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["origin"], nlohmann::json({32, 0, -16}));
  EXPECT_EQ(j["size"], nlohmann::json({16, 16, 16}));
  ASSERT_EQ(j["cells"].size(), 4096u);
  EXPECT_EQ(j["blocks"][0]["name"], "Air");
  for (auto& b : j["blocks"])
    for (const char* k : {"name", "isTransparent", "useGravity", "materialIndex", "tiles"})
      EXPECT_TRUE(b.contains(k)) << k;
  const auto& mesh = j["mesh"];
  EXPECT_EQ(mesh["vertices"].get<int>(), 4 * mesh["faces"].get<int>());
  EXPECT_GT(mesh["faces"].get<int>(), 0);
  EXPECT_FALSE(mesh["submeshes"].empty());
  // Seeded runs repeat; the seed only changes the random parts, not the noise.
  std::string again;
  ASSERT_EQ(RunTool({"dump", "--seed", "7", "--origin", "32,-16"}, again), 0);
  EXPECT_EQ(out, again);
  std::string other;
  ASSERT_EQ(RunTool({"dump", "--seed", "8", "--origin", "32,-16"}, other), 0);
  auto k = nlohmann::json::parse(other);
  int differing = 0, airDiff = 0;
  for (size_t i = 0; i < 4096; ++i) {
    differing += j["cells"][i] != k["cells"][i];
    airDiff += (j["cells"][i] == 0) != (k["cells"][i] == 0);
  }
  EXPECT_GT(differing, 0);
  EXPECT_EQ(airDiff, 0);  // no tree grows under the default water level, so air is noise alone
}

TEST(WorldTool, OptionsShapeTheChunk) {
  std::string out;
  ASSERT_EQ(RunTool({"dump", "--size", "4,8,2", "--noise-scale", "1e12", "--no-position-offset",
                 "--octaves", "3", "--height-multiplier", "1", "--noise-offset", "0,0,0", "--no-trees",
                 "--seed", "1"},
                out),
            0);
  auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["size"], nlohmann::json({4, 8, 2}));
  ASSERT_EQ(j["cells"].size(), 64u);
  // n = 0.5 everywhere: y = 4 is grass (index 1), y 5..7 empty; x slowest, z fastest.
  for (int x = 0; x < 4; ++x)
    for (int z = 0; z < 2; ++z) {
      EXPECT_EQ(j["cells"][z + 2 * (4 + 8 * x)], 1);
      EXPECT_EQ(j["cells"][z + 2 * (7 + 8 * x)], 0);
    }
}

TEST(WorldTool, BadOptionsExitWithUsage) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frobnicate"},
      {"dump", "--bogus"},
      {"dump", "--origin", "1"},
      {"dump", "--origin", "1,2,3"},
      {"dump", "--origin", "a,b"},
      {"dump", "--size", "0,16,16"},
      {"dump", "--size", "16,16"},
      {"dump", "--noise-scale", "0"},
      {"dump", "--noise-scale", "nan"},
      {"dump", "--octaves", "-1"},
      {"dump", "--octaves", "2.5"},
      {"dump", "--seed", "-3"},
      {"dump", "--seed"},
      {"dump", "--noise-offset", "1,,2"},
  };
  for (auto& args : bad) {
    std::string out;
    EXPECT_EQ(RunTool(args, out), 2) << (args.size() > 1 ? args[1] : "");
    EXPECT_TRUE(out.empty());
  }
}

TEST(Atlases, LayoutSamplingAndDistinctLooks) {
  auto blocks = assets::MakeBlockAtlas();
  ASSERT_TRUE(blocks);
  EXPECT_EQ(blocks->width, 64);
  EXPECT_EQ(blocks->height, 64);
  EXPECT_EQ(blocks->wrapU, eng::TextureWrap::Repeat);
  EXPECT_EQ(blocks->filter, eng::TextureFilter::Nearest);
  auto tileAlpha = [&](int tile) {
    std::set<int> a;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) a.insert(blocks->GetPixel((tile % 4) * 16 + x, (tile / 4) * 16 + y).a);
    return a;
  };
  auto leaves = tileAlpha(assets::kTileLeaves);
  EXPECT_TRUE(leaves.count(0) && leaves.count(255));  // holes and solid pixels
  for (int a : tileAlpha(assets::kTileWater)) EXPECT_LT(a, 255);
  EXPECT_EQ(tileAlpha(assets::kTileStone), (std::set<int>{255}));

  std::set<std::string> names;
  std::set<std::vector<uint8_t>> looks;
  for (int i = 0; i < assets::kMaterialAtlasCount; ++i) {
    auto t = assets::MakeMaterialAtlas(i);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->wrapU, eng::TextureWrap::Repeat);
    names.insert(t->name);
    looks.insert(t->rgba);
  }
  EXPECT_EQ(names.size(), 20u);
  EXPECT_EQ(looks.size(), 20u);
  EXPECT_EQ(assets::MakeAtlasByName("nope"), nullptr);
  // Every atlas the catalogue names exists.
  const BlockCatalogue& cat = FallbackCatalogue();
  for (auto* list : {&cat.materials, &cat.selectableMaterials})
    for (const MaterialDesc& m : *list) EXPECT_TRUE(assets::MakeAtlasByName(m.atlas)) << m.atlas;
}

}  // namespace
