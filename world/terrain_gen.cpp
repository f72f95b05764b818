// Terrain rule, tree rule, and a tuned noise pass that reproduces the per-cell samples exactly.
#include "world/terrain_gen.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// Round half to even, as the height rule needs, without the library call baseline x86-64 makes
// for nearbyint: adding and removing 1.5 x 2^23 leaves the nearest whole number (ties to even)
// for every |v| < 2^22.
inline int RoundHalfEven(float v) {
  if (std::fabs(v) < 4194304.f) return static_cast<int>((v + 12582912.f) - 12582912.f);
  return eng::RoundToInt(v);
}

// Turns a cell's noise value into its block, drawing from the global generator exactly where the
// rule draws.
int32_t Classify(float n, int y, int sizeY, float heightMultiplier,
                        const WellKnownBlocks& ids) {
  if (n < kCaveThreshold) return ids.airDef;
  int h = RoundHalfEven(((n - kNoiseCentre) * heightMultiplier + kNoiseCentre) * sizeY);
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
  float fl = Perlin::Floor(c);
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
                      float w, float* sum, const uint8_t* skip) {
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
        if (skip && skip[out - sum]) {
          ++out;
          continue;
        }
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

// Four floats operated on lane by lane with plain IEEE arithmetic (no fused multiply-add: the
// library is built with -ffp-contract=off), so each lane computes exactly what scalar code would.
typedef float v4 __attribute__((vector_size(16)));

// Gradient coefficients of the four lattice corners (X, Y), (X+1, Y), (X, Y+1), (X+1, Y+1) at
// one lattice height Z, lane by lane in that order.
struct alignas(16) CornerLayer {
  v4 gx, gy, gz;
};

// The same octave as AccumulateOctave, four corners at a time. The hash of a corner depends only
// on its own lattice coordinates (the table's 257th entry repeats the first, so "index + 1"
// equals "(index + 1) and 255"), so the corners of one (X, Y) column are hashed once per lattice
// height and shared by every cell that falls in that column. Returns false (doing nothing) when
// the chunk spans too many lattice heights for the table, which only absurd scales produce.
bool AccumulateOctaveLayers(const eng::Vec3i size, const std::vector<AxisLattice>& lx,
                            const std::vector<AxisLattice>& ly, const std::vector<AxisLattice>& lz,
                            const std::vector<int>& zFloor, float w, float* sum, const uint8_t* skip) {
  constexpr int kMaxLayers = 128;
  int zmin = zFloor[0], zmax = zFloor[0];
  for (int z : zFloor) zmin = std::min(zmin, z), zmax = std::max(zmax, z);
  const int layerCount = zmax - zmin + 2;
  if (layerCount > kMaxLayers) return false;
  static thread_local std::vector<CornerLayer> layers;
  layers.resize(layerCount);
  // Layers are hashed when a cell first needs them in the current (X, Y) column.
  static thread_local std::vector<int> builtFor;
  builtFor.assign(layerCount, -1);
  static thread_local std::vector<int> zIndex;
  zIndex.resize(size.z);
  for (int z = 0; z < size.z; ++z) zIndex[z] = zFloor[z] - zmin;

  const auto& p = Perlin::perm;
  int cachedX = -1, cachedY = -1, column = -1;
  int pA = 0, pA1 = 0, pB = 0, pB1 = 0;
  auto layer = [&](int l) -> const CornerLayer& {
    CornerLayer& L = layers[l];
    if (builtFor[l] != column) {
      builtFor[l] = column;
      const int Z = (zmin + l) & 255;
      const int h[4] = {p[(pA + Z) & 255], p[(pB + Z) & 255], p[(pA1 + Z) & 255], p[(pB1 + Z) & 255]};
      for (int c = 0; c < 4; ++c) {
        const float* g = kGrad.g[h[c]];
        L.gx[c] = g[0], L.gy[c] = g[1], L.gz[c] = g[2];
      }
    }
    return L;
  };
  float* out = sum;
  for (int x = 0; x < size.x; ++x) {
    const AxisLattice ax = lx[x];
    const v4 DX = {ax.f, ax.f1, ax.f, ax.f1};
    const v4 U = {ax.fade, ax.fade, ax.fade, ax.fade};
    for (int y = 0; y < size.y; ++y) {
      const AxisLattice ay = ly[y];
      if (ax.i != cachedX || ay.i != cachedY) {
        cachedX = ax.i, cachedY = ay.i, ++column;
        const int A = (p[ax.i] + ay.i) & 255, B = (p[ax.i + 1] + ay.i) & 255;
        pA = p[A], pA1 = p[A + 1], pB = p[B], pB1 = p[B + 1];
        // Every cell of the column samples: hash all its layers up front.
        if (!skip)
          for (int l = 0; l < layerCount; ++l) layer(l);
      }
      const v4 DY = {ay.f, ay.f, ay.f1, ay.f1};
      const v4 V = {ay.fade, ay.fade, ay.fade, ay.fade};
      int z = 0;
      if (!skip) {
        // Runs of cells in one lattice height share all eight corner gradients: four cells at
        // a time, one per lane, with the same operations as the corner-lane path below.
        while (z < size.z) {
          const int li = zIndex[z];
          int runEnd = z + 1;
          while (runEnd < size.z && zIndex[runEnd] == li) ++runEnd;
          if (runEnd - z >= 4) {
            const CornerLayer& L0 = layers[li];
            const CornerLayer& L1 = layers[li + 1];
            const v4 A0 = L0.gx * DX + L0.gy * DY, A1 = L1.gx * DX + L1.gy * DY;
            auto bc = [](float f) { return v4{f, f, f, f}; };
            const v4 a000 = bc(A0[0]), a100 = bc(A0[1]), a010 = bc(A0[2]), a110 = bc(A0[3]);
            const v4 a001 = bc(A1[0]), a101 = bc(A1[1]), a011 = bc(A1[2]), a111 = bc(A1[3]);
            const v4 z000 = bc(L0.gz[0]), z100 = bc(L0.gz[1]), z010 = bc(L0.gz[2]), z110 = bc(L0.gz[3]);
            const v4 z001 = bc(L1.gz[0]), z101 = bc(L1.gz[1]), z011 = bc(L1.gz[2]), z111 = bc(L1.gz[3]);
            const v4 W4 = bc(w);
            for (; z + 4 <= runEnd; z += 4, out += 4) {
              const v4 FZ = {lz[z].f, lz[z + 1].f, lz[z + 2].f, lz[z + 3].f};
              const v4 FZ1 = {lz[z].f1, lz[z + 1].f1, lz[z + 2].f1, lz[z + 3].f1};
              const v4 FW = {lz[z].fade, lz[z + 1].fade, lz[z + 2].fade, lz[z + 3].fade};
              const v4 g000 = a000 + z000 * FZ, g100 = a100 + z100 * FZ;
              const v4 g010 = a010 + z010 * FZ, g110 = a110 + z110 * FZ;
              const v4 g001 = a001 + z001 * FZ1, g101 = a101 + z101 * FZ1;
              const v4 g011 = a011 + z011 * FZ1, g111 = a111 + z111 * FZ1;
              const v4 x00 = g000 + U * (g100 - g000), x10 = g010 + U * (g110 - g010);
              const v4 x01 = g001 + U * (g101 - g001), x11 = g011 + U * (g111 - g011);
              const v4 y0 = x00 + V * (x10 - x00), y1 = x01 + V * (x11 - x01);
              const v4 n = y0 + FW * (y1 - y0);
              v4 acc;
              std::memcpy(&acc, out, sizeof acc);
              acc += W4 * n;
              std::memcpy(out, &acc, sizeof acc);
            }
          }
          // The rest of the run goes through the corner-lane path.
          for (; z < runEnd; ++z, ++out) {
            const AxisLattice az = lz[z];
            const CornerLayer& L0 = layers[zIndex[z]];
            const CornerLayer& L1 = layers[zIndex[z] + 1];
            const v4 FZ = {az.f, az.f, az.f, az.f}, FZ1 = {az.f1, az.f1, az.f1, az.f1};
            const v4 G0 = (L0.gx * DX + L0.gy * DY) + L0.gz * FZ;
            const v4 G1 = (L1.gx * DX + L1.gy * DY) + L1.gz * FZ1;
            const v4 Ax = __builtin_shufflevector(G0, G1, 0, 2, 4, 6);
            const v4 Bx = __builtin_shufflevector(G0, G1, 1, 3, 5, 7);
            const v4 X = Ax + U * (Bx - Ax);
            const v4 Cy = __builtin_shufflevector(X, X, 0, 2, 0, 2);
            const v4 Dy = __builtin_shufflevector(X, X, 1, 3, 1, 3);
            const v4 Y = Cy + V * (Dy - Cy);
            *out += w * (Y[0] + az.fade * (Y[1] - Y[0]));
          }
        }
        continue;
      }
      for (; z < size.z; ++z, ++out) {
        if (skip && skip[out - sum]) continue;
        const AxisLattice az = lz[z];
        const CornerLayer& L0 = layer(zIndex[z]);
        const CornerLayer& L1 = layer(zIndex[z] + 1);
        const v4 FZ = {az.f, az.f, az.f, az.f}, FZ1 = {az.f1, az.f1, az.f1, az.f1};
        // (g000, g100, g010, g110) and (g001, g101, g011, g111), each (gx*dx + gy*dy) + gz*dz.
        const v4 G0 = (L0.gx * DX + L0.gy * DY) + L0.gz * FZ;
        const v4 G1 = (L1.gx * DX + L1.gy * DY) + L1.gz * FZ1;
        const v4 Ax = __builtin_shufflevector(G0, G1, 0, 2, 4, 6);
        const v4 Bx = __builtin_shufflevector(G0, G1, 1, 3, 5, 7);
        const v4 X = Ax + U * (Bx - Ax);  // lerp along x: (y0z0, y1z0, y0z1, y1z1)
        const v4 Cy = __builtin_shufflevector(X, X, 0, 2, 0, 2);
        const v4 Dy = __builtin_shufflevector(X, X, 1, 3, 1, 3);
        const v4 Y = Cy + V * (Dy - Cy);  // lerp along y: (z0, z1, -, -)
        const float n = Y[0] + az.fade * (Y[1] - Y[0]);
        *out += w * n;
      }
    }
  }
  return true;
}

// Whether a cell's block is already certain from a partial fractal sum: every octave still to
// come adds at most 1.5 x its weight (each corner gradient is at most |dx| + |dy| + |dz| and the
// fade-weighted sum of those is at most 0.5 per axis), plus a margin far above float rounding.
// Air needs no more noise; a cell deep under the surface takes the stone path whatever its soil
// depth draw, and that path reads no noise value either.
enum class Certain : uint8_t { No, Air, Deep };

inline Certain Decide(float partial, float remainingWeight, int y, int sizeY, float heightMultiplier) {
  const float bound = 1.5f * remainingWeight + 1e-4f;
  const float nLo = (partial - bound) / kNoiseDivisor + kNoiseCentre;
  const float nHi = (partial + bound) / kNoiseDivisor + kNoiseCentre;
  if (nHi < kCaveThreshold) return Certain::Air;
  auto height = [&](float n) {
    return RoundHalfEven(((n - kNoiseCentre) * heightMultiplier + kNoiseCentre) * sizeY);
  };
  const int hA = height(nLo), hB = height(nHi);  // the height rule is monotonic in n
  const int hMin = std::min(hA, hB), hMax = std::max(hA, hB);
  if (y > hMax) return Certain::Air;
  if (nLo >= kCaveThreshold && y + 5 <= hMin) return Certain::Deep;  // soil depth is at most 4
  return Certain::No;
}

// The stone path of the terrain rule for a cell known to lie more than 4 below its surface, with
// the same draws in the same order.
inline int32_t DeepCell(int y, const WellKnownBlocks& ids) {
  int32_t cell = -1;
  if (y == 0) cell = ids.bedrockDef;
  else if (eng::Random::Range(0, 2) >= y) cell = ids.bedrockDef;
  eng::Random::Range(1, 5);  // soil depth: drawn, and always shallower than this cell's depth
  if (cell == -1) cell = ids.stoneDef;
  if (eng::Random::Range(0, 100) == 21) cell = ids.diamondDef;
  return cell;
}

// Fractal noise of every cell into sum[], in storage order. From octave `decideFrom` on, cells
// whose block the partial sum already fixes are marked in `certain` and get no more octaves.
void ChunkFbm(const WorldSettings& s, eng::Vec3 origin, int decideFrom, std::vector<float>& sum,
              std::vector<Certain>& certain) {
  const eng::Vec3i size = s.chunkSize;
  const eng::Vec3 po = NoiseOrigin(s, origin);
  const float sc = s.noiseScale;
  std::vector<float> cx(size.x), cy(size.y), cz(size.z);
  for (int i = 0; i < size.x; ++i) cx[i] = AxisCoord(po.x, sc, s.noiseOffset.x, i);
  for (int i = 0; i < size.y; ++i) cy[i] = AxisCoord(po.y, sc, s.noiseOffset.y, i);
  for (int i = 0; i < size.z; ++i) cz[i] = AxisCoord(po.z, sc, s.noiseOffset.z, i);
  const size_t cellCount = static_cast<size_t>(size.x) * size.y * size.z;
  sum.assign(cellCount, 0.f);
  certain.assign(cellCount, Certain::No);
  std::vector<AxisLattice> lx(size.x), ly(size.y), lz(size.z);
  std::vector<int> zFloor(size.z);
  const int octaves = s.fractalLevel;
  const float wEnd = std::ldexp(1.f, -std::min(std::max(octaves, 0), 126));
  float w = 0.5f;
  for (int k = 0; k < octaves; ++k) {
    const uint8_t* skip = nullptr;
    if (k >= decideFrom) {
      // Weight still to come: 0.5^k - 0.5^octaves = 2w - wEnd.
      size_t i = 0;
      for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y)
          for (int z = 0; z < size.z; ++z, ++i)
            if (certain[i] == Certain::No)
              certain[i] = Decide(sum[i], 2.f * w - wEnd, y, size.y, s.heightMultiplier);
      skip = reinterpret_cast<const uint8_t*>(certain.data());
    }
    bool layered = true;
    for (int i = 0; i < size.x; ++i) lx[i] = Lattice(cx[i]), cx[i] *= 2.f;
    for (int i = 0; i < size.y; ++i) ly[i] = Lattice(cy[i]), cy[i] *= 2.f;
    for (int i = 0; i < size.z; ++i) {
      lz[i] = Lattice(cz[i]);
      // Whole lattice heights, kept unmasked so neighbours stay neighbours across 255 -> 0.
      float fl = Perlin::Floor(cz[i]);
      layered = layered && std::fabs(fl) < 1e9f;
      zFloor[i] = layered ? static_cast<int>(fl) : 0;
      cz[i] *= 2.f;
    }
    if (!layered || !AccumulateOctaveLayers(size, lx, ly, lz, zFloor, w, sum.data(), skip))
      AccumulateOctave(size, lx, ly, lz, w, sum.data(), skip);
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
  const eng::Vec3i size = cells.size;
  // The last two octaves only go to cells whose block the partial sum leaves open. Buffers are
  // per thread of generation (the main thread), so no allocation once warm.
  static thread_local std::vector<float> sum;
  static thread_local std::vector<Certain> certain;
  ChunkFbm(s, in.origin, std::max(1, s.fractalLevel - 2), sum, certain);
  size_t i = 0;
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y)
      for (int z = 0; z < size.z; ++z, ++i) {
        switch (certain[i]) {
          case Certain::Air: cells.map[i] = in.ids->airDef; break;
          case Certain::Deep: cells.map[i] = DeepCell(y, *in.ids); break;
          default:
            cells.map[i] = Classify(sum[i] / kNoiseDivisor + kNoiseCentre, y, size.y,
                                    s.heightMultiplier, *in.ids);
        }
      }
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
