// Terrain rule, tree rule, and a tuned noise pass that reproduces the per-cell samples exactly.
#include "world/terrain_gen.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/random.h"
#include "world/perlin.h"

namespace {

constexpr float kNoiseDivisor = 1.4f;
constexpr float kNoiseCentre = 0.5f;
constexpr float kCaveThreshold = 0.2f;
constexpr float kSurfaceSand = 0.475f;
constexpr float kSoilSand = 0.4f;

// Noise-domain coordinate of cell c along one axis, written as the terrain rule states it so the
// float rounding is the same everywhere it is computed.
inline float AxisCoord(float p, float s, float o, int c) { return p / s + (o + c / s); }

eng::Vec3 NoiseOrigin(const WorldSettings& s, eng::Vec3 origin) {
  return s.usePositionAsOffset ? origin : eng::Vec3(0.f);
}

// Turns a cell's noise value into its block, drawing from the global generator exactly where the
// rule draws.
int32_t Classify(float n, int y, int sizeY, float heightMultiplier,
                        const WellKnownBlocks& ids) {
  if (n < kCaveThreshold) return ids.airDef;
  int h = eng::RoundToInt(((n - kNoiseCentre) * heightMultiplier + kNoiseCentre) * sizeY);
  if (y > h) return ids.airDef;
  if (y == h) return n <= kSurfaceSand ? ids.sandDef : ids.dirtWithGrassDef;
  int32_t cell = -1;
  if (y == 0) cell = ids.bedrockDef;
  else if (eng::Random::Range(0, 2) >= y) cell = ids.bedrockDef;
  int r = eng::Random::Range(1, 5);
  if (y < h - r) {
    if (cell == -1) cell = ids.stoneDef;
    if (eng::Random::Range(0, 100) == 21) cell = ids.diamondDef;
    return cell;
  }
  return n <= kSoilSand ? ids.sandDef : ids.dirtDef;
}

// Gradient of improved noise for each 8-bit hash as coefficients on (dx, dy, dz): two of them
// are +-1 and one is 0, so gx*dx + gy*dy + gz*dz equals the branchy reference form exactly.
struct GradTable {
  float g[256][4];
  GradTable() {
    for (int h = 0; h < 256; ++h) {
      float c[3] = {Perlin::Grad(h, 1, 0, 0), Perlin::Grad(h, 0, 1, 0), Perlin::Grad(h, 0, 0, 1)};
      g[h][0] = c[0];
      g[h][1] = c[1];
      g[h][2] = c[2];
      g[h][3] = 0.f;
    }
  }
};
const GradTable kGrad;

inline float G(int hash, float dx, float dy, float dz) {
  const float* g = kGrad.g[hash];
  return g[0] * dx + g[1] * dy + g[2] * dz;
}

// Lattice data of one axis sample for one octave.
struct AxisLattice {
  int i;        // lattice index masked to 0..255
  float f, f1;  // fraction and fraction - 1
  float fade;
};

inline AxisLattice Lattice(float c) {
  float fl = std::floor(c);
  AxisLattice a;
  a.i = static_cast<int>(fl) & 255;
  a.f = c - fl;
  a.f1 = a.f - 1.f;
  a.fade = Perlin::Fade(a.f);
  return a;
}

// Accumulates w * Noise(x, y, z) of one octave into sum[] for a whole chunk. The per-axis lattice
// work is done once per row instead of once per cell; the arithmetic per sample matches
// Perlin::Noise operation for operation.
void AccumulateOctave(const eng::Vec3i size, const std::vector<AxisLattice>& lx,
                      const std::vector<AxisLattice>& ly, const std::vector<AxisLattice>& lz,
                      float w, float* sum) {
  const auto& p = Perlin::perm;
  float* out = sum;
  for (int x = 0; x < size.x; ++x) {
    const AxisLattice ax = lx[x];
    const int pX = p[ax.i], pX1 = p[ax.i + 1];
    for (int y = 0; y < size.y; ++y) {
      const AxisLattice ay = ly[y];
      const int A = (pX + ay.i) & 255, B = (pX1 + ay.i) & 255;
      const int pA = p[A], pA1 = p[A + 1], pB = p[B], pB1 = p[B + 1];
      const float u = ax.fade, v = ay.fade;
      const float fx = ax.f, fx1 = ax.f1, fy = ay.f, fy1 = ay.f1;
      for (int z = 0; z < size.z; ++z) {
        const AxisLattice az = lz[z];
        const int AA = (pA + az.i) & 255, AB = (pA1 + az.i) & 255;
        const int BA = (pB + az.i) & 255, BB = (pB1 + az.i) & 255;
        const float fz = az.f, fz1 = az.f1;
        float g000 = G(p[AA], fx, fy, fz), g100 = G(p[BA], fx1, fy, fz);
        float g010 = G(p[AB], fx, fy1, fz), g110 = G(p[BB], fx1, fy1, fz);
        float g001 = G(p[AA + 1], fx, fy, fz1), g101 = G(p[BA + 1], fx1, fy, fz1);
        float g011 = G(p[AB + 1], fx, fy1, fz1), g111 = G(p[BB + 1], fx1, fy1, fz1);
        float n = Perlin::Lerp(
            az.fade,
            Perlin::Lerp(v, Perlin::Lerp(u, g000, g100), Perlin::Lerp(u, g010, g110)),
            Perlin::Lerp(v, Perlin::Lerp(u, g001, g101), Perlin::Lerp(u, g011, g111)));
        *out++ += w * n;
      }
    }
  }
}

// Fractal noise of every cell into sum[], in storage order.
void ChunkFbm(const WorldSettings& s, eng::Vec3 origin, std::vector<float>& sum) {
  const eng::Vec3i size = s.chunkSize;
  const eng::Vec3 po = NoiseOrigin(s, origin);
  const float sc = s.noiseScale;
  std::vector<float> cx(size.x), cy(size.y), cz(size.z);
  for (int i = 0; i < size.x; ++i) cx[i] = AxisCoord(po.x, sc, s.noiseOffset.x, i);
  for (int i = 0; i < size.y; ++i) cy[i] = AxisCoord(po.y, sc, s.noiseOffset.y, i);
  for (int i = 0; i < size.z; ++i) cz[i] = AxisCoord(po.z, sc, s.noiseOffset.z, i);
  sum.assign(static_cast<size_t>(size.x) * size.y * size.z, 0.f);
  std::vector<AxisLattice> lx(size.x), ly(size.y), lz(size.z);
  float w = 0.5f;
  for (int k = 0; k < s.fractalLevel; ++k) {
    for (int i = 0; i < size.x; ++i) lx[i] = Lattice(cx[i]), cx[i] *= 2.f;
    for (int i = 0; i < size.y; ++i) ly[i] = Lattice(cy[i]), cy[i] *= 2.f;
    for (int i = 0; i < size.z; ++i) lz[i] = Lattice(cz[i]), cz[i] *= 2.f;
    AccumulateOctave(size, lx, ly, lz, w, sum.data());
    w *= 0.5f;
  }
}

}  // namespace

int32_t TerrainCellFor(float n, int y, int sizeY, float heightMultiplier, const WellKnownBlocks& ids) {
  return Classify(n, y, sizeY, heightMultiplier, ids);
}

float TerrainNoiseAt(const WorldSettings& s, eng::Vec3 origin, int x, int y, int z) {
  const eng::Vec3 p = NoiseOrigin(s, origin);
  const float sc = s.noiseScale;
  const eng::Vec3 o = s.noiseOffset;
  return Perlin::Fbm(AxisCoord(p.x, sc, o.x, x), AxisCoord(p.y, sc, o.y, y),
                     AxisCoord(p.z, sc, o.z, z), s.fractalLevel) /
             kNoiseDivisor +
         kNoiseCentre;
}

void GenerateMapScalar(ChunkCells& cells, const TerrainInputs& in) {
  const WorldSettings& s = *in.settings;
  cells.Allocate(s.chunkSize);
  const eng::Vec3i size = cells.size;
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y)
      for (int z = 0; z < size.z; ++z) {
        float n = TerrainNoiseAt(s, in.origin, x, y, z);
        cells.map[cells.GetFlattenedIndex(x, y, z)] =
            Classify(n, y, size.y, s.heightMultiplier, *in.ids);
      }
}

void GenerateMapInternal(ChunkCells& cells, const TerrainInputs& in) {
  const WorldSettings& s = *in.settings;
  cells.Allocate(s.chunkSize);
  if (cells.map.empty()) return;
  // One buffer per thread of generation (the main thread): no allocation once warm.
  static thread_local std::vector<float> sum;
  ChunkFbm(s, in.origin, sum);
  const eng::Vec3i size = cells.size;
  size_t i = 0;
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y)
      for (int z = 0; z < size.z; ++z, ++i)
        cells.map[i] =
            Classify(sum[i] / kNoiseDivisor + kNoiseCentre, y, size.y, s.heightMultiplier, *in.ids);
}

void GenerateMapSlice(ChunkCells& cells, const TerrainInputs& in, int x) {
  const WorldSettings& s = *in.settings;
  const eng::Vec3i size = cells.size;
  if (x < 0 || x >= size.x) return;
  for (int y = 0; y < size.y; ++y)
    for (int z = 0; z < size.z; ++z) {
      float n = TerrainNoiseAt(s, in.origin, x, y, z);
      cells.map[cells.GetFlattenedIndex(x, y, z)] =
          Classify(n, y, size.y, s.heightMultiplier, *in.ids);
    }
}

void GrowTree(ChunkCells& cells, int x, int y, int z, int c, int bark, int leaves) {
  const int half = c / 2;
  for (int l = 1; l <= c; ++l) {
    if (l < c) cells.SetBlockAt(x, y + l, z, bark);
    if (l > half) {
      int b = std::abs(l - half - 1);
      int e = (4 - b) / 2;
      for (int dx = -e; dx <= e; ++dx)
        for (int dz = -e; dz <= e; ++dz)
          if (l == c || dx != 0 || dz != 0) cells.SetBlockAt(x + dx, y + l, z + dz, leaves);
    }
  }
}

void GenerateTreesSlice(ChunkCells& cells, const TerrainInputs& in, int x, int bark, int leaves) {
  const WorldSettings& s = *in.settings;
  const int grass = in.ids->dirtWithGrassDef;
  // Cells below 0 hold no grass, so stopping there changes nothing when the water level is low.
  for (int y = cells.size.y - 1; y > s.waterLevel && y >= 0; --y)
    for (int z = cells.size.z - 1; z >= 0; --z)
      if (cells.GetBlockAt(x, y, z) == grass && eng::Random::Range(0, 100) == 50)
        GrowTree(cells, x, y, z, eng::Random::Range(4, 8), bark, leaves);
}

void GenerateTreesInternal(ChunkCells& cells, const TerrainInputs& in) {
  int bark = FindIndex(*in.defIndexes, "OakBark");
  int leaves = FindIndex(*in.defIndexes, "OakLeaves");
  if (bark < 0 || leaves < 0 || !cells.HasMap()) return;
  for (int x = cells.size.x - 1; x >= 0; --x) GenerateTreesSlice(cells, in, x, bark, leaves);
}
