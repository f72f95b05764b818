// Gradient noise shared by the terrain and the cloud layer: improved 3D noise, plus matching 1D and
// 2D forms, and their fractal sums. All arithmetic is 32-bit float so every platform draws the same
// world from the same settings.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/math.h"

class Perlin {
 public:
  // The reference permutation followed by a copy of its first entry, so that every hash masked
  // with 255 can still read one entry past itself.
  static const std::array<int32_t, 257> perm;

  // floor() without the library call baseline x86-64 needs (no rounding instruction there).
  // Equal to std::floor for every input; floats of magnitude 2^23 and up are whole already.
  static float Floor(float c) {
    if (!(std::fabs(c) < 8388608.f)) return std::floor(c);
    const int i = static_cast<int>(c);
    return static_cast<float>(i - (c < static_cast<float>(i) ? 1 : 0));
  }

  static float Fade(float t) { return t * t * t * (t * (t * 6.f - 15.f) + 10.f); }
  static float Lerp(float t, float a, float b) { return a + t * (b - a); }
  // Gradient of improved noise for hash h at offset (x, y, z).
  static float Grad(int h, float x, float y, float z) {
    h &= 15;
    float u = h < 8 ? x : y;
    float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
  }

  static float Noise(float x);
  static float Noise(float x, float y);
  static float Noise(eng::Vec2 p) { return Noise(p.x, p.y); }
  static float Noise(float x, float y, float z);
  static float Noise(eng::Vec3 p) { return Noise(p.x, p.y, p.z); }

  // Sum of `octave` layers, each at twice the frequency and half the weight of the one before,
  // starting at weight 0.5. Zero when octave < 1.
  static float Fbm(float x, int octave);
  static float Fbm(float x, float y, int octave);
  static float Fbm(eng::Vec2 p, int octave) { return Fbm(p.x, p.y, octave); }
  static float Fbm(float x, float y, float z, int octave);
  static float Fbm(eng::Vec3 p, int octave) { return Fbm(p.x, p.y, p.z, octave); }
};
