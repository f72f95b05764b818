// Procedural pixel-art atlases for the voxel world: the block atlas (4 x 4 tiles of 16 px) and
// the 20 selectable block-material atlases in the same layout. Tile t sits at column t mod 4,
// row t div 4 counted from the bottom (texture row 0 is the bottom row). Atlases wrap (repeat)
// horizontally, because chunk texture coordinates carry a whole-number part, and use nearest
// filtering for crisp pixels.
#pragma once
#include <string>

#include "platform/render/texture.h"

namespace assets {

inline constexpr int kAtlasTiles = 4;       // tiles per row and per column
inline constexpr int kAtlasTilePixels = 16; // pixels per tile side
inline constexpr int kMaterialAtlasCount = 20;

// Tile numbers of the block atlas.
enum BlockTile : int {
  kTileGrassTop = 0, kTileGrassSide, kTileDirt, kTileStone,
  kTileSand, kTileBedrock, kTileDiamondOre, kTileOakBark,
  kTileOakTop, kTileLeaves, kTileWater, kTileCookerSide,
  kTileCookerFront, kTileCookerFrontLit, kTileCookerTop, kTilePlanks,
};

// "blocks": grass, dirt, stone, sand, bedrock, diamond ore, oak bark and its cut top, leaves with
// cut-out holes (alpha 0), translucent water, cooker and lit cooker, planks.
eng::TexturePtr MakeBlockAtlas();

// Names "mat_planks", "mat_bricks", ...; every tile of a material atlas shows that material, so a
// block placed with it looks like the material whatever its own tile numbers are.
const char* MaterialAtlasName(int index);
eng::TexturePtr MakeMaterialAtlas(int index);

// "blocks" or a material atlas name; null for an unknown name.
eng::TexturePtr MakeAtlasByName(const std::string& name);

}  // namespace assets
