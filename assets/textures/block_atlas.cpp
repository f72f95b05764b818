// Pixel art of the block atlases, drawn from small hash noise so every build gets the same art.
#include "assets/textures/block_atlas.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace assets {
namespace {

using eng::Color32;
// Paints atlases of 4 x 4 tiles pixel by pixel. Each tile is a function from tile-local
// coordinates to a colour, which DrawTile runs over the tile's square. Irregularity comes from
// Hash, which keeps no state: the same coordinates and salt give the same value, and a different
// salt gives another pattern. MakeAtlasByName is the entry by name; it leads to MakeBlockAtlas or,
// through the kLooks table, to MakeMaterialAtlas. Textures are built anew on each call, so a
// caller who wants to share one has to keep it.
constexpr int T = kAtlasTilePixels;

// Deterministic per-pixel noise in [0, 1).
float Hash(int x, int y, int salt) {
  // The casts to unsigned make overflow in these products wrap, which is well defined, where
  // signed overflow would not be.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Only 24 bits are kept because a float holds them exactly; the largest result is just under 1
  // and never rounds up to it.
  return (h & 0xffffff) / float(0x1000000);
}

// The alpha of `c` is not carried over: the result has alpha `a`, opaque by default. A translucent
// colour must pass its alpha explicitly, as the water tile does.
Color32 Shade(Color32 c, float k, uint8_t a = 255) {
  // Clamped before the cast, since converting an out-of-range float to uint8_t is undefined. A
  // channel of 230 at k = 1.15 would be 264.5 and becomes 255.
  auto ch = [k](uint8_t v) { return static_cast<uint8_t>(std::min(255.f, std::max(0.f, v * k))); };
  return {ch(c.r), ch(c.g), ch(c.b), a};
}

// Speckled base colour: each pixel's brightness varies by +-spread.
Color32 Speckle(Color32 base, int x, int y, int salt, float spread) {
  // Maps noise 0 to 1 - spread and 0.5 to exactly 1, so a spread of 0.14 gives factors from 0.86
  // up to 1.14.
  return Shade(base, 1.f - spread + 2.f * spread * Hash(x, y, salt));
}

using TileFn = std::function<Color32(int px, int py)>;  // py = 0 is the tile's bottom row

void DrawTile(eng::Texture& tex, int tile, const TileFn& fn) {
  // Tile 6 is column 2, row 1, so its lower left pixel is (32, 16). Tile numbers must stay within
  // 0 to 15 to land inside the texture.
  const int ox = (tile % kAtlasTiles) * T, oy = (tile / kAtlasTiles) * T;
  for (int py = 0; py < T; ++py)
    for (int px = 0; px < T; ++px) tex.SetPixel(ox + px, oy + py, fn(px, py));
}

eng::TexturePtr NewAtlas(const std::string& name) {
  auto tex = std::make_shared<eng::Texture>(kAtlasTiles * T, kAtlasTiles * T);
  tex->name = name;
  tex->wrapU = eng::TextureWrap::Repeat;
  tex->wrapV = eng::TextureWrap::Repeat;
  tex->filter = eng::TextureFilter::Nearest;
  // The smallest mip levels would average neighbouring tiles into one colour.
  tex->mipmaps = false;
  return tex;
}

const Color32 kGrass{96, 160, 58, 255}, kDirt{134, 96, 67, 255}, kStone{128, 128, 128, 255},
    kSand{219, 207, 163, 255}, kBark{102, 80, 50, 255}, kWood{184, 148, 95, 255},
    kLeaves{58, 122, 40, 255}, kWater{48, 96, 200, 170}, kCobble{112, 112, 112, 255};

Color32 DirtPx(int x, int y, int s) {
  // One draw sorts pixels into about 10% dark specks, 8% light ones and plain soil. The plain case
  // uses salt s + 1, so its shading is independent of that choice.
  float h = Hash(x, y, s);
  if (h > 0.9f) return Shade(kDirt, 0.7f);
  if (h < 0.08f) return Shade(kDirt, 1.2f);
  return Speckle(kDirt, x, y, s + 1, 0.06f);
}
Color32 StonePx(int x, int y, int s) {
  // Halving the coordinates gives 2 x 2 pixels the same noise, which makes blotches instead of
  // single dots. Only the middle tone adds per-pixel noise.
  float h = Hash(x / 2, y / 2, s);
  return Shade(kStone, h > 0.8f ? 0.78f : (h < 0.15f ? 1.12f : 0.95f + 0.1f * Hash(x, y, s + 7)));
}
Color32 CobblePx(int x, int y, int s) {
  // Rounded stones: darker mortar lines on a 5 px offset grid.
  int row = y / 5, cx = (x + row * 3) % 6;
  // Upright joints are 6 px apart and move by 3 from row to row: x = 0, 6, 12 in the first row,
  // then 3, 9, 15.
  bool mortar = (y % 5 == 0) || cx == 0;
  return mortar ? Shade(kCobble, 0.6f) : Speckle(kCobble, x, y, s, 0.1f);
}
Color32 PlankPx(int x, int y, Color32 wood, int s) {
  int board = y / 4;
  // Boards are 4 px high with their top row as the seam. Each also has one end joint, at x = 3, 8,
  // 13 and 2 from the bottom board up.
  bool seam = y % 4 == 3 || (x == (board * 5 + 3) % T);
  if (seam) return Shade(wood, 0.62f);
  // Dividing x by 3 stretches the noise into short runs along the board, like grain.
  return Shade(wood, 0.92f + 0.12f * Hash(x / 3, y, s + board));
}

}  // namespace

eng::TexturePtr MakeBlockAtlas() {
  auto tex = NewAtlas("blocks");
  eng::Texture& t = *tex;
  DrawTile(t, kTileGrassTop, [](int x, int y) { return Speckle(kGrass, x, y, 1, 0.14f); });
  DrawTile(t, kTileGrassSide, [](int x, int y) {
    // Gives 10, 11 or 12, so the turf is 4 to 6 px deep. The noise uses a fixed y so that the
    // whole column agrees on one edge.
    int edge = 12 - static_cast<int>(Hash(x, 0, 2) * 3.f);  // ragged lower edge of the turf
    return y >= edge ? Speckle(kGrass, x, y, 3, 0.12f) : DirtPx(x, y, 4);
  });
  DrawTile(t, kTileDirt, [](int x, int y) { return DirtPx(x, y, 5); });
  DrawTile(t, kTileStone, [](int x, int y) { return StonePx(x, y, 6); });
  DrawTile(t, kTileSand, [](int x, int y) { return Speckle(kSand, x, y, 7, 0.07f); });
  DrawTile(t, kTileBedrock, [](int x, int y) {
    float h = Hash(x / 2, y / 2, 8);
    return Shade({70, 70, 70, 255}, h > 0.6f ? 0.45f : (h < 0.2f ? 1.3f : 0.8f));
  });
  DrawTile(t, kTileDiamondOre, [](int x, int y) {
    // The first test picks 3 x 3 cells as gem clusters; the second knocks out about a quarter of
    // their pixels, so stone shows through and the outline is uneven.
    bool gem = Hash(x / 3, y / 3, 9) > 0.7f && Hash(x, y, 10) > 0.25f;
    return gem ? Speckle({92, 230, 226, 255}, x, y, 11, 0.15f) : StonePx(x, y, 12);
  });
  DrawTile(t, kTileOakBark, [](int x, int y) {
    // Regular grooves at x = 1, 5, 9 and 13, plus random dark upright bits up to 3 px long.
    bool groove = (x % 4 == 1) || Hash(x, y / 3, 13) > 0.85f;
    return Shade(kBark, groove ? 0.66f : 0.95f + 0.1f * Hash(x, y, 14));
  });
  DrawTile(t, kTileOakTop, [](int x, int y) {
    // 7.5 is the middle between pixels 7 and 8, which keeps the rings symmetrical in a 16 px tile.
    float dx = x - 7.5f, dy = y - 7.5f;
    float r = std::sqrt(dx * dx + dy * dy);
    if (r > 7.f) return Shade(kBark, 0.9f);
    // Dark rings fall where the whole part of the radius is 0, 3 or 6.
    return Shade(kWood, (static_cast<int>(r) % 3 == 0) ? 0.78f : 1.f);
  });
  DrawTile(t, kTileLeaves, [](int x, int y) {
    float h = Hash(x, y, 15);
    if (h < 0.22f) return Color32{0, 0, 0, 0};  // holes the cut-out shader discards
    return Shade(kLeaves, 0.75f + 0.4f * Hash(x, y, 16));
  });
  DrawTile(t, kTileWater, [](int x, int y) {
    float wave = std::sin((x + y * 0.5f) * 0.8f) * 0.5f + 0.5f;
    // Alpha is passed on here because Shade would otherwise make the water opaque.
    return Shade(kWater, 0.9f + 0.2f * wave, kWater.a);
  });
  DrawTile(t, kTileCookerSide, [](int x, int y) { return CobblePx(x, y, 17); });
  auto front = [](bool lit) {
    // Captures `lit` by value, since the inner function is called after `front` has returned. Both
    // fronts share one cobble salt, so only the opening differs between the unlit and lit tiles.
    return [lit](int x, int y) {
      bool opening = x >= 4 && x <= 11 && y >= 2 && y <= 7;
      if (!opening) return CobblePx(x, y, 18);
      if (!lit) return Color32{24, 24, 24, 255};
      // The factor falls from 1 at y = 2 to 1/6 at y = 7, so yellow is common at the base. From y
      // = 6 up it is at most 1/3, below the 0.45 limit, so only orange remains.
      float f = Hash(x, y, 19) * (8 - y) / 6.f;
      return f > 0.45f ? Color32{255, 210, 60, 255} : Color32{230, 90, 20, 255};
    };
  };
  DrawTile(t, kTileCookerFront, front(false));
  DrawTile(t, kTileCookerFrontLit, front(true));
  DrawTile(t, kTileCookerTop, [](int x, int y) {
    bool rim = x == 0 || y == 0 || x == T - 1 || y == T - 1;
    return rim ? Shade(kCobble, 0.7f) : Speckle({150, 150, 150, 255}, x, y, 20, 0.05f);
  });
  DrawTile(t, kTilePlanks, [](int x, int y) { return PlankPx(x, y, kWood, 21); });
  return tex;
}

namespace {

struct MaterialLook {
  const char* name;
  std::function<Color32(int x, int y, int tile)> px;
};

// Pixels with an odd x + y are dimmed by a tenth. The tile number is part of the salt, so the 16
// tiles differ slightly.
Color32 Wool(Color32 c, int x, int y, int tile) {
  // Knitted texture: alternating diagonal stitches.
  float k = ((x + y) % 2 == 0 ? 1.f : 0.9f) * (0.94f + 0.1f * Hash(x, y, 40 + tile));
  return Shade(c, k);
}

// An index into this table is the public material index, so reordering changes what callers get.
// The size is fixed by kMaterialAtlasCount: too many entries don't compile, while too few would
// leave a null name and an empty function at the end.
const MaterialLook kLooks[kMaterialAtlasCount] = {
    {"mat_planks", [](int x, int y, int t) { return PlankPx(x, y, {160, 120, 70, 255}, 30 + t); }},
    {"mat_bricks",
     [](int x, int y, int t) {
       int row = y / 4;
       // Joints repeat every 8 px and shift by 4 on odd rows: x = 0 and 8, then 4 and 12.
       bool mortar = y % 4 == 0 || ((x + (row % 2) * 4) % 8 == 0);
       return mortar ? Color32{200, 195, 185, 255} : Speckle({160, 60, 45, 255}, x, y, 31, 0.1f);
     }},
    {"mat_glass",
     [](int x, int y, int t) {
       bool frame = x == 0 || y == 0 || x == T - 1 || y == T - 1;
       // Two neighbouring diagonals make a streak 2 px wide. The frame is tested first, so the
       // streak can't cut into it.
       bool glint = (x - y == 3 || x - y == 4) && x > 3 && x < 12;
       if (frame) return Color32{220, 235, 240, 255};
       if (glint) return Color32{255, 255, 255, 255};
       return Color32{0, 0, 0, 0};
     }},
    {"mat_wool_white", [](int x, int y, int t) { return Wool({236, 236, 236, 255}, x, y, t); }},
    {"mat_wool_red", [](int x, int y, int t) { return Wool({176, 44, 40, 255}, x, y, t); }},
    {"mat_wool_orange", [](int x, int y, int t) { return Wool({232, 128, 40, 255}, x, y, t); }},
    {"mat_wool_yellow", [](int x, int y, int t) { return Wool({236, 206, 52, 255}, x, y, t); }},
    {"mat_wool_green", [](int x, int y, int t) { return Wool({84, 150, 40, 255}, x, y, t); }},
    {"mat_wool_blue", [](int x, int y, int t) { return Wool({48, 72, 170, 255}, x, y, t); }},
    {"mat_wool_purple", [](int x, int y, int t) { return Wool({122, 50, 170, 255}, x, y, t); }},
    {"mat_cobble", [](int x, int y, int t) { return CobblePx(x, y, 32 + t); }},
    {"mat_stonebricks",
     [](int x, int y, int t) {
       bool mortar = y % 8 == 0 || ((x + (y / 8) * 8) % 16 == 0);
       return mortar ? Color32{80, 80, 80, 255} : Speckle({140, 140, 140, 255}, x, y, 33, 0.06f);
     }},
    {"mat_sandstone",
     [](int x, int y, int t) {
       Color32 base{216, 196, 140, 255};
       return (y % 5 == 0) ? Shade(base, 0.85f) : Speckle(base, x, y, 34, 0.04f);
     }},
    {"mat_marble",
     [](int x, int y, int t) {
       // Veins run where the sine is near zero. The noise shifts the phase by up to 3 radians per
       // 4 x 4 block, which breaks up otherwise straight lines.
       float vein = std::fabs(std::sin((x * 0.7f + y * 0.35f) + 3.f * Hash(x / 4, y / 4, 35)));
       return Shade({240, 238, 232, 255}, vein < 0.15f ? 0.72f : 1.f);
     }},
    {"mat_obsidian",
     [](int x, int y, int t) {
       float h = Hash(x / 2, y / 2, 36);
       return h > 0.85f ? Color32{90, 50, 130, 255} : Speckle({24, 18, 36, 255}, x, y, 37, 0.2f);
     }},
    {"mat_gold",
     [](int x, int y, int t) {
       bool edge = x == 0 || y == 0 || x == T - 1 || y == T - 1;
       bool shine = (x + y) % 7 == 0;
       Color32 g{244, 204, 60, 255};
       return edge ? Shade(g, 0.7f) : (shine ? Color32{255, 246, 180, 255} : Shade(g, 0.95f));
     }},
    {"mat_ice",
     [](int x, int y, int t) {
       // Gives at most one pixel per row, as 3x has a different remainder by 17 for each x from 0
       // to 15. Rows 0 to 3 get x = 0, 4, 8 and 12.
       bool crack = (x * 3 + y * 5) % 17 == 0;
       return crack ? Color32{230, 245, 255, 220} : Speckle({150, 190, 240, 190}, x, y, 38, 0.05f);
     }},
    {"mat_bookshelf",
     [](int x, int y, int t) {
       if (y < 2 || y > 13 || y == 7 || y == 8) return PlankPx(x, y, {160, 120, 70, 255}, 39);
       static const Color32 spines[] = {{150, 40, 40, 255}, {40, 90, 150, 255},
                                        {60, 130, 60, 255}, {190, 160, 60, 255}};
       // Books are 2 px wide. The upper shelf starts 3 colours further on, so the spines above and
       // below don't match.
       int book = (x / 2 + (y > 7 ? 3 : 0)) % 4;
       // Dark gaps can appear only in odd columns, and y / 8 makes a gap run the full height of
       // its shelf.
       return x % 2 == 1 && Hash(x, y / 8, 41) > 0.6f ? Color32{40, 30, 20, 255}
                                                      : Shade(spines[book], 0.9f + 0.1f * (y % 3 == 0));
     }},
    {"mat_hay",
     [](int x, int y, int t) {
       bool band = y == 4 || y == 11;
       return band ? Color32{140, 40, 30, 255} : Shade({214, 180, 60, 255}, 0.85f + 0.25f * Hash(x, y / 4, 42));
     }},
    {"mat_tiles",
     [](int x, int y, int t) {
       bool grout = x % 8 == 0 || y % 8 == 0;
       bool dark = ((x / 8) + (y / 8)) % 2 == 0;
       return grout ? Color32{60, 60, 60, 255}
                    : (dark ? Color32{40, 110, 120, 255} : Color32{230, 230, 220, 255});
     }},
};

}  // namespace

const char* MaterialAtlasName(int index) {
  return index >= 0 && index < kMaterialAtlasCount ? kLooks[index].name : "";
}

eng::TexturePtr MakeMaterialAtlas(int index) {
  if (index < 0 || index >= kMaterialAtlasCount) return nullptr;
  auto tex = NewAtlas(kLooks[index].name);
  for (int tile = 0; tile < kAtlasTiles * kAtlasTiles; ++tile)
    DrawTile(*tex, tile, [&](int x, int y) { return kLooks[index].px(x, y, tile); });
  return tex;
}

eng::TexturePtr MakeAtlasByName(const std::string& name) {
  if (name == "blocks") return MakeBlockAtlas();
  // Compares names in table order, so of two equal names only the first could be reached.
  for (int i = 0; i < kMaterialAtlasCount; ++i)
    if (name == kLooks[i].name) return MakeMaterialAtlas(i);
  return nullptr;
}

}  // namespace assets
