// Procedural textures of the engine showcase: 16 x 16 pixel-art tiles (nearest filtering) and a
// soft particle dot. Deterministic: the same pixels every run.
#pragma once
#include "platform/render/texture.h"

namespace showcase {

enum class Tile { GrassTop, GrassSide, Stone, Bricks, Planks, Glass, Leaves, Lamp };

eng::TexturePtr MakeTile(Tile tile);
// White disc fading to transparent at its rim (linear filtering).
eng::TexturePtr MakeParticleDot();

}  // namespace showcase
