// Noise, the terrain rule at its thresholds, tree shapes, and the tuned pass against the scalar one.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <set>

#include "platform/core/random.h"
#include "world/voxels/perlin.h"
#include "world/voxels/terrain_gen.h"
#include "tests/world/world_fixtures.h"

namespace {

TEST(Perlin, ReferenceValuesAndLattice) {
  // The reference implementation's well-known sample.
  EXPECT_NEAR(Perlin::Noise(3.14f, 42.f, 7.f), 0.136919959f, 1e-5f);
  for (int x = -3; x <= 3; ++x)
    for (int y = -2; y <= 2; ++y) {
      EXPECT_EQ(Perlin::Noise(float(x), float(y), float(x + y)), 0.f);
      EXPECT_EQ(Perlin::Noise(float(x), float(y)), 0.f);
      EXPECT_EQ(Perlin::Noise(float(x)), 0.f);
    }
  // Negative lattice indexes wrap through the mask: -1 reads the same hashes as 255.
  EXPECT_EQ(Perlin::Noise(-0.5f, 0.3f, 0.2f), Perlin::Noise(255.5f, 0.3f, 0.2f));
  EXPECT_EQ(Perlin::perm[256], Perlin::perm[0]);
}

TEST(Perlin, FbmOctaves) {
  const float p[3] = {1.3f, -2.7f, 0.45f};
  for (int oct : {0, -2}) {
    EXPECT_EQ(Perlin::Fbm(p[0], oct), 0.f);
    EXPECT_EQ(Perlin::Fbm(p[0], p[1], oct), 0.f);
    EXPECT_EQ(Perlin::Fbm(p[0], p[1], p[2], oct), 0.f);
  }
  EXPECT_EQ(Perlin::Fbm(p[0], 1), 0.5f * Perlin::Noise(p[0]));
  EXPECT_EQ(Perlin::Fbm(p[0], p[1], 1), 0.5f * Perlin::Noise(p[0], p[1]));
  EXPECT_EQ(Perlin::Fbm(p[0], p[1], p[2], 1), 0.5f * Perlin::Noise(p[0], p[1], p[2]));
  EXPECT_EQ(Perlin::Fbm(p[0], p[1], p[2], 2),
            0.5f * Perlin::Noise(p[0], p[1], p[2]) + 0.25f * Perlin::Noise(2 * p[0], 2 * p[1], 2 * p[2]));
}

WellKnownBlocks Ids() {
  WellKnownBlocks ids;
  ids.airDef = 0, ids.dirtWithGrassDef = 1, ids.dirtDef = 2, ids.stoneDef = 3, ids.bedrockDef = 4,
  ids.diamondDef = 5, ids.sandDef = 6, ids.waterDef = 7;
  return ids;
}

TEST(Terrain, ThresholdsAtTheirBoundaries) {
  const WellKnownBlocks ids = Ids();
  eng::Random::Seed(1);
  const float below = [](float v) { return std::nextafter(v, 0.f); }(0.2f);
  // (n, y) -> block, for outcomes that need no draw. Height 16, multiplier 1.
  struct {
    float n;
    int y;
    int block;
  } cases[] = {
      {below, 0, 0},                                  // carved
      {0.2f, 3, 6},                                   // not carved: h = round(3.2) = 3 -> surface, sand
      {0.475f, 8, 6},                                 // h = round(7.6) = 8, surface, n <= 0.475: sand
      {std::nextafter(0.475f, 1.f), 8, 1},            // just above: grass
      {0.5f, 8, 1},                                   // h = 8 exactly
      {0.5f, 9, 0},                                   // above the surface
      {0.5f, 15, 0},
      {0.53125f, 8, 1},                               // 8.5 rounds half to even: h = 8, surface
  };
  for (auto& c : cases) EXPECT_EQ(TerrainCellFor(c.n, c.y, 16, 1.f, ids), c.block) << c.n << " y" << c.y;
  // 0.59375 * 16 = 9.5 rounds to 10: y 9 is under the surface and y 10 is the surface.
  EXPECT_EQ(TerrainCellFor(0.59375f, 10, 16, 1.f, ids), 1);
  EXPECT_NE(TerrainCellFor(0.59375f, 9, 16, 1.f, ids), 0);

  // Soil band with n = 0.5 (h = 8): y = 7 is always soil (r >= 1) -> dirt; n <= 0.4 -> sand.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(TerrainCellFor(0.5f, 7, 16, 1.f, ids), 2);
    EXPECT_EQ(TerrainCellFor(0.4f, 5, 16, 1.f, ids), 6);  // h = round(6.4) = 6, y 5 in the band
  }
  // Deep cells are stone or diamond; layer 0 is bedrock or diamond; layer 1 sometimes bedrock.
  std::set<int> deep, layer0, layer1;
  for (int i = 0; i < 3000; ++i) {
    deep.insert(TerrainCellFor(0.5f, 3, 16, 1.f, ids));
    layer0.insert(TerrainCellFor(0.5f, 0, 16, 1.f, ids));
    layer1.insert(TerrainCellFor(0.5f, 1, 16, 1.f, ids));
  }
  EXPECT_EQ(deep, (std::set<int>{3, 5}));
  EXPECT_EQ(layer0, (std::set<int>{4, 5}));
  EXPECT_EQ(layer1, (std::set<int>{3, 4, 5}));
  // A layer-0 cell the soil band reaches (h - r <= 0) is soil, not bedrock: h = 1 with n = 0.0625+.
  std::set<int> shallow;
  for (int i = 0; i < 200; ++i) shallow.insert(TerrainCellFor(0.25f, 0, 4, 1.f, ids));  // h = 1
  EXPECT_EQ(shallow, (std::set<int>{6}));  // n <= 0.4: sand
}

TEST(Terrain, LatticeChunkIsFlatHalfFull) {
  // Noise is 0 at lattice points; a huge scale keeps every cell of chunk 0 at n = 0.5.
  WorldSettings s;
  s.usePositionAsOffset = false;
  s.noiseScale = 1e12f;
  const WellKnownBlocks ids = Ids();
  DefIndexes defs;
  TerrainInputs in{&s, &ids, &defs, {}};
  EXPECT_EQ(TerrainNoiseAt(s, {}, 0, 0, 0), 0.5f);
  eng::Random::Seed(3);
  ChunkCells c;
  GenerateMapInternal(c, in);
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z) {
      EXPECT_TRUE(c.GetBlockAt(x, 0, z) == 4 || c.GetBlockAt(x, 0, z) == 5);
      EXPECT_EQ(c.GetBlockAt(x, 7, z), 2);
      EXPECT_EQ(c.GetBlockAt(x, 8, z), 1);
      for (int y = 9; y < 16; ++y) EXPECT_EQ(c.GetBlockAt(x, y, z), 0);
    }
  for (int v : c.map) EXPECT_NE(v, -1);
}

TEST(Terrain, TunedPassMatchesTheScalarRule) {
  const WellKnownBlocks ids = Ids();
  DefIndexes defs;
  struct Case {
    eng::Vec3 origin;
    float scale;
    eng::Vec3 offset;
    int octaves;
    float height;
    bool positional;
    eng::Vec3i size;
  } cases[] = {
      {{0, 0, 0}, 10, {0, 0, 0}, 5, 1, true, {16, 16, 16}},
      {{-48, 0, 32}, 10, {0, 0, 0}, 5, 1, true, {16, 16, 16}},
      {{-4096, 0, 1024}, 37, {-311.25f, 17.5f, 1234.75f}, 5, 1, true, {16, 16, 16}},
      {{160, 0, -96}, 113, {3.3f, -7.1f, 99.9f}, 7, 2.5f, true, {16, 16, 16}},
      {{16, 0, 16}, 10, {0.5f, 0.5f, 0.5f}, 1, 1, false, {8, 24, 5}},
      {{0, 0, 0}, 64, {0, 0, 0}, 0, 1, true, {16, 16, 16}},
      // Rows not a multiple of four long, with octaves left to decide.
      {{32, 0, -16}, 23, {1.5f, 2.25f, -3.75f}, 4, 1, true, {5, 20, 7}},
      // Heights beyond the range of the fast rounding.
      {{-16, 0, 0}, 10, {0, 0, 0}, 5, 3e6f, true, {16, 16, 16}},
  };
  for (const Case& k : cases) {
    WorldSettings s;
    s.noiseScale = k.scale;
    s.noiseOffset = k.offset;
    s.fractalLevel = k.octaves;
    s.heightMultiplier = k.height;
    s.usePositionAsOffset = k.positional;
    s.chunkSize = k.size;
    TerrainInputs in{&s, &ids, &defs, k.origin};
    ChunkCells fast, scalar;
    eng::Random::Seed(99);
    GenerateMapInternal(fast, in);
    int nextFast = eng::Random::Range(0, 1 << 30);
    eng::Random::Seed(99);
    GenerateMapScalar(scalar, in);
    int nextScalar = eng::Random::Range(0, 1 << 30);
    ASSERT_EQ(fast.map, scalar.map) << "origin " << k.origin.x << "," << k.origin.z;
    EXPECT_EQ(nextFast, nextScalar);  // the same number of draws
    // The frame-stepped slices give the same cells as well.
    ChunkCells sliced;
    sliced.Allocate(s.chunkSize);
    eng::Random::Seed(99);
    for (int x = 0; x < s.chunkSize.x; ++x) GenerateMapSlice(sliced, in, x);
    EXPECT_EQ(sliced.map, scalar.map);
    // Kept noise, filled by one pass and reused by the next: the same cells and the same draws.
    TerrainNoise kept;
    for (int pass = 0; pass < 2; ++pass) {
      ChunkCells again;
      eng::Random::Seed(99);
      GenerateMapInternal(again, in, &kept);
      EXPECT_TRUE(kept.valid);
      EXPECT_EQ(again.map, scalar.map) << "pass " << pass;
      EXPECT_EQ(eng::Random::Range(0, 1 << 30), nextScalar) << "pass " << pass;
    }
  }
}

// The tuned pass against the scalar one over many drawn settings: odd chunk sizes, every octave
// count from 0 to 8, negative and tiny scales, height multipliers of 0 and below, offsets that
// put the sampled lattice on either side of 0. Cells and the draws after them must match.
TEST(Terrain, TunedPassMatchesTheScalarRuleOverDrawnSettings) {
  const WellKnownBlocks ids = Ids();
  DefIndexes defs;
  std::mt19937 pick(20261225);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(pick); };
  auto integer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(pick); };
  const float scales[] = {10, 10, 3.5f, 37, 113, 0.75f, -23, -10};
  const float heights[] = {1, 1, 0.5f, 2.5f, 0, -1, 1.75f};
  for (int run = 0; run < 60; ++run) {
    WorldSettings s;
    s.chunkSize = run < 20 ? eng::Vec3i{16, 16, 16} : eng::Vec3i{integer(1, 19), integer(1, 33), integer(1, 19)};
    s.fractalLevel = run % 9;
    s.noiseScale = scales[run % 8];
    s.heightMultiplier = heights[run % 7];
    s.usePositionAsOffset = run % 5 != 4;
    s.noiseOffset = {uniform(-300, 300), uniform(-2, 2), uniform(-300, 300)};
    const eng::Vec3 origin{16.f * integer(-200, 200), 0.f, 16.f * integer(-200, 200)};
    TerrainInputs in{&s, &ids, &defs, origin};
    ChunkCells fast, scalar;
    eng::Random::Seed(run);
    GenerateMapInternal(fast, in);
    const int nextFast = eng::Random::Range(0, 1 << 30);
    eng::Random::Seed(run);
    GenerateMapScalar(scalar, in);
    const int nextScalar = eng::Random::Range(0, 1 << 30);
    ASSERT_EQ(fast.map, scalar.map) << "run " << run;
    ASSERT_EQ(nextFast, nextScalar) << "run " << run;
  }
}

// The pass decides cells by thresholds on the partial sum; they must answer as the bound itself
// does for every sum, above all at the sums where the answer changes. Those are found here by
// bisection down to neighbouring floats and both forms are asked on each side.
TEST(Terrain, CertaintyThresholdsAgreeWithTheBoundAtEveryChange) {
  struct {
    int sizeY;
    float heightMultiplier, remainingWeight;
  } cases[] = {{16, 1, 0.21875f}, {16, 1, 0.09375f}, {16, 1, 0.03125f}, {7, 2.5f, 0.1875f},
               {33, 0.5f, 0.0625f}, {16, 0, 0.09375f}, {24, 3e6f, 0.25f}};
  for (const auto& k : cases)
    for (int y = 0; y < k.sizeY; ++y) {
      auto rule = [&](float p) { return TerrainCertainty(p, k.remainingWeight, y, k.sizeY, k.heightMultiplier, false); };
      auto pass = [&](float p) { return TerrainCertainty(p, k.remainingWeight, y, k.sizeY, k.heightMultiplier, true); };
      float prev = -1.75f;
      for (int step = 1; step <= 700; ++step) {
        const float next = -1.75f + 3.5f * step / 700.f;
        ASSERT_EQ(pass(next), rule(next)) << "y " << y << " sum " << next;
        if (rule(prev) != rule(next)) {
          float a = prev, b = next;  // rule(a) != rule(b); narrow to neighbouring floats
          while (std::nextafter(a, b) != b) {
            const float m = a + (b - a) / 2;
            (rule(m) == rule(a) ? a : b) = m;
          }
          EXPECT_EQ(pass(a), rule(a)) << "y " << y << " sum " << a;
          EXPECT_EQ(pass(b), rule(b)) << "y " << y << " sum " << b;
        }
        prev = next;
      }
    }
}

// Kept noise is used only for the settings and origin it was made with.
TEST(Terrain, KeptNoiseIsNotReusedAfterAReseed) {
  const WellKnownBlocks ids = Ids();
  DefIndexes defs;
  WorldSettings s;
  s.noiseScale = 37;
  TerrainNoise kept;
  ChunkCells cells, fresh;
  GenerateMapInternal(cells, {&s, &ids, &defs, {16, 0, 0}}, &kept);
  for (auto change : {+[](WorldSettings& w, eng::Vec3&) { w.noiseScale = 64; },
                      +[](WorldSettings& w, eng::Vec3&) { w.noiseOffset.y += 0.5f; },
                      +[](WorldSettings& w, eng::Vec3&) { w.heightMultiplier = 2; },
                      +[](WorldSettings&, eng::Vec3& o) { o.x += 16; }}) {
    WorldSettings t = s;
    eng::Vec3 origin{16, 0, 0};
    change(t, origin);
    EXPECT_FALSE(kept.Matches(t, origin));
    TerrainNoise stale = kept;
    eng::Random::Seed(3);
    GenerateMapInternal(cells, {&t, &ids, &defs, origin}, &stale);
    eng::Random::Seed(3);
    GenerateMapInternal(fresh, {&t, &ids, &defs, origin});
    EXPECT_EQ(cells.map, fresh.map);
    EXPECT_TRUE(stale.Matches(t, origin));  // refilled for the new settings
  }
}

// Leaves of one level as a set of (dx, dz) around the trunk.
std::set<std::pair<int, int>> Level(const ChunkCells& c, int x, int y, int z, int block) {
  std::set<std::pair<int, int>> out;
  for (int dx = -3; dx <= 3; ++dx)
    for (int dz = -3; dz <= 3; ++dz)
      if (c.GetBlockAt(x + dx, y, z + dz) == block) out.insert({dx, dz});
  return out;
}

std::set<std::pair<int, int>> Square(int e, bool centre) {
  std::set<std::pair<int, int>> out;
  for (int dx = -e; dx <= e; ++dx)
    for (int dz = -e; dz <= e; ++dz)
      if (centre || dx || dz) out.insert({dx, dz});
  return out;
}

TEST(Trees, ShapeOfEachHeight) {
  const int bark = 8, leaves = 9;
  // c -> crown levels as (level, half side, centre included)
  struct Crown {
    int l, e;
    bool full;
  };
  const std::vector<std::vector<Crown>> crowns = {
      {{3, 2, false}, {4, 1, true}},
      {{3, 2, false}, {4, 1, false}, {5, 1, true}},
      {{4, 2, false}, {5, 1, false}, {6, 1, true}},
      {{4, 2, false}, {5, 1, false}, {6, 1, false}, {7, 0, true}},
  };
  for (int c = 4; c <= 7; ++c) {
    ChunkCells cells = worldtest::EmptyChunk();
    GrowTree(cells, 8, 2, 8, c, bark, leaves);
    for (int l = 1; l < c; ++l) EXPECT_EQ(cells.GetBlockAt(8, 2 + l, 8), bark) << c << " " << l;
    EXPECT_NE(cells.GetBlockAt(8, 2 + c, 8), bark);
    std::set<int> crownLevels;
    for (const Crown& k : crowns[c - 4]) {
      EXPECT_EQ(Level(cells, 8, 2 + k.l, 8, leaves), Square(k.e, k.full)) << "c " << c << " l " << k.l;
      crownLevels.insert(k.l);
    }
    for (int l = 1; l <= c + 1; ++l) {
      if (!crownLevels.count(l)) {
        EXPECT_TRUE(Level(cells, 8, 2 + l, 8, leaves).empty()) << c << " " << l;
      }
    }
  }
  // A tree rooted at x = 0 loses the leaves with dx < 0.
  ChunkCells edge = worldtest::EmptyChunk();
  GrowTree(edge, 0, 2, 8, 4, bark, leaves);
  auto l3 = Level(edge, 0, 5, 8, leaves);
  EXPECT_EQ(l3.size(), 14u);  // 3 of 5 columns of the 5x5 ring, minus the trunk
  for (auto [dx, dz] : l3) EXPECT_GE(dx, 0);
}

TEST(Trees, DefaultWaterLevelGrowsNothingInASixteenHighChunk) {
  WorldSettings s;  // waterLevel 40
  const WellKnownBlocks ids = Ids();
  DefIndexes defs{{"OakBark", 8}, {"OakLeaves", 9}};
  ChunkCells c = worldtest::EmptyChunk();
  std::fill(c.map.begin(), c.map.end(), ids.dirtWithGrassDef);
  auto before = c.map;
  eng::Random::Seed(5);
  TerrainInputs in{&s, &ids, &defs, {}};
  GenerateTreesInternal(c, in);
  EXPECT_EQ(c.map, before);
  // With the water level below the chunk, grass grows trees somewhere in a field of grass.
  s.waterLevel = -1.f;
  ChunkCells field = worldtest::EmptyChunk();
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z) field.SetBlockAt(x, 3, z, ids.dirtWithGrassDef);
  int trees = 0;
  for (int run = 0; run < 5; ++run) {
    ChunkCells f = field;
    GenerateTreesInternal(f, in);
    for (int v : f.map) trees += v == 8;
  }
  EXPECT_GT(trees, 0);
  // Without bark or leaves in the catalogue no tree is planted.
  DefIndexes none;
  TerrainInputs bare{&s, &ids, &none, {}};
  ChunkCells f = field;
  GenerateTreesInternal(f, bare);
  EXPECT_EQ(f.map, field.map);
}

}  // namespace

namespace {
// The branch-free gradients give what the selecting reference form gives, on a dense sample.
TEST(Perlin, MatchesTheSelectingGradientForm) {
  auto reference = [](float x, float y, float z) {
    auto cell = [](float c, float& f) {
      float fl = std::floor(c);
      f = c - fl;
      return int(fl) & 255;
    };
    float fx, fy, fz;
    int X = cell(x, fx), Y = cell(y, fy), Z = cell(z, fz);
    const auto& p = Perlin::perm;
    float u = Perlin::Fade(fx), v = Perlin::Fade(fy), w = Perlin::Fade(fz);
    int A = (p[X] + Y) & 255, AA = (p[A] + Z) & 255, AB = (p[A + 1] + Z) & 255;
    int B = (p[X + 1] + Y) & 255, BA = (p[B] + Z) & 255, BB = (p[B + 1] + Z) & 255;
    using P = Perlin;
    return P::Lerp(w,
                   P::Lerp(v, P::Lerp(u, P::Grad(p[AA], fx, fy, fz), P::Grad(p[BA], fx - 1, fy, fz)),
                           P::Lerp(u, P::Grad(p[AB], fx, fy - 1, fz), P::Grad(p[BB], fx - 1, fy - 1, fz))),
                   P::Lerp(v,
                           P::Lerp(u, P::Grad(p[AA + 1], fx, fy, fz - 1), P::Grad(p[BA + 1], fx - 1, fy, fz - 1)),
                           P::Lerp(u, P::Grad(p[AB + 1], fx, fy - 1, fz - 1),
                                   P::Grad(p[BB + 1], fx - 1, fy - 1, fz - 1))));
  };
  for (int i = 0; i < 20000; ++i) {
    float x = -300.f + 0.0371f * i, y = 0.113f * (i % 977) - 40.f, z = 500.f - 0.0537f * i;
    ASSERT_EQ(Perlin::Noise(x, y, z), reference(x, y, z)) << x << " " << y << " " << z;
  }
}
}  // namespace

namespace {
// The height rule rounds halves to even on both signs (a height multiplier can push n below 0.5
// far enough to give negative heights).
TEST(Terrain, HeightRoundingTiesToEven) {
  WellKnownBlocks ids;
  ids.airDef = 0, ids.dirtWithGrassDef = 1, ids.sandDef = 6;
  // With multiplier 1 and height 16: h = round(n * 16); a surface cell at y = h is grass.
  struct {
    float n;
    int h;
  } cases[] = {{0.53125f, 8}, {0.59375f, 10}, {0.5f + 1.f / 64, 8}, {0.65625f, 10}, {0.71875f, 12}};
  for (auto& c : cases) EXPECT_EQ(TerrainCellFor(c.n, c.h, 16, 1.f, ids), 1) << c.n;
  // Multiplier 4 with n = 0.34375: ((n - 0.5) * 4 + 0.5) * 16 = -2 exactly; n = 0.3515625 gives -1.5
  // which rounds to -2: layer 0 lies above both surfaces.
  EXPECT_EQ(TerrainCellFor(0.3515625f, 0, 16, 4.f, ids), 0);
}
}  // namespace

#ifdef __GLIBCXX__
// Seeded worlds recorded earlier (screenshots, scene runs) were drawn through std::mt19937_64 and
// libstdc++'s uniform_int_distribution; the engine's own generator must keep that stream.
TEST(Random, SeededStreamMatchesTheStandardTwisterAndMapping) {
  const int ranges[][2] = {{0, 2}, {1, 5}, {0, 100}, {4, 8}, {32, 128}, {-5, 3}, {0, 1 << 30},
                           {INT32_MIN, INT32_MAX}};
  for (uint64_t seed : {0ull, 42ull, 20261223ull, ~0ull}) {
    eng::Random::Seed(seed);
    std::mt19937_64 ref(seed);
    for (int i = 0; i < 5000; ++i) {  // crosses several refills of the 312-word state
      const auto& r = ranges[i % 8];
      ASSERT_EQ(eng::Random::Range(r[0], r[1]), std::uniform_int_distribution<int>(r[0], r[1] - 1)(ref))
          << "seed " << seed << " draw " << i;
    }
    const float f = eng::Random::Range(-1.f, 1.f);
    EXPECT_EQ(f, -1.f + 2.f * (float(ref() % ((1ull << 24) + 1)) / float(1u << 24)));
    // A local draw cursor (terrain generation's) continues the same stream and hands its place
    // back: runs of it between single draws, some crossing a refill of the state.
    for (int run = 0; run < 40; ++run) {
      {
        eng::Random::RangeDraws draws;
        for (int i = 0; i < run * 37 % 701; ++i) {
          const auto& r = ranges[(i + run) % 8];
          ASSERT_EQ(draws.Range(r[0], r[1]), std::uniform_int_distribution<int>(r[0], r[1] - 1)(ref))
              << "seed " << seed << " run " << run << " draw " << i;
        }
      }
      ASSERT_EQ(eng::Random::Range(0, 100), std::uniform_int_distribution<int>(0, 99)(ref)) << "run " << run;
    }
  }
}
#endif
