// The engine's one global random generator. Unseeded (seeded from the OS) by default, as the game
// requires; `--seed N` makes a run reproducible. Main thread only.
#pragma once
#include <cstdint>

#include "platform/core/math.h"

namespace eng::Random {

void Seed(uint64_t seed);
// Re-seeds from the operating system's entropy.
void SeedFromEntropy();

// Integer uniform in [a, b): the upper bound is excluded; returns a when b <= a.
int Range(int a, int b);
// Float uniform in [a, b]: both bounds included.
float Range(float a, float b);
// Float uniform in [0, 1].
float Value();
// Point uniform inside the unit sphere / unit disc.
Vec3 InsideUnitSphere();
Vec2 InsideUnitCircle();
// Unit vector uniform on the sphere.
Vec3 OnUnitSphere();

}  // namespace eng::Random
