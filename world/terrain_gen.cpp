// Terrain rule, tree rule, and a tuned noise pass that reproduces the per-cell samples exactly.
#include "world/terrain_gen.h"

#include <cmath>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Gradient coefficients by position in a doubled permutation table: entry i belongs to the hash
// perm[i and 255]. The corners of one (X, Y) column at consecutive lattice heights hash to
// consecutive positions ((perm[..] + Z) and 255 steps by one with Z), so a row of cells reads its
// corners' gradients as contiguous runs, four heights per load.
struct PermGradTable {
  alignas(16) float gx[512], gy[512], gz[512];
  PermGradTable() {
    for (int i = 0; i < 512; ++i) {
      const float* g = kGrad.g[Perlin::perm[i & 255]];
      gx[i] = g[0], gy[i] = g[1], gz[i] = g[2];
    }
  }
};
const PermGradTable kPermGrad;

inline v4 Load4(const float* p) {
  v4 r;
  std::memcpy(&r, p, sizeof r);
  return r;
}
inline v4 Bc(float f) { return v4{f, f, f, f}; }

// Whether four neighbouring decision bytes (0 open, 1 or 2 decided) are all decided.
inline bool AllDecided(const uint8_t* d) {
  uint32_t w;
  std::memcpy(&w, d, sizeof w);
  return ((w | (w >> 1)) & 0x01010101u) == 0x01010101u;
}

// Rows r0..r3 (one per corner, four heights each) into four heights of four corners.
inline void Transpose(const v4 r[4], v4* out) {
  const v4 t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5);
  const v4 t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
  const v4 t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5);
  const v4 t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
  out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  out[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  out[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// The same octave as AccumulateOctave, four corners at a time. The hash of a corner depends only
// on its own lattice coordinates (the table's 257th entry repeats the first, so "index + 1"
// equals "(index + 1) and 255"). For each row of cells (one x, one y) the four (X, Y) corners'
// gradients are dotted with the row's (dx, dy) once per lattice height, heights four at a time;
// every cell of the row then adds its own dz term. Per sample the operations match
// Perlin::Noise one for one. Returns false (doing nothing) when the chunk spans too many lattice
// heights for the buffers, which only absurd scales produce.
bool AccumulateOctaveLayers(const eng::Vec3i size, const std::vector<AxisLattice>& lx,
                            const std::vector<AxisLattice>& ly, const std::vector<AxisLattice>& lz,
                            const std::vector<int>& zFloor, float w, float* sum, const uint8_t* skip) {
  constexpr int kMaxLayers = 128;
  int zmin = zFloor[0], zmax = zFloor[0];
  for (int z : zFloor) zmin = std::min(zmin, z), zmax = std::max(zmax, z);
  const int layerCount = zmax - zmin + 2;
  if (layerCount > kMaxLayers) return false;
  // Per lattice height l (from zmin): xy[l] = gx*dx + gy*dy and gz[l], lane by corner
  // (X, Y), (X+1, Y), (X, Y+1), (X+1, Y+1). Padded so the last group of four stays inside.
  alignas(16) v4 xy[kMaxLayers + 4], gz[kMaxLayers + 4];
  // Per cell along z: its lattice height (from zmin), dz to the lower and upper corners, fade.
  static thread_local std::vector<int> zIndex;
  static thread_local std::vector<float> fz, fz1, fw;
  zIndex.resize(size.z);
  fz.resize(size.z), fz1.resize(size.z), fw.resize(size.z);
  for (int z = 0; z < size.z; ++z)
    zIndex[z] = zFloor[z] - zmin, fz[z] = lz[z].f, fz1[z] = lz[z].f1, fw[z] = lz[z].fade;
  const v4 W4 = Bc(w);

  const auto& p = Perlin::perm;
  const PermGradTable& T = kPermGrad;
  float* out = sum;
  for (int x = 0; x < size.x; ++x) {
    const AxisLattice ax = lx[x];
    const v4 U = Bc(ax.fade);
    const int pX = p[ax.i], pX1 = p[ax.i + 1];
    for (int y = 0; y < size.y; ++y, out += size.z) {
      const AxisLattice ay = ly[y];
      // The heights this row needs: all of them, or those of its cells still sampled.
      int lo = 0, hi = layerCount;
      if (skip) {
        // A group of four with one cell still sampled computes all four.
        const uint8_t* sk = skip + (out - sum);
        lo = kMaxLayers, hi = -1;
        int z = 0;
        for (; z + 4 <= size.z; z += 4) {
          if (AllDecided(sk + z)) continue;
          // Lattice heights are monotonic along z, so the group's ends bound it.
          lo = std::min(lo, std::min(zIndex[z], zIndex[z + 3]));
          hi = std::max(hi, std::max(zIndex[z], zIndex[z + 3]) + 2);
        }
        for (; z < size.z; ++z)
          if (!sk[z]) lo = std::min(lo, zIndex[z]), hi = std::max(hi, zIndex[z] + 2);
        if (hi < 0) continue;
      }
      const int A = (pX + ay.i) & 255, B = (pX1 + ay.i) & 255;
      const int base[4] = {(p[A] + zmin) & 255, (p[B] + zmin) & 255, (p[A + 1] + zmin) & 255,
                           (p[B + 1] + zmin) & 255};
      const float dx[4] = {ax.f, ax.f1, ax.f, ax.f1}, dy[4] = {ay.f, ay.f, ay.f1, ay.f1};
      for (int l = lo; l < hi; l += 4) {
        v4 rxy[4], rz[4];
        for (int c = 0; c < 4; ++c) {
          const int i = base[c] + l;
          rxy[c] = Load4(T.gx + i) * Bc(dx[c]) + Load4(T.gy + i) * Bc(dy[c]);
          rz[c] = Load4(T.gz + i);
        }
        Transpose(rxy, xy + l);
        Transpose(rz, gz + l);
      }
      const v4 V = Bc(ay.fade);
      const uint8_t* sk = skip ? skip + (out - sum) : nullptr;
      float* o = out;
      int z = 0;
      for (; z + 4 <= size.z; z += 4, o += 4) {
        if (sk && AllDecided(sk + z)) continue;
        const int* li = &zIndex[z];
        const v4 FZ = Load4(&fz[z]), FZ1 = Load4(&fz1[z]), FW = Load4(&fw[z]);
        v4 n;
        if (li[0] == li[1] && li[0] == li[2] && li[0] == li[3]) {
          // One lattice height for all four: the eight corner gradients are shared, one cell
          // per lane.
          const v4 A0 = xy[li[0]], A1 = xy[li[0] + 1], Z0 = gz[li[0]], Z1 = gz[li[0] + 1];
          const v4 g000 = Bc(A0[0]) + Bc(Z0[0]) * FZ, g100 = Bc(A0[1]) + Bc(Z0[1]) * FZ;
          const v4 g010 = Bc(A0[2]) + Bc(Z0[2]) * FZ, g110 = Bc(A0[3]) + Bc(Z0[3]) * FZ;
          const v4 g001 = Bc(A1[0]) + Bc(Z1[0]) * FZ1, g101 = Bc(A1[1]) + Bc(Z1[1]) * FZ1;
          const v4 g011 = Bc(A1[2]) + Bc(Z1[2]) * FZ1, g111 = Bc(A1[3]) + Bc(Z1[3]) * FZ1;
          const v4 x00 = g000 + U * (g100 - g000), x10 = g010 + U * (g110 - g010);
          const v4 x01 = g001 + U * (g101 - g001), x11 = g011 + U * (g111 - g011);
          const v4 y0 = x00 + V * (x10 - x00), y1 = x01 + V * (x11 - x01);
          n = y0 + FW * (y1 - y0);
        } else {
          // Corners in lanes: per cell (g000, g100, g010, g110) and (g001, g101, g011, g111),
          // each (gx*dx + gy*dy) + gz*dz, then the x lerp; the y and z lerps of the four cells
          // are then packed two and four to a register.
          v4 X[4];
          for (int j = 0; j < 4; ++j) {
            const v4 G0 = xy[li[j]] + gz[li[j]] * Bc(FZ[j]);
            const v4 G1 = xy[li[j] + 1] + gz[li[j] + 1] * Bc(FZ1[j]);
            const v4 Ax = __builtin_shufflevector(G0, G1, 0, 2, 4, 6);
            const v4 Bx = __builtin_shufflevector(G0, G1, 1, 3, 5, 7);
            X[j] = Ax + U * (Bx - Ax);  // (y0z0, y1z0, y0z1, y1z1)
          }
          const v4 C01 = __builtin_shufflevector(X[0], X[1], 0, 2, 4, 6);
          const v4 D01 = __builtin_shufflevector(X[0], X[1], 1, 3, 5, 7);
          const v4 C23 = __builtin_shufflevector(X[2], X[3], 0, 2, 4, 6);
          const v4 D23 = __builtin_shufflevector(X[2], X[3], 1, 3, 5, 7);
          const v4 Y01 = C01 + V * (D01 - C01);  // (z0, z1) of cells 0 and 1
          const v4 Y23 = C23 + V * (D23 - C23);
          const v4 Z0 = __builtin_shufflevector(Y01, Y23, 0, 2, 4, 6);
          const v4 Z1 = __builtin_shufflevector(Y01, Y23, 1, 3, 5, 7);
          n = Z0 + FW * (Z1 - Z0);
        }
        const v4 acc = Load4(o) + W4 * n;
        std::memcpy(o, &acc, sizeof acc);
      }
      for (; z < size.z; ++z, ++o) {
        if (sk && sk[z]) continue;
        const int li = zIndex[z];
        const v4 G0 = xy[li] + gz[li] * Bc(fz[z]);
        const v4 G1 = xy[li + 1] + gz[li + 1] * Bc(fz1[z]);
        const v4 Ax = __builtin_shufflevector(G0, G1, 0, 2, 4, 6);
        const v4 Bx = __builtin_shufflevector(G0, G1, 1, 3, 5, 7);
        const v4 X = Ax + U * (Bx - Ax);
        const v4 Cy = __builtin_shufflevector(X, X, 0, 2, 0, 2);
        const v4 Dy = __builtin_shufflevector(X, X, 1, 3, 1, 3);
        const v4 Y = Cy + V * (Dy - Cy);
        *o += w * (Y[0] + fw[z] * (Y[1] - Y[0]));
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

typedef int32_t v4i __attribute__((vector_size(16)));

// Decide for every cell still open, four cells of a row at a time: the same float operations
// lane by lane, so the same answers. A group whose height value leaves the range of the
// add-and-subtract rounding goes through Decide itself.
void DecideOpenCells(const float* sum, Certain* certain, eng::Vec3i size, float remainingWeight,
                     float heightMultiplier) {
  const v4 B = Bc(1.5f * remainingWeight + 1e-4f), Div = Bc(kNoiseDivisor), Mid = Bc(kNoiseCentre);
  const v4 Cave = Bc(kCaveThreshold), HM = Bc(heightMultiplier), SY = Bc(static_cast<float>(size.y));
  const v4 Round = Bc(12582912.f), Lim = Bc(4194304.f);
  size_t i = 0;
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y) {
      const v4 Y = Bc(static_cast<float>(y)), Y5 = Bc(static_cast<float>(y + 5));
      int z = 0;
      for (; z + 4 <= size.z; z += 4, i += 4) {
        uint32_t old;
        std::memcpy(&old, certain + i, sizeof old);
        // Values are 0 (open), 1 or 2: keep[b] is 0xFF where byte b is already decided.
        const uint32_t keep = ((old | (old >> 1)) & 0x01010101u) * 0xFFu;
        if (keep == 0xFFFFFFFFu) continue;
        const v4 P = Load4(sum + i);
        const v4 nLo = (P - B) / Div + Mid, nHi = (P + B) / Div + Mid;
        const v4 vA = ((nLo - Mid) * HM + Mid) * SY, vB = ((nHi - Mid) * HM + Mid) * SY;
        const v4i inRange = (vA < Lim) & (vA > -Lim) & (vB < Lim) & (vB > -Lim);
        if (!(inRange[0] & inRange[1] & inRange[2] & inRange[3])) {
          for (int j = 0; j < 4; ++j)
            if (certain[i + j] == Certain::No)
              certain[i + j] = Decide(sum[i + j], remainingWeight, y, size.y, heightMultiplier);
          continue;
        }
        const v4 hA = (vA + Round) - Round, hB = (vB + Round) - Round;
        const v4i aLess = hA < hB;
        const v4i ia = std::bit_cast<v4i>(hA), ib = std::bit_cast<v4i>(hB);
        const v4 hMin = std::bit_cast<v4>((aLess & ia) | (~aLess & ib));
        const v4 hMax = std::bit_cast<v4>((aLess & ib) | (~aLess & ia));
        const v4i air = (nHi < Cave) | (Y > hMax);
        const v4i deep = ~air & (nLo >= Cave) & (Y5 <= hMin);
        const v4i code = (air & 1) | (deep & 2);
#ifdef __SSE2__
        // Lanes to bytes with two saturating packs (the lanes are 0..2, so nothing saturates).
        const __m128i c16 = _mm_packs_epi32(std::bit_cast<__m128i>(code), std::bit_cast<__m128i>(code));
        const uint32_t fresh = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c16, c16)));
#else
        const uint32_t fresh = uint32_t(code[0]) | uint32_t(code[1]) << 8 | uint32_t(code[2]) << 16 |
                               uint32_t(code[3]) << 24;
#endif
        const uint32_t merged = (old & keep) | (fresh & ~keep);
        std::memcpy(certain + i, &merged, sizeof merged);
      }
      for (; z < size.z; ++z, ++i)
        if (certain[i] == Certain::No)
          certain[i] = Decide(sum[i], remainingWeight, y, size.y, heightMultiplier);
    }
}

// Decide as thresholds on the partial sum, one pair per layer y. With a height multiplier of 0 or
// more every step from the partial sum to the height is monotonic (IEEE operations round
// monotonically), so Decide gives Air for every sum below some value and Deep for every sum from
// some value up: a binary search over the floats in [-kSumReach, kSumReach] (partial sums stay
// within 1.5 in magnitude) finds both exactly, and comparing against them marks the very cells
// Decide marks. Sums outside the searched range stay open.
constexpr float kSumReach = 2.f;

struct DecideThresholds {
  int sizeY = 0;
  float remainingWeight = 0.f, heightMultiplier = 0.f;
  std::vector<float> airBelow, deepFrom;  // per y: Air for sums < airBelow, Deep for sums >= deepFrom
};

// Floats in the order of their values as integers (an involution: it also maps back).
inline int32_t OrderedKey(int32_t bits) { return bits ^ ((bits >> 31) & 0x7FFFFFFF); }
inline int32_t KeyOf(float f) { return OrderedKey(std::bit_cast<int32_t>(f)); }
inline float FloatOf(int32_t key) { return std::bit_cast<float>(OrderedKey(key)); }

// The smallest float of [-kSumReach, kSumReach] where `holds` turns true (holds is false below
// and true from there on), or just past kSumReach when it never does.
template <class Pred>
float FirstHolding(Pred holds) {
  int64_t lo = KeyOf(-kSumReach), hi = KeyOf(kSumReach);
  if (holds(-kSumReach)) return -kSumReach;
  if (!holds(kSumReach)) return std::nextafter(kSumReach, 4.f);
  while (hi - lo > 1) {  // holds(lo) is false, holds(hi) is true
    const int64_t mid = lo + (hi - lo) / 2;
    (holds(FloatOf(int32_t(mid))) ? hi : lo) = mid;
  }
  return FloatOf(int32_t(hi));
}

// The thresholds for these settings, made once and kept per thread of generation (the main
// thread); a handful of entries cover every octave of a world's settings.
const DecideThresholds& ThresholdsFor(int sizeY, float remainingWeight, float heightMultiplier) {
  static thread_local std::vector<DecideThresholds> made;
  for (const DecideThresholds& t : made)
    if (t.sizeY == sizeY && t.remainingWeight == remainingWeight && t.heightMultiplier == heightMultiplier)
      return t;
  if (made.size() >= 16) made.clear();
  DecideThresholds t;
  t.sizeY = sizeY, t.remainingWeight = remainingWeight, t.heightMultiplier = heightMultiplier;
  t.airBelow.resize(sizeY), t.deepFrom.resize(sizeY);
  for (int y = 0; y < sizeY; ++y) {
    auto decide = [&](float p) { return Decide(p, remainingWeight, y, sizeY, heightMultiplier); };
    t.airBelow[y] = FirstHolding([&](float p) { return decide(p) != Certain::Air; });
    t.deepFrom[y] = FirstHolding([&](float p) { return decide(p) == Certain::Deep; });
  }
  made.push_back(std::move(t));
  return made.back();
}

// DecideOpenCells through the thresholds, for height multipliers of 0 and more.
void DecideOpenCellsMonotonic(const float* sum, Certain* certain, eng::Vec3i size, float remainingWeight,
                              float heightMultiplier) {
  const DecideThresholds& t = ThresholdsFor(size.y, remainingWeight, heightMultiplier);
  const v4 Lo = Bc(-kSumReach), Hi = Bc(kSumReach);
  size_t i = 0;
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y) {
      const float airBelow = t.airBelow[y], deepFrom = t.deepFrom[y];
      const v4 AirBelow = Bc(airBelow), DeepFrom = Bc(deepFrom);
      int z = 0;
      for (; z + 4 <= size.z; z += 4, i += 4) {
        uint32_t old;
        std::memcpy(&old, certain + i, sizeof old);
        // Values are 0 (open), 1 or 2: keep[b] is 0xFF where byte b is already decided.
        const uint32_t keep = ((old | (old >> 1)) & 0x01010101u) * 0xFFu;
        if (keep == 0xFFFFFFFFu) continue;
        const v4 P = Load4(sum + i);
        const v4i in = (P >= Lo) & (P <= Hi);
        const v4i code = (in & (P < AirBelow) & 1) | (in & (P >= DeepFrom) & 2);
#ifdef __SSE2__
        const __m128i c16 = _mm_packs_epi32(std::bit_cast<__m128i>(code), std::bit_cast<__m128i>(code));
        const uint32_t fresh = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c16, c16)));
#else
        const uint32_t fresh = uint32_t(code[0]) | uint32_t(code[1]) << 8 | uint32_t(code[2]) << 16 |
                               uint32_t(code[3]) << 24;
#endif
        const uint32_t merged = (old & keep) | (fresh & ~keep);
        std::memcpy(certain + i, &merged, sizeof merged);
      }
      for (; z < size.z; ++z, ++i) {
        const float p = sum[i];
        if (certain[i] != Certain::No || !(p >= -kSumReach && p <= kSumReach)) continue;
        if (p < airBelow) certain[i] = Certain::Air;
        else if (p >= deepFrom) certain[i] = Certain::Deep;
      }
    }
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
      if (s.heightMultiplier >= 0.f)
        DecideOpenCellsMonotonic(sum.data(), certain.data(), size, 2.f * w - wEnd, s.heightMultiplier);
      else
        DecideOpenCells(sum.data(), certain.data(), size, 2.f * w - wEnd, s.heightMultiplier);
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

bool TerrainNoise::Matches(const WorldSettings& s, eng::Vec3 at) const {
  return valid && at == origin && s.chunkSize == settings.chunkSize && s.noiseScale == settings.noiseScale &&
         s.noiseOffset == settings.noiseOffset && s.fractalLevel == settings.fractalLevel &&
         s.usePositionAsOffset == settings.usePositionAsOffset && s.heightMultiplier == settings.heightMultiplier;
}

void GenerateMapInternal(ChunkCells& cells, const TerrainInputs& in, TerrainNoise* noise) {
  const WorldSettings& s = *in.settings;
  cells.Allocate(s.chunkSize);
  if (cells.map.empty()) return;
  const eng::Vec3i size = cells.size;
  // The last two octaves only go to cells whose block the partial sum leaves open. Buffers are
  // per thread of generation (the main thread), so no allocation once warm.
  static thread_local std::vector<float> fresh;
  static thread_local std::vector<Certain> freshCertain;
  const float* sum = nullptr;
  const Certain* certain = nullptr;
  static_assert(sizeof(Certain) == sizeof(uint8_t));
  if (noise && noise->Matches(s, in.origin) && noise->sum.size() == cells.map.size()) {
    sum = noise->sum.data();
    certain = reinterpret_cast<const Certain*>(noise->certain.data());
  } else {
    ChunkFbm(s, in.origin, std::max(1, s.fractalLevel - 2), fresh, freshCertain);
    sum = fresh.data();
    certain = freshCertain.data();
    if (noise) {
      noise->sum = fresh;
      noise->certain.resize(freshCertain.size());
      std::memcpy(noise->certain.data(), freshCertain.data(), freshCertain.size());
      noise->settings = s;
      noise->origin = in.origin;
      noise->valid = true;
    }
  }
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
