// The in-game ad surfaces' scene data: the long-lived manager (which scenes hold boards) and the
// house-ad creatives the desktop's local ad-surface service shows.
#pragma once
#include <vector>

#include "platform/services/ad_mediation.h"

namespace scenes {

// Creates the manager unless an earlier scene has (idempotent).
void EnsureAdSurfaceObjects();
// The game's house ads as creatives of the ad-surface service.
std::vector<eng::AdSurfaceCreative> HouseAdCreatives();

}  // namespace scenes
