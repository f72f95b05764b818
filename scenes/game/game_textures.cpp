// The crack texture: a few random-walk cracks from the centre, drawn pixel by pixel.
#include "scenes/game/game_textures.h"

#include <cmath>
#include <cstdint>

namespace scenes {

eng::TexturePtr MakeCrackTexture() {
  constexpr int kSize = 32;
  auto t = std::make_shared<eng::Texture>(kSize, kSize);
  t->name = "crack";
  t->filter = eng::TextureFilter::Nearest;
  t->wrapU = t->wrapV = eng::TextureWrap::Clamp;
  t->Fill({0, 0, 0, 0});
  // A fixed little generator: the same cracks every run.
  uint32_t state = 0x9E3779B9u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  const eng::Color32 dark{30, 24, 20, 230};
  for (int branch = 0; branch < 7; ++branch) {
    float angle = branch * 0.9f + float(next() % 100) * 0.004f;
    float x = kSize / 2.f, y = kSize / 2.f;
    for (int step = 0; step < 20; ++step) {
      angle += (float(next() % 100) - 50.f) * 0.012f;
      x += std::cos(angle);
      y += std::sin(angle);
      int px = int(x), py = int(y);
      if (px < 1 || py < 1 || px >= kSize - 1 || py >= kSize - 1) break;
      t->SetPixel(px, py, dark);
      if (step < 8) t->SetPixel(px + 1, py, dark);  // thicker near the centre
    }
  }
  t->MarkChanged();
  return t;
}

}  // namespace scenes
