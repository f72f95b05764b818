// Gradient noise: lattice hashing through the 257-entry permutation table.
#include "world/voxels/perlin.h"

#include <cmath>

// Evaluates gradient noise in one, two and three dimensions and sums it into fractal layers. A
// coordinate is split by Cell into a table index and a fraction; chained lookups in perm hash each
// surrounding lattice corner, the hash picks a gradient, and Lerp blends the corner values by the
// faded fractions. The Fbm forms call the matching Noise form once per octave. Nothing is written
// after start-up, so a result depends on the arguments alone.
const std::array<int32_t, 257> Perlin::perm = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180, 151};

namespace {
// The gradients of Grad() as coefficients on (x, y, z), indexed by hash and 15: two entries are
// +-1 and one is 0, so g[0]*x + g[1]*y + g[2]*z takes the same value as the selecting form (up
// to the sign of a zero) without its unpredictable branches.
constexpr float kGradCoef[16][3] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1}};

// Entries 12 to 15 repeat gradients 0, 9, 1 and 11, so a four-bit mask is enough: hash 12 gives x
// + y, just as hash 0 does.
inline float G(int h, float x, float y, float z) {
  const float* g = kGradCoef[h & 15];
  return g[0] * x + g[1] * y + g[2] * z;
}

// Lattice index of c masked into the table (so -1 becomes 255) and the fraction c - floor(c).
inline int Cell(float c, float& frac) {
  // For c = -0.25 the floor is -1, giving fraction 0.75 and index 255. Truncating instead would
  // give a negative fraction and break the blend. The mask makes the noise repeat every 256 units.
  float f = Perlin::Floor(c);
  frac = c - f;
  return static_cast<int>(f) & 255;
}
}  // namespace

// The lowest hash bit sets the slope at each end to +1 or -1, so whole x gives 0. At x = 0.5,
// perm[0] = 151 and perm[1] = 160 make both ends -0.5; doubling stretches that to -1, the full
// range.
float Perlin::Noise(float x) {
  float fx;
  int X = Cell(x, fx);
  float g0 = (perm[X] & 1) == 0 ? fx : -fx;
  float g1 = (perm[X + 1] & 1) == 0 ? fx - 1.f : -(fx - 1.f);
  return 2.f * Lerp(Fade(fx), g0, g1);
}

float Perlin::Noise(float x, float y) {
  float fx, fy;
  int X = Cell(x, fx), Y = Cell(y, fy);
  auto grad = [](int h, float dx, float dy) {
    return ((h & 1) == 0 ? dx : -dx) + ((h & 2) == 0 ? dy : -dy);
  };
  // Masking before the next lookup keeps A + 1 at 256 or less. At A = 255 it reads the copied
  // first entry, the same one the neighbouring cell reads at index 0, so the shared edge matches.
  int A = (perm[X] + Y) & 255, B = (perm[X + 1] + Y) & 255;
  float u = Fade(fx), v = Fade(fy);
  float g00 = grad(perm[A], fx, fy), g10 = grad(perm[B], fx - 1.f, fy);
  float g01 = grad(perm[A + 1], fx, fy - 1.f), g11 = grad(perm[B + 1], fx - 1.f, fy - 1.f);
  return Lerp(v, Lerp(u, g00, g10), Lerp(u, g01, g11));
}

float Perlin::Noise(float x, float y, float z) {
  float fx, fy, fz;
  int X = Cell(x, fx), Y = Cell(y, fy), Z = Cell(z, fz);
  float u = Fade(fx), v = Fade(fy), w = Fade(fz);
  int A = (perm[X] + Y) & 255, AA = (perm[A] + Z) & 255, AB = (perm[A + 1] + Z) & 255;
  int B = (perm[X + 1] + Y) & 255, BA = (perm[B] + Z) & 255, BB = (perm[B + 1] + Z) & 255;
  // Blends along x, then y, then z. Each corner's offset must drop by 1 on exactly the axes where
  // its hash steps to the next lattice point.
  return Lerp(w,
              Lerp(v, Lerp(u, G(perm[AA], fx, fy, fz), G(perm[BA], fx - 1, fy, fz)),
                   Lerp(u, G(perm[AB], fx, fy - 1, fz), G(perm[BB], fx - 1, fy - 1, fz))),
              Lerp(v, Lerp(u, G(perm[AA + 1], fx, fy, fz - 1), G(perm[BA + 1], fx - 1, fy, fz - 1)),
                   Lerp(u, G(perm[AB + 1], fx, fy - 1, fz - 1), G(perm[BB + 1], fx - 1, fy - 1, fz - 1))));
}

// Weights of 0.5, 0.25, 0.125 for three octaves total 0.875, so the sum stays inside -1 to 1.
float Perlin::Fbm(float x, int octave) {
  float sum = 0.f, w = 0.5f;
  for (int i = 0; i < octave; ++i) {
    sum += w * Noise(x);
    x *= 2.f;
    w *= 0.5f;
  }
  return sum;
}

float Perlin::Fbm(float x, float y, int octave) {
  float sum = 0.f, w = 0.5f;
  for (int i = 0; i < octave; ++i) {
    sum += w * Noise(x, y);
    x *= 2.f;
    y *= 2.f;
    w *= 0.5f;
  }
  return sum;
}

// ChunkFbm doubles coordinates and halves weights in this same sequence; changing one alone would
// make GenerateMapSlice disagree with whole-chunk generation.
float Perlin::Fbm(float x, float y, float z, int octave) {
  float sum = 0.f, w = 0.5f;
  for (int i = 0; i < octave; ++i) {
    sum += w * Noise(x, y, z);
    x *= 2.f;
    y *= 2.f;
    z *= 2.f;
    w *= 0.5f;
  }
  return sum;
}
