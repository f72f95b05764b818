// House-ad creatives of the in-game ad boards: pixel-art posters for the game's own shop, daily
// coins and other games, each with the web link a tap on the board opens. Nearest filtering,
// clamped edges; texture row 0 is the bottom row.
#pragma once
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace assets {

struct HouseAd {
  std::string name;
  std::string link;
  eng::TexturePtr art;  // 160 x 64 pixels
};

std::vector<HouseAd> MakeHouseAds();

}  // namespace assets
