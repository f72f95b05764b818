// Textures of the game scene made by our own code.
#pragma once
#include "platform/render/texture.h"

namespace scenes {

// The block-crack overlay: dark jagged cracks from the centre on a transparent 32 x 32 square.
eng::TexturePtr MakeCrackTexture();

}  // namespace scenes
