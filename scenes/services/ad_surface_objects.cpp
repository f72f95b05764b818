// Wiring of the ad-surface manager and the house-ad creatives.
#include "scenes/services/ad_surface_objects.h"

#include "ads/placements/gadsme_manager.h"
#include "assets/textures/house_ads.h"
#include "platform/core/object.h"

namespace scenes {

void EnsureAdSurfaceObjects() {
  if (GadsmeManager::Instance) return;
  auto* manager = eng::CreateGameObject("GadsmeManager")->AddComponent<GadsmeManager>();
  manager->sceneToDetectAds = {"Game"};
}

std::vector<eng::AdSurfaceCreative> HouseAdCreatives() {
  std::vector<eng::AdSurfaceCreative> out;
  // Each creative takes its size and pixels through the ad.art pointer, so a house ad has to have
  // its art set before it is listed here. The result keeps the order of MakeHouseAds, one entry
  // per ad.
  for (const assets::HouseAd& ad : assets::MakeHouseAds())
    out.push_back({ad.name, ad.link, ad.art->width, ad.art->height, ad.art->rgba});
  return out;
}

}  // namespace scenes
