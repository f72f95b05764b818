// Global random generator: a 64-bit Mersenne Twister with Lemire's multiply-and-reject mapping
// onto integer ranges. Written out here (rather than through <random>) so a draw costs a few
// instructions and every platform's standard library gives the same stream from a seed; the
// stream equals std::mt19937_64 fed to libstdc++'s uniform_int_distribution, which seeded runs
// recorded earlier rely on. The state is twisted and its words tempered a whole block at a time,
// two words per vector operation (both steps are independent across words within a block).
#include "platform/core/random.h"

#include <cstring>
#include <random>

namespace eng::Random {

namespace detail {
constinit OutputBlock output;
}  // namespace detail

namespace {

typedef uint64_t u64x2 __attribute__((vector_size(16)));

class Mt64 {
 public:
  static constexpr int kN = detail::OutputBlock::kWords, kM = 156;
  static_assert(kN == 312 && kM % 2 == 0);

  // Unseeded until the first draw or Seed(); constant-initialised, so usable from any static
  // initialiser.
  constexpr Mt64() = default;

  uint64_t seed() {
    if (!seeded_) Seed(std::random_device{}());
    return seed_;
  }

  void Seed(uint64_t seed) {
    seed_ = seed;
    s_[0] = seed;
    for (int i = 1; i < kN; ++i) s_[i] = 6364136223846793005ull * (s_[i - 1] ^ (s_[i - 1] >> 62)) + uint64_t(i);
    seeded_ = true;
    detail::output.next = kN;  // the next draw twists the fresh state
  }

  // Twists the state into its next block and writes the block's tempered words to `out`.
  // Also seeds from the OS on the very first draw of an unseeded run.
  void Refill(uint64_t* out) {
    if (!seeded_) Seed(std::random_device{}());
    // Words k < kN - kM read words kM ahead, still of the old block; the rest read words kM
    // behind, already of the new block; each word also reads its right neighbour, still old.
    int k = 0;
    for (; k < kN - kM; k += 2) Put(out, k, Twist(Load(s_ + k), Load(s_ + k + 1), Load(s_ + k + kM)));
    for (; k + 2 <= kN - 1; k += 2) Put(out, k, Twist(Load(s_ + k), Load(s_ + k + 1), Load(s_ + k + kM - kN)));
    for (; k < kN - 1; ++k) out[k] = Temper(s_[k] = Twist(s_[k], s_[k + 1], s_[k + kM - kN]));
    out[kN - 1] = Temper(s_[kN - 1] = Twist(s_[kN - 1], s_[0], s_[kM - 1]));
  }

 private:
  static u64x2 Load(const uint64_t* p) {
    u64x2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(uint64_t* p, u64x2 v) { std::memcpy(p, &v, sizeof v); }
  // Words k and k + 1 of the new state, and their tempered output.
  void Put(uint64_t* out, int k, u64x2 v) {
    Store(s_ + k, v);
    Store(out + k, Temper(v));
  }
  template <class T>
  static T Twist(T hi, T lo, T far) {
    const T y = (hi & 0xFFFFFFFF80000000ull) | (lo & 0x7FFFFFFFull);
    return far ^ (y >> 1) ^ ((0 - (y & 1)) & 0xB5026F5AA96619E9ull);
  }
  static uint64_t Twist1(uint64_t hi, uint64_t lo, uint64_t far) { return Twist(hi, lo, far); }
  template <class T>
  static T Temper(T z) {
    z ^= (z >> 29) & 0x5555555555555555ull;
    z ^= (z << 17) & 0x71D67FFFEDA60000ull;
    z ^= (z << 37) & 0xFFF7EEE000000000ull;
    z ^= z >> 43;
    return z;
  }

  uint64_t s_[kN] = {};
  bool seeded_ = false;
  uint64_t seed_ = 0;
};

constinit Mt64 gen;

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

}  // namespace

namespace detail {
[[gnu::noinline]] uint64_t RefillAndNext() {
  gen.Refill(output.words);
  output.next = 1;
  return output.words[0];
}

[[gnu::noinline]] uint32_t RedrawLow(uint64_t hi, uint64_t lo, uint64_t range) {
  const uint64_t threshold = (0 - range) % range;
  Wide product{hi, lo};
  while (product.lo < threshold) product = Multiply(NextWord(), range);
  return uint32_t(product.hi);
}
}  // namespace detail

void Seed(uint64_t seed) { gen.Seed(seed); }
void SeedFromEntropy() { gen.Seed(std::random_device{}()); }
uint64_t CurrentSeed() { return gen.seed(); }

float Range(float a, float b) {
  if (b < a) std::swap(a, b);
  // 24 random bits over [0, 2^24] inclusive so both ends can come out.
  uint64_t r = detail::NextWord() % ((1ull << 24) + 1);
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
