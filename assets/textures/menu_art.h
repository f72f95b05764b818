// Procedural pictures of the menus: a dozen flags (tricolours, crosses, stripes), four
// voxel-style avatar portraits and a star. Pixel art with nearest filtering, clamped edges;
// texture row 0 is the bottom row.
#pragma once
#include "platform/render/texture.h"

namespace assets {

inline constexpr int kFlagCount = 12;
inline constexpr int kAvatarCount = 4;

// 30 x 20 pixels. Index outside 0..kFlagCount-1: a grey flag.
eng::TexturePtr MakeFlagTexture(int index);
// 16 x 16 pixels: head and shoulders on a coloured ground. Index outside the set: avatar 0.
eng::TexturePtr MakeAvatarTexture(int index);
// 32 x 32 pixels: a white five-pointed star on transparency (tinted by the image colour).
eng::TexturePtr MakeStarTexture();

}  // namespace assets
