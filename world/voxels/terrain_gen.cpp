// Terrain rule, tree rule, and a tuned noise pass that reproduces the per-cell samples exactly.
#include "world/voxels/terrain_gen.h"

#include <cmath>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/core/random.h"
#include "world/voxels/chunk_noise.h"
#include "world/voxels/perlin.h"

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

// The global generator's integer draws, for the one-cell forms.
struct GlobalDraws {
  int Range(int a, int b) { return eng::Random::Range(a, b); }
};

// Turns a cell's noise value into its block, drawing from the generator exactly where the rule
// draws.
template <class Draws>
inline int32_t Classify(float n, int y, int sizeY, float heightMultiplier, const WellKnownBlocks& ids,
                        Draws& draws) {
  if (n < kCaveThreshold) return ids.airDef;
  int h = RoundHalfEven(((n - kNoiseCentre) * heightMultiplier + kNoiseCentre) * sizeY);
  if (y > h) return ids.airDef;
  if (y == h) return n <= kSurfaceSand ? ids.sandDef : ids.dirtWithGrassDef;
  int32_t cell = -1;
  if (y == 0) cell = ids.bedrockDef;
  else if (draws.Range(0, 2) >= y) cell = ids.bedrockDef;
  int r = draws.Range(1, 5);
  if (y < h - r) {
    if (cell == -1) cell = ids.stoneDef;
    if (draws.Range(0, 100) == 21) cell = ids.diamondDef;
    return cell;
  }
  return n <= kSoilSand ? ids.sandDef : ids.dirtDef;
}

int32_t ClassifyNow(float n, int y, int sizeY, float heightMultiplier, const WellKnownBlocks& ids) {
  GlobalDraws draws;
  return Classify(n, y, sizeY, heightMultiplier, ids, draws);
}

// Four floats operated on lane by lane with plain IEEE arithmetic (no fused multiply-add: the
// library is built with -ffp-contract=off), so each lane computes exactly what scalar code would.
typedef float v4 __attribute__((vector_size(16)));

inline v4 Load4(const float* p) {
  v4 r;
  std::memcpy(&r, p, sizeof r);
  return r;
}
inline v4 Bc(float f) { return v4{f, f, f, f}; }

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

// Writes four lanes of decision codes (0 open, 1 air, 2 deep) over the four Certain bytes at
// `at` whose current value is `old`, leaving the bytes already decided as they were.
inline void MergeDecisions(Certain* at, uint32_t old, uint32_t keep, v4i code) {
#ifdef __SSE2__
  // Lanes to bytes with two saturating packs (the lanes are 0..2, so nothing saturates).
  const __m128i c16 = _mm_packs_epi32(std::bit_cast<__m128i>(code), std::bit_cast<__m128i>(code));
  const uint32_t fresh = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c16, c16)));
#else
  const uint32_t fresh = uint32_t(code[0]) | uint32_t(code[1]) << 8 | uint32_t(code[2]) << 16 |
                         uint32_t(code[3]) << 24;
#endif
  const uint32_t merged = (old & keep) | (fresh & ~keep);
  std::memcpy(at, &merged, sizeof merged);
}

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
        MergeDecisions(certain + i, old, keep, (air & 1) | (deep & 2));
      }
      for (; z < size.z; ++z, ++i)
        if (certain[i] == Certain::No)
          certain[i] = Decide(sum[i], remainingWeight, y, size.y, heightMultiplier);
    }
}

// Decide as thresholds on the partial sum, one pair per layer y. Where ThresholdsHold, every step
// from the partial sum to the height is monotonic (IEEE operations round monotonically), so
// Decide gives Air for every sum below some value and Deep for every sum from some value up: a
// binary search over the floats in [-kSumReach, kSumReach] (partial sums stay within 1.5 in
// magnitude) finds both exactly, and comparing against them marks the very cells Decide marks.
// Sums outside the searched range stay open.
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

// Whether the thresholds stand for Decide: a height multiplier of 0 or more, and heights that stay
// within int range for every sum searched (|n - 0.5| < 1.5 there), where rounding is monotonic.
inline bool ThresholdsHold(float heightMultiplier, int sizeY) {
  return heightMultiplier >= 0.f && (1.5f * heightMultiplier + 1.f) * static_cast<float>(sizeY) < 1073741824.f;
}

// Per lane: 1 (Air), 2 (Deep) or 0 (open) for partial sums P against one layer's thresholds.
inline v4i ThresholdCode(v4 P, v4 airBelow, v4 deepFrom) {
  const v4i in = (P >= Bc(-kSumReach)) & (P <= Bc(kSumReach));
  return (in & (P < airBelow) & 1) | (in & (P >= deepFrom) & 2);
}

// DecideOpenCells through the thresholds, where they hold.
void DecideOpenCellsMonotonic(const float* sum, Certain* certain, eng::Vec3i size, float remainingWeight,
                              float heightMultiplier) {
  const DecideThresholds& t = ThresholdsFor(size.y, remainingWeight, heightMultiplier);
  size_t i = 0;
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y) {
      const v4 AirBelow = Bc(t.airBelow[y]), DeepFrom = Bc(t.deepFrom[y]);
      int z = 0;
      for (; z + 4 <= size.z; z += 4, i += 4) {
        uint32_t old;
        std::memcpy(&old, certain + i, sizeof old);
        // Values are 0 (open), 1 or 2: keep[b] is 0xFF where byte b is already decided.
        const uint32_t keep = ((old | (old >> 1)) & 0x01010101u) * 0xFFu;
        if (keep == 0xFFFFFFFFu) continue;
        MergeDecisions(certain + i, old, keep, ThresholdCode(Load4(sum + i), AirBelow, DeepFrom));
      }
      for (; z < size.z; ++z, ++i)
        if (certain[i] == Certain::No)
          certain[i] = static_cast<Certain>(ThresholdCode(Bc(sum[i]), AirBelow, DeepFrom)[0]);
    }
}

// Bit j set where lane j of a comparison result is true.
inline unsigned LaneMask(v4i lanes) {
#ifdef __SSE2__
  return static_cast<unsigned>(_mm_movemask_ps(std::bit_cast<__m128>(lanes)));
#else
  return unsigned(lanes[0] & 1) | unsigned(lanes[1] & 2) | unsigned(lanes[2] & 4) | unsigned(lanes[3] & 8);
#endif
}

// A cell below the surface whose block the random draws decide: its flat index, its layer, and
// how deep it lies under its surface (large for cells certainly deep).
struct DrawnCell {
  int32_t i, y, depth;
};
constexpr int32_t kDeepDepth = 1 << 20;

// One open cell without its draws: its block when no draw decides it, else -1 with the soil block
// it takes over a shallow stone path in `soil` and its depth under the surface. The same tests
// in the same order as Classify.
inline int32_t PlanCell(float n, int y, int sizeY, float heightMultiplier, const WellKnownBlocks& ids,
                        int32_t& soil, int32_t& depth) {
  if (n < kCaveThreshold) return ids.airDef;
  const int h = RoundHalfEven(((n - kNoiseCentre) * heightMultiplier + kNoiseCentre) * sizeY);
  if (y > h) return ids.airDef;
  if (y == h) return n <= kSurfaceSand ? ids.sandDef : ids.dirtWithGrassDef;
  soil = n <= kSoilSand ? ids.sandDef : ids.dirtDef;
  depth = h - y;
  return -1;
}

// Every cell of a chunk from its fractal sums and what they already decide. Two passes: the first
// stores every block no draw decides (four cells per vector operation, no branch on the noise)
// and lists the cells below the surface in storage order; the second makes those cells' draws in
// that order, which is the order the one-cell rule draws in, cell by cell.
void ClassifyChunk(const float* sum, const Certain* certain, eng::Vec3i size, float heightMultiplier,
                   const WellKnownBlocks& ids, int32_t* map) {
  static thread_local std::vector<DrawnCell> drawnBuf;
  drawnBuf.resize(static_cast<size_t>(size.x) * size.y * size.z);
  DrawnCell* const drawn = drawnBuf.data();
  size_t count = 0;
  const int32_t air = ids.airDef;
  // One cell through the one-cell rule's tests: for the row ends and out-of-range groups.
  auto plan = [&](size_t i, int y) {
    if (certain[i] == Certain::Air) {
      map[i] = air;
      return;
    }
    int32_t soil = air, depth = kDeepDepth;
    int32_t block = -1;
    if (certain[i] == Certain::No)
      block = PlanCell(sum[i] / kNoiseDivisor + kNoiseCentre, y, size.y, heightMultiplier, ids, soil, depth);
    map[i] = block >= 0 ? block : soil;
    drawn[count] = {int32_t(i), y, depth};
    count += block < 0;
  };
  const v4 Div = Bc(kNoiseDivisor), Mid = Bc(kNoiseCentre), Cave = Bc(kCaveThreshold), HM = Bc(heightMultiplier);
  const v4 SY = Bc(static_cast<float>(size.y)), Round = Bc(12582912.f), Lim = Bc(4194304.f);
  const v4 SurfSand = Bc(kSurfaceSand), SoilSand = Bc(kSoilSand);
  const v4i Air = v4i{} + air, Sand = v4i{} + ids.sandDef, Grass = v4i{} + ids.dirtWithGrassDef;
  const v4i Dirt = v4i{} + ids.dirtDef, Deep = v4i{} + kDeepDepth;
  constexpr uint32_t kFourAir = 0x01010101u * static_cast<uint32_t>(Certain::Air);
  constexpr uint32_t kFourDeep = 0x01010101u * static_cast<uint32_t>(Certain::Deep);
  size_t i = 0;
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y) {
      const v4i Y = v4i{} + y;
      int z = 0;
      for (; z + 4 <= size.z; z += 4, i += 4) {
        uint32_t four;
        std::memcpy(&four, certain + i, sizeof four);
        if (four == kFourAir) {  // the open sky: nothing to decide, nothing to draw
          std::memcpy(map + i, &Air, sizeof Air);
          continue;
        }
        if (four == kFourDeep) {  // deep rock: four cells to draw, in order
          for (int j = 0; j < 4; ++j) drawn[count + j] = {int32_t(i) + j, y, kDeepDepth};
          count += 4;
          continue;
        }
        const v4i c = v4i{int32_t(four & 0xFF), int32_t((four >> 8) & 0xFF), int32_t((four >> 16) & 0xFF),
                          int32_t(four >> 24)};
        const v4 n = Load4(sum + i) / Div + Mid;
        const v4 v = ((n - Mid) * HM + Mid) * SY;
        const v4i inRange = (v < Lim) & (v > -Lim);
        const v4i open = c == 0;
        const v4i fine = inRange | ~open;
        if (!(fine[0] & fine[1] & fine[2] & fine[3])) {
          for (int j = 0; j < 4; ++j) plan(i + j, y);
          continue;
        }
        const v4i h = __builtin_convertvector((v + Round) - Round, v4i);
        const v4i airOpen = (n < Cave) | (Y > h);
        const v4i surface = ~airOpen & (Y == h);
        const v4i surfBlock = (n <= SurfSand) ? Sand : Grass;
        const v4i soil = (n <= SoilSand) ? Sand : Dirt;
        const v4i isAir = (c == 1) | (open & airOpen);
        const v4i isDeep = c == 2;
        v4i block = surface ? surfBlock : soil;
        block = isAir ? Air : block;
        const v4i draw = ~isAir & ~(open & surface);
        const v4i depth = isDeep ? Deep : h - Y;
        std::memcpy(map + i, &block, sizeof block);
        const unsigned m = LaneMask(draw);
        if (m == 0) continue;
        int32_t dep[4];
        std::memcpy(dep, &depth, sizeof dep);
        for (int j = 0; j < 4; ++j) {
          drawn[count] = {int32_t(i) + j, y, dep[j]};
          count += (m >> j) & 1;
        }
      }
      for (; z < size.z; ++z, ++i) plan(i, y);
    }
  // The draws, cell by cell in storage order: bedrock at the floor, soil depth, then diamond on
  // the stone path (a shallow cell keeps the soil block stored above).
  eng::Random::RangeDraws draws;
  for (size_t k = 0; k < count; ++k) {
    const DrawnCell d = drawn[k];
    const bool bedrock = d.y == 0 || draws.Range(0, 2) >= d.y;
    const int r = draws.Range(1, 5);
    if (r < d.depth) {
      const bool diamond = draws.Range(0, 100) == 21;
      map[d.i] = diamond ? ids.diamondDef : bedrock ? ids.bedrockDef : ids.stoneDef;
    }
  }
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
  const int octaves = s.fractalLevel;
  const float wEnd = std::ldexp(1.f, -std::min(std::max(octaves, 0), 126));
  float w = 0.5f;
  for (int k = 0; k < octaves; ++k) {
    const uint8_t* skip = nullptr;
    if (k >= decideFrom) {
      // Weight still to come: 0.5^k - 0.5^octaves = 2w - wEnd.
      if (ThresholdsHold(s.heightMultiplier, size.y))
        DecideOpenCellsMonotonic(sum.data(), certain.data(), size, 2.f * w - wEnd, s.heightMultiplier);
      else
        DecideOpenCells(sum.data(), certain.data(), size, 2.f * w - wEnd, s.heightMultiplier);
      skip = reinterpret_cast<const uint8_t*>(certain.data());
    }
    AccumulateNoiseOctave(size, cx.data(), cy.data(), cz.data(), w, sum.data(), skip);
    for (float& c : cx) c *= 2.f;
    for (float& c : cy) c *= 2.f;
    for (float& c : cz) c *= 2.f;
    w *= 0.5f;
  }
}

}  // namespace

int32_t TerrainCellFor(float n, int y, int sizeY, float heightMultiplier, const WellKnownBlocks& ids) {
  return ClassifyNow(n, y, sizeY, heightMultiplier, ids);
}

int TerrainCertainty(float partialSum, float remainingWeight, int y, int sizeY, float heightMultiplier,
                     bool byThresholds) {
  if (!byThresholds || !ThresholdsHold(heightMultiplier, sizeY) || y < 0 || y >= sizeY)
    return static_cast<int>(Decide(partialSum, remainingWeight, y, sizeY, heightMultiplier));
  const DecideThresholds& t = ThresholdsFor(sizeY, remainingWeight, heightMultiplier);
  return ThresholdCode(Bc(partialSum), Bc(t.airBelow[y]), Bc(t.deepFrom[y]))[0];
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
            ClassifyNow(n, y, size.y, s.heightMultiplier, *in.ids);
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
  ClassifyChunk(sum, certain, size, s.heightMultiplier, *in.ids, cells.map.data());
}

void GenerateMapSlice(ChunkCells& cells, const TerrainInputs& in, int x) {
  const WorldSettings& s = *in.settings;
  const eng::Vec3i size = cells.size;
  if (x < 0 || x >= size.x) return;
  for (int y = 0; y < size.y; ++y)
    for (int z = 0; z < size.z; ++z) {
      float n = TerrainNoiseAt(s, in.origin, x, y, z);
      cells.map[cells.GetFlattenedIndex(x, y, z)] =
          ClassifyNow(n, y, size.y, s.heightMultiplier, *in.ids);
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
