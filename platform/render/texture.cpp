// Texture pixel access.
#include "platform/render/texture.h"

#include <atomic>

namespace eng {
namespace {
// Gives textures process-unique ids from an atomic counter and bounds-checked access to row-major
// RGBA bytes.
uint64_t NextTextureId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Texture::Texture() : id(NextTextureId()) {}
// Filling with 255 makes a new texture opaque white.
Texture::Texture(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 255), id(NextTextureId()) {}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // Widening y first keeps the product out of int range limits; with width 4, pixel (1, 2) starts
  // at byte (2 * 4 + 1) * 4 = 36.
  uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

Color32 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::Fill(Color32 c) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(x, y, c);
}

}  // namespace eng
