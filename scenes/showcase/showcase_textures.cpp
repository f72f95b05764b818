// Pixel recipes of the showcase tiles.
#include "scenes/showcase/showcase_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace showcase {
namespace {

// Computes the showcase's textures pixel by pixel. MakeTile runs one recipe per tile kind; all but
// the glass take their grain from a hash of the pixel position, which Shade turns into a lighter
// or darker base colour. Nothing is kept between calls and each call builds a new texture, so
// callers share one by keeping the pointer.
constexpr int kSize = 16;

// Stable per-pixel noise in [0, 1): the same tile every run and on every machine.
float Hash(int x, int y, int salt) {
  // Unsigned arithmetic wraps on overflow by definition, which keeps the result the same
  // everywhere.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xFFFFu) / 65536.f;
}

// n = 0.5 leaves the colour as it is. With amount 0.35, n = 0 gives k = 0.825 and turns 96 into
// 79. The clamp stops bright channels from wrapping past 255.
eng::Color32 Shade(int r, int g, int b, float n, float amount, uint8_t a = 255) {
  float k = 1.f + (n - 0.5f) * amount;
  auto c = [&](int v) { return uint8_t(std::clamp(int(float(v) * k), 0, 255)); };
  return {c(r), c(g), c(b), a};
}

}  // namespace

eng::TexturePtr MakeTile(Tile tile) {
  auto t = std::make_shared<eng::Texture>(kSize, kSize);
  t->filter = eng::TextureFilter::Nearest;
  const int salt = int(tile) + 1;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float n = Hash(x, y, salt);
      eng::Color32 c;
      switch (tile) {
        case Tile::GrassTop:
          c = Shade(96, 160, 62, n, 0.35f);
          break;
        // The threshold depends on the column alone: 12, 13 or 14, so the grass hangs 4, 3 or 2
        // pixels deep.
        case Tile::GrassSide:
          // Texture row 0 is the bottom: dirt below, a ragged band of grass along the top rows.
          c = (y >= 12 + int(Hash(x, 0, salt) * 3.f)) ? Shade(96, 160, 62, n, 0.35f) : Shade(134, 96, 67, n, 0.4f);
          break;
        case Tile::Stone:
          c = Shade(128, 128, 132, n * 0.7f + Hash(x / 3, y / 3, salt) * 0.3f, 0.45f);
          break;
        case Tile::Bricks: {
          const int row = y / 4;
          // Odd rows shift by half a brick: joints fall at x = 0 and 8 in row 0, at x = 4 and 12
          // in row 1.
          const bool mortar = y % 4 == 0 || (x + (row % 2) * 4) % 8 == 0;
          c = mortar ? Shade(200, 196, 186, n, 0.1f) : Shade(160, 72, 56, n, 0.3f);
          break;
        }
        case Tile::Planks: {
          // The end joints of the four planks fall at x = 0, 5, 10 and 15.
          const bool seam = y % 4 == 0 || (x == ((y / 4) * 5) % kSize);
          c = seam ? Shade(104, 76, 44, n, 0.2f) : Shade(176, 136, 84, n * 0.5f + Hash(x, y / 4, salt) * 0.5f, 0.25f);
          break;
        }
        case Tile::Glass: {
          const bool frame = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
          const bool glint = (x - y == 3 || x - y == 4) && x > 3 && x < 11;
          c = frame ? eng::Color32{220, 236, 245, 230} : glint ? eng::Color32{255, 255, 255, 140} : eng::Color32{170, 210, 235, 70};
          break;
        }
        // Shading uses a second hash, since the pixels that remain all have n of at least 0.28 and
        // would come out too bright.
        case Tile::Leaves:
          // Holes of alpha 0 for the alpha-tested pass.
          c = n < 0.28f ? eng::Color32{0, 0, 0, 0} : Shade(58, 122, 40, Hash(x, y, salt + 7), 0.5f);
          break;
        case Tile::Lamp: {
          const float d = std::hypot(x - 7.5f, y - 7.5f);
          c = d < 5.f ? Shade(255, 214, 120, n, 0.15f) : Shade(90, 70, 50, n, 0.3f);
          break;
        }
      }
      t->SetPixel(x, y, c);
    }
  }
  return t;
}

eng::TexturePtr MakeParticleDot() {
  const int size = 32;
  auto t = std::make_shared<eng::Texture>(size, size);
  t->wrapU = t->wrapV = eng::TextureWrap::Clamp;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - size / 2.f, y + 0.5f - size / 2.f) / (size / 2.f);
      float a = std::clamp(1.f - d, 0.f, 1.f);
      // The curve keeps the middle fuller than a straight fade: a = 0.5 gives 0.75, an alpha of
      // 191.
      t->SetPixel(x, y, {255, 255, 255, uint8_t(std::lround(a * (2.f - a) * 255.f))});
    }
  }
  return t;
}

}  // namespace showcase
