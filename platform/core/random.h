// The engine's one global random generator. Unseeded (seeded from the OS) by default, as the game
// requires; `--seed N` makes a run reproducible. Main thread only.
#pragma once
#include <cstdint>

#include "platform/core/math.h"

namespace eng::Random {

void Seed(uint64_t seed);
// Re-seeds from the operating system's entropy.
void SeedFromEntropy();
// The seed the generator was last given (seeding it from the OS first when it has none yet).
uint64_t CurrentSeed();

// Integer uniform in [a, b): the upper bound is excluded; returns a when b <= a.
inline int Range(int a, int b);
// Float uniform in [a, b]: both bounds included.
float Range(float a, float b);
// Float uniform in [0, 1].
float Value();
// Point uniform inside the unit sphere / unit disc.
Vec3 InsideUnitSphere();
Vec2 InsideUnitCircle();
// Unit vector uniform on the sphere.
Vec3 OnUnitSphere();

namespace detail {
// The generator's output, made a block of 312 words at a time (random.cpp): `next` is the
// position of the next word to hand out, kWords when the block is used up. Integer draws read it
// inline, since terrain generation makes thousands of them per chunk.
struct OutputBlock {
  static constexpr int kWords = 312;
  uint64_t words[kWords] = {};
  int next = kWords;
};
extern constinit OutputBlock output;
// Makes the next block (seeding from the OS on the very first draw of an unseeded run) and
// returns its first word.
uint64_t RefillAndNext();
// The rare case of the integer mapping (see Range): the product (hi, lo) of a draw and the range
// may fall in the low sliver that would bias the result; redraws while it does.
uint32_t RedrawLow(uint64_t hi, uint64_t lo, uint64_t range);

inline uint64_t NextWord() {
  OutputBlock& b = output;
  if (b.next >= OutputBlock::kWords) [[unlikely]] return RefillAndNext();
  return b.words[b.next++];
}
}  // namespace detail

namespace detail {
// Lemire's mapping of one 64-bit word onto [a, b), unbiased: the word times the range, the high
// half kept; a low half below the range may fall in the biased sliver and goes to the exact check
// and redraw. For a power-of-two range that sliver is empty, so the high half is the answer.
template <class NextFn>
inline int MapToRange(int a, int b, uint64_t word, NextFn&& redraw) {
  const uint64_t range = uint64_t(uint32_t(b) - uint32_t(a));
#ifdef __SIZEOF_INT128__
  const unsigned __int128 product = (unsigned __int128)word * range;
  const uint64_t lo = uint64_t(product), hi = uint64_t(product >> 64);
#else
  const uint64_t wL = word & 0xFFFFFFFFu, wH = word >> 32;
  const uint64_t lo = word * range, hi = (wH * range + ((wL * range) >> 32)) >> 32;  // range < 2^32
#endif
  uint32_t pick = uint32_t(hi);
  if ((range & (range - 1)) != 0 && lo < range) [[unlikely]] pick = redraw(hi, lo, range);
  return int(uint32_t(a) + pick);
}
}  // namespace detail

inline int Range(int a, int b) {
  if (b <= a) return a;
  return detail::MapToRange(a, b, detail::NextWord(), detail::RedrawLow);
}

// Integer draws for a tight loop (terrain generation makes thousands per chunk): the same values
// in the same order as Range, with the read position held locally (as a pointer, which stores to
// the caller's int arrays cannot alias) and handed back when the object goes. Nothing else may
// draw from the generator while one is alive.
class RangeDraws {
 public:
  RangeDraws() : at_(detail::output.words + detail::output.next) {}
  ~RangeDraws() { Sync(); }
  RangeDraws(const RangeDraws&) = delete;
  RangeDraws& operator=(const RangeDraws&) = delete;

  int Range(int a, int b) {
    if (b <= a) return a;
    return detail::MapToRange(a, b, Word(), [this](uint64_t hi, uint64_t lo, uint64_t range) {
      Sync();
      const uint32_t pick = detail::RedrawLow(hi, lo, range);
      at_ = detail::output.words + detail::output.next;
      return pick;
    });
  }

 private:
  static constexpr const uint64_t* End() { return detail::output.words + detail::OutputBlock::kWords; }
  void Sync() const { detail::output.next = static_cast<int>(at_ - detail::output.words); }
  uint64_t Word() {
    if (at_ >= End()) [[unlikely]] {
      const uint64_t w = detail::RefillAndNext();
      at_ = detail::output.words + detail::output.next;
      return w;
    }
    return *at_++;
  }
  const uint64_t* at_;
};

}  // namespace eng::Random
