// One octave of improved noise over a whole box of cells at once, for terrain generation: the same
// value in every cell as Perlin::Noise at that cell's coordinates, computed with the lattice work
// shared along rows and four cells per vector operation.
#pragma once
#include <cstdint>

#include "platform/core/math.h"

// Adds w * Perlin::Noise(cx[x], cy[y], cz[z]) to sum[z + size.z * (y + size.y * x)] for every cell
// whose skip byte (same indexing) is 0, or for every cell when skip is null. Each sample goes
// through the same float operations as Perlin::Noise, in the same order, so the sums are exactly
// those of the one-cell form (built without contraction into fused multiply-adds).
void AccumulateNoiseOctave(eng::Vec3i size, const float* cx, const float* cy, const float* cz, float w,
                           float* sum, const uint8_t* skip);
