// Global random generator on a 64-bit Mersenne Twister.
#include "platform/core/random.h"

#include <random>

namespace eng::Random {
namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}
}  // namespace

void Seed(uint64_t seed) { Gen().seed(seed); }
void SeedFromEntropy() { Gen().seed(std::random_device{}()); }

int Range(int a, int b) {
  if (b <= a) return a;
  return std::uniform_int_distribution<int>(a, b - 1)(Gen());
}

float Range(float a, float b) {
  if (b < a) std::swap(a, b);
  // 24 random bits over [0, 2^24] inclusive so both ends can come out.
  uint64_t r = Gen()() % ((1ull << 24) + 1);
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
