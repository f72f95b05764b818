// Global random generator: a 64-bit Mersenne Twister with Lemire's multiply-and-reject mapping
// onto integer ranges. Written out here (rather than through <random>) so a draw costs a few
// dozen instructions and every platform's standard library gives the same stream from a seed;
// the stream equals std::mt19937_64 fed to libstdc++'s uniform_int_distribution, which seeded
// runs recorded earlier rely on.
#include "platform/core/random.h"

#include <random>

namespace eng::Random {
namespace {

class Mt64 {
 public:
  static constexpr int kN = 312, kM = 156;

  // Unseeded until the first draw or Seed(); constant-initialised, so usable from any static
  // initialiser.
  constexpr Mt64() = default;

  void Seed(uint64_t seed) {
    s_[0] = seed;
    for (int i = 1; i < kN; ++i) s_[i] = 6364136223846793005ull * (s_[i - 1] ^ (s_[i - 1] >> 62)) + uint64_t(i);
    i_ = kN;
    seeded_ = true;
  }

  uint64_t Next() {
    if (i_ >= kN) [[unlikely]] Refill();
    uint64_t z = s_[i_++];
    z ^= (z >> 29) & 0x5555555555555555ull;
    z ^= (z << 17) & 0x71D67FFFEDA60000ull;
    z ^= (z << 37) & 0xFFF7EEE000000000ull;
    z ^= z >> 43;
    return z;
  }

 private:
  static uint64_t Twist(uint64_t hi, uint64_t lo, uint64_t far) {
    const uint64_t y = (hi & 0xFFFFFFFF80000000ull) | (lo & 0x7FFFFFFFull);
    return far ^ (y >> 1) ^ ((0 - (y & 1)) & 0xB5026F5AA96619E9ull);
  }
  // Also seeds from the OS on the very first draw of an unseeded run.
  [[gnu::noinline]] void Refill() {
    if (!seeded_) Seed(std::random_device{}());
    int k = 0;
    for (; k < kN - kM; ++k) s_[k] = Twist(s_[k], s_[k + 1], s_[k + kM]);
    for (; k < kN - 1; ++k) s_[k] = Twist(s_[k], s_[k + 1], s_[k + kM - kN]);
    s_[kN - 1] = Twist(s_[kN - 1], s_[0], s_[kM - 1]);
    i_ = 0;
  }

  uint64_t s_[kN] = {};
  int i_ = kN;
  bool seeded_ = false;
};

constinit Mt64 gen;
inline Mt64& Gen() { return gen; }

}  // namespace

void Seed(uint64_t seed) { Gen().Seed(seed); }
void SeedFromEntropy() { Gen().Seed(std::random_device{}()); }

namespace {
// Full 128-bit product of two 64-bit words as (high, low).
struct Wide {
  uint64_t hi, lo;
};
inline Wide Multiply(uint64_t a, uint64_t b) {
#ifdef __SIZEOF_INT128__
  const unsigned __int128 p = (unsigned __int128)a * b;
  return {uint64_t(p >> 64), uint64_t(p)};
#else
  // 32-bit targets: four partial products.
  const uint64_t aL = a & 0xFFFFFFFFu, aH = a >> 32, bL = b & 0xFFFFFFFFu, bH = b >> 32;
  const uint64_t ll = aL * bL, lh = aL * bH, hl = aH * bL, hh = aH * bH;
  const uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu)};
#endif
}

// The rare case of Lemire's mapping: the draw fell into the low sliver that would bias the
// result, so redraw while it stays below the threshold.
[[gnu::noinline]] uint64_t RedrawLow(Wide product, uint64_t range) {
  const uint64_t threshold = (0 - range) % range;
  while (product.lo < threshold) product = Multiply(Gen().Next(), range);
  return product.hi;
}
}  // namespace

int Range(int a, int b) {
  if (b <= a) return a;
  // Unbiased: a 64-bit draw times the range, the high half kept.
  const uint64_t range = uint64_t(uint32_t(b) - uint32_t(a));
  const Wide product = Multiply(Gen().Next(), range);
  const uint64_t pick = product.lo < range ? RedrawLow(product, range) : product.hi;
  return int(uint32_t(a) + uint32_t(pick));
}

float Range(float a, float b) {
  if (b < a) std::swap(a, b);
  // 24 random bits over [0, 2^24] inclusive so both ends can come out.
  uint64_t r = Gen().Next() % ((1ull << 24) + 1);
  return a + (b - a) * (float(r) / float(1u << 24));
}

float Value() { return Range(0.f, 1.f); }

Vec3 InsideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec2 InsideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec3 OnUnitSphere() {
  for (;;) {
    Vec3 p = InsideUnitSphere();
    float l = glm::length(p);
    if (l > 1e-4f) return p / l;
  }
}

}  // namespace eng::Random
