// One octave of improved noise over a box of cells: per-row lattice layers, four cells per vector.
#include "world/voxels/chunk_noise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "world/voxels/perlin.h"

namespace {

// Gradient of improved noise for each 8-bit hash as coefficients on (dx, dy, dz): two of them
// are +-1 and one is 0, so gx*dx + gy*dy + gz*dz equals the branchy reference form exactly.
struct GradTable {
  float g[256][4];
  GradTable() {
    for (int h = 0; h < 256; ++h) {
      g[h][0] = Perlin::Grad(h, 1, 0, 0);
      g[h][1] = Perlin::Grad(h, 0, 1, 0);
      g[h][2] = Perlin::Grad(h, 0, 0, 1);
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

// The octave cell by cell, with the per-axis lattice work done once per row: for coordinates too
// far out for the layers below. The arithmetic per sample matches Perlin::Noise operation for
// operation.
void AccumulateByCell(eng::Vec3i size, const AxisLattice* lx, const AxisLattice* ly, const AxisLattice* lz,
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
inline void Store4(float* p, v4 v) { std::memcpy(p, &v, sizeof v); }
inline v4 Bc(float f) { return v4{f, f, f, f}; }
template <int k>
inline v4 Splat(v4 v) {
  return __builtin_shufflevector(v, v, k, k, k, k);
}

// Whether four neighbouring skip bytes are all non-zero (all cells decided).
inline bool AllSkipped(const uint8_t* d) {
  uint32_t w;
  std::memcpy(&w, d, sizeof w);
  return ((w - 0x01010101u) & ~w & 0x80808080u) == 0;
}

// Rows r0..r3 (one per corner, four heights each) into four heights of four corners.
inline void Transpose(v4 r0, v4 r1, v4 r2, v4 r3, v4& o0, v4& o1, v4& o2, v4& o3) {
  const v4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
  const v4 t1 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
  const v4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
  const v4 t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
  o0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  o1 = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  o2 = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  o3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// One lattice height of a row: xy = gx*dx + gy*dy and gz of its four (X, Y) corners, lane by
// corner (X, Y), (X+1, Y), (X, Y+1), (X+1, Y+1).
struct Layer {
  v4 xy, gz;
};

// Per cell along z, for one octave: its lattice height (from the lowest), and dz to the lower and
// upper corners broadcast.
struct ZCell {
  v4 fz, fz1;
};

// The octave row by row (one x, one y). The hash of a corner depends only on its own lattice
// coordinates (the table's 257th entry repeats the first, so "index + 1" equals "(index + 1) and
// 255"). Per row, the four (X, Y) corners' gradients are dotted with the row's (dx, dy) once per
// lattice height, heights four at a time; every cell of the row then adds its own dz term.
// Returns false (doing nothing) when the chunk spans too many lattice heights for the buffers,
// which only absurd scales produce.
bool AccumulateByLayers(eng::Vec3i size, const AxisLattice* lx, const AxisLattice* ly, const AxisLattice* lz,
                        const int* zFloor, float w, float* sum, const uint8_t* skip) {
  constexpr int kMaxLayers = 128;
  const int zmin = *std::min_element(zFloor, zFloor + size.z), zmax = *std::max_element(zFloor, zFloor + size.z);
  const int layerCount = zmax - zmin + 2;
  if (layerCount > kMaxLayers) return false;
  alignas(16) Layer layers[kMaxLayers + 4];  // padded so the last group of four stays inside

  // Per cell along z and per group of four cells, made once for the octave: a group whose cells
  // share one lattice height shares its eight corners; lo and hi bound the heights it reads.
  static thread_local std::vector<int> zIndex, groupLo, groupHi;
  static thread_local std::vector<uint8_t> groupShared;
  static thread_local std::vector<float> fz, fz1, fw;
  static thread_local std::vector<ZCell> zc;
  const int groups = size.z / 4;
  zIndex.resize(size.z), fz.resize(size.z + 4), fz1.resize(size.z + 4), fw.resize(size.z + 4), zc.resize(size.z);
  groupLo.resize(groups), groupHi.resize(groups), groupShared.resize(groups);
  // Plain pointers: stores into sum could otherwise alias the vectors' own pointers, which the
  // loops below would then reload after every store.
  int* const zI = zIndex.data();
  int* const gLo = groupLo.data();
  int* const gHi = groupHi.data();
  uint8_t* const gShared = groupShared.data();
  float* const fzP = fz.data();
  float* const fz1P = fz1.data();
  float* const fwP = fw.data();
  ZCell* const zcP = zc.data();
  for (int z = 0; z < size.z; ++z) {
    zI[z] = zFloor[z] - zmin, fzP[z] = lz[z].f, fz1P[z] = lz[z].f1, fwP[z] = lz[z].fade;
    zcP[z] = {Bc(lz[z].f), Bc(lz[z].f1)};
  }
  for (int g = 0; g < groups; ++g) {
    const int* li = zI + 4 * g;
    gLo[g] = std::min({li[0], li[1], li[2], li[3]});
    gHi[g] = std::max({li[0], li[1], li[2], li[3]}) + 2;
    gShared[g] = gLo[g] + 2 == gHi[g];
  }
  const v4 W4 = Bc(w);

  const auto& p = Perlin::perm;
  const PermGradTable& T = kPermGrad;
  float* out = sum;
  for (int x = 0; x < size.x; ++x) {
    const AxisLattice ax = lx[x];
    const v4 U = Bc(ax.fade), DX0 = Bc(ax.f), DX1 = Bc(ax.f1);
    const int pX = p[ax.i], pX1 = p[ax.i + 1];
    // The gz of a row depend only on its (X, Y) corners: a row of all heights whose corners repeat
    // the row before keeps them.
    int keptA = -1, keptB = -1;
    for (int y = 0; y < size.y; ++y, out += size.z) {
      const AxisLattice ay = ly[y];
      const uint8_t* sk = skip ? skip + (out - sum) : nullptr;
      // The heights this row needs: all of them, or those of its cells still sampled.
      int lo = 0, hi = layerCount;
      if (sk) {
        lo = kMaxLayers, hi = -1;
        for (int g = 0; g < groups; ++g)
          if (!AllSkipped(sk + 4 * g)) lo = std::min(lo, gLo[g]), hi = std::max(hi, gHi[g]);
        for (int z = 4 * groups; z < size.z; ++z)
          if (!sk[z]) lo = std::min(lo, zI[z]), hi = std::max(hi, zI[z] + 2);
        if (hi < 0) continue;
      }
      const int A = (pX + ay.i) & 255, B = (pX1 + ay.i) & 255;
      const bool gzKept = !sk && A == keptA && B == keptB;
      keptA = sk ? -1 : A, keptB = B;
      const int b0 = (p[A] + zmin) & 255, b1 = (p[B] + zmin) & 255, b2 = (p[A + 1] + zmin) & 255,
                b3 = (p[B + 1] + zmin) & 255;
      const v4 DY0 = Bc(ay.f), DY1 = Bc(ay.f1);
      for (int l = lo; l < hi; l += 4) {
        const v4 r0 = Load4(T.gx + b0 + l) * DX0 + Load4(T.gy + b0 + l) * DY0;
        const v4 r1 = Load4(T.gx + b1 + l) * DX1 + Load4(T.gy + b1 + l) * DY0;
        const v4 r2 = Load4(T.gx + b2 + l) * DX0 + Load4(T.gy + b2 + l) * DY1;
        const v4 r3 = Load4(T.gx + b3 + l) * DX1 + Load4(T.gy + b3 + l) * DY1;
        Layer* L = layers + l;
        Transpose(r0, r1, r2, r3, L[0].xy, L[1].xy, L[2].xy, L[3].xy);
        if (!gzKept)
          Transpose(Load4(T.gz + b0 + l), Load4(T.gz + b1 + l), Load4(T.gz + b2 + l), Load4(T.gz + b3 + l),
                    L[0].gz, L[1].gz, L[2].gz, L[3].gz);
      }
      const v4 V = Bc(ay.fade);
      // One cell's corners at its lattice height, lerped along x: (y0z0, y1z0, y0z1, y1z1).
      auto lerpX = [&](int z) {
        const Layer* L = layers + zI[z];
        const v4 G0 = L[0].xy + L[0].gz * zcP[z].fz;
        const v4 G1 = L[1].xy + L[1].gz * zcP[z].fz1;
        const v4 Ax = __builtin_shufflevector(G0, G1, 0, 2, 4, 6);
        const v4 Bx = __builtin_shufflevector(G0, G1, 1, 3, 5, 7);
        return Ax + U * (Bx - Ax);
      };
      float* o = out;
      for (int g = 0; g < groups; ++g, o += 4) {
        if (sk && AllSkipped(sk + 4 * g)) continue;
        const int z = 4 * g;
        const v4 FW = Load4(fwP + z);
        v4 n;
        if (gShared[g]) {
          // One lattice height for all four: the eight corner gradients are shared, one cell
          // per lane.
          const Layer* L = layers + zI[z];
          const v4 FZ = Load4(fzP + z), FZ1 = Load4(fz1P + z);
          const v4 A0 = L[0].xy, A1 = L[1].xy, Z0 = L[0].gz, Z1 = L[1].gz;
          const v4 g000 = Splat<0>(A0) + Splat<0>(Z0) * FZ, g100 = Splat<1>(A0) + Splat<1>(Z0) * FZ;
          const v4 g010 = Splat<2>(A0) + Splat<2>(Z0) * FZ, g110 = Splat<3>(A0) + Splat<3>(Z0) * FZ;
          const v4 g001 = Splat<0>(A1) + Splat<0>(Z1) * FZ1, g101 = Splat<1>(A1) + Splat<1>(Z1) * FZ1;
          const v4 g011 = Splat<2>(A1) + Splat<2>(Z1) * FZ1, g111 = Splat<3>(A1) + Splat<3>(Z1) * FZ1;
          const v4 x00 = g000 + U * (g100 - g000), x10 = g010 + U * (g110 - g010);
          const v4 x01 = g001 + U * (g101 - g001), x11 = g011 + U * (g111 - g011);
          const v4 y0 = x00 + V * (x10 - x00), y1 = x01 + V * (x11 - x01);
          n = y0 + FW * (y1 - y0);
        } else {
          // Corners in lanes, cell by cell; the y and z lerps of the four cells are then packed
          // two and four to a register.
          const v4 X0 = lerpX(z), X1 = lerpX(z + 1), X2 = lerpX(z + 2), X3 = lerpX(z + 3);
          const v4 C01 = __builtin_shufflevector(X0, X1, 0, 2, 4, 6);
          const v4 D01 = __builtin_shufflevector(X0, X1, 1, 3, 5, 7);
          const v4 C23 = __builtin_shufflevector(X2, X3, 0, 2, 4, 6);
          const v4 D23 = __builtin_shufflevector(X2, X3, 1, 3, 5, 7);
          const v4 Y01 = C01 + V * (D01 - C01);  // (z0, z1) of cells 0 and 1
          const v4 Y23 = C23 + V * (D23 - C23);
          const v4 Z0 = __builtin_shufflevector(Y01, Y23, 0, 2, 4, 6);
          const v4 Z1 = __builtin_shufflevector(Y01, Y23, 1, 3, 5, 7);
          n = Z0 + FW * (Z1 - Z0);
        }
        Store4(o, Load4(o) + W4 * n);
      }
      for (int z = 4 * groups; z < size.z; ++z, ++o) {
        if (sk && sk[z]) continue;
        const v4 X = lerpX(z);
        const v4 Cy = __builtin_shufflevector(X, X, 0, 2, 0, 2);
        const v4 Dy = __builtin_shufflevector(X, X, 1, 3, 1, 3);
        const v4 Y = Cy + V * (Dy - Cy);
        *o += w * (Y[0] + fwP[z] * (Y[1] - Y[0]));
      }
    }
  }
  return true;
}

}  // namespace

void AccumulateNoiseOctave(eng::Vec3i size, const float* cx, const float* cy, const float* cz, float w,
                           float* sum, const uint8_t* skip) {
  if (size.x <= 0 || size.y <= 0 || size.z <= 0) return;
  static thread_local std::vector<AxisLattice> lx, ly, lz;
  static thread_local std::vector<int> zFloor;
  lx.resize(size.x), ly.resize(size.y), lz.resize(size.z), zFloor.resize(size.z);
  for (int i = 0; i < size.x; ++i) lx[i] = Lattice(cx[i]);
  for (int i = 0; i < size.y; ++i) ly[i] = Lattice(cy[i]);
  bool layered = true;
  for (int i = 0; i < size.z; ++i) {
    lz[i] = Lattice(cz[i]);
    // Whole lattice heights, kept unmasked so neighbours stay neighbours across 255 -> 0.
    const float fl = Perlin::Floor(cz[i]);
    layered = layered && std::fabs(fl) < 1e9f;
    zFloor[i] = layered ? static_cast<int>(fl) : 0;
  }
  if (!layered || !AccumulateByLayers(size, lx.data(), ly.data(), lz.data(), zFloor.data(), w, sum, skip))
    AccumulateByCell(size, lx.data(), ly.data(), lz.data(), w, sum, skip);
}
