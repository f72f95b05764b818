// BlackHoleSpawner: the rewarded placement in front of and behind the player in turn.
#include "creatures/black_hole_spawner.h"

#include "ads/ads_manager_brikora.h"
#include "ads/free_mode_ad_brikora.h"
#include "platform/ui/selectable.h"

using namespace eng;

void BlackHoleSpawner::Start() {
  if (spawnButton) {
    // The listener holds a Ref and not a raw pointer, so a click after the spawner is gone finds
    // null and does nothing.
    Ref<BlackHoleSpawner> self(this);
    spawnButton->onClick.AddListener([self] {
      if (auto* s = self.get()) s->SpawnBlackHole();
    });
  }
  if (blackHoleObject) blackHoleObject->SetActive(false);
}

void BlackHoleSpawner::SpawnBlackHole() {
  AdsManager_Brikora* ads = AdsManager_Brikora::instance;
  if (!ads) return;
  // The offer is hidden only when a video is ready; PlaceBlackHole shows it again once the reward
  // arrives.
  if (ads->IsRewardedAvailable())
    if (FreeModeAd_Brikora* offer = FreeModeAd_Brikora::instance) offer->HideAD();
  Ref<BlackHoleSpawner> self(this);
  ads->ShowRewarded([self] {
    if (auto* s = self.get()) s->PlaceBlackHole();
  });
}

void BlackHoleSpawner::PlaceBlackHole() {
  if (!player || !blackHoleObject) return;
  const Transform& p = player->transform();
  Vec3 direction = p.forward();
  if (!spawnInFront) direction = -direction;
  const Vec3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : kForward;
  // For a player at the origin facing +x, the defaults give (5, 1.5, 0), then (-5, 1.5, 0) on the
  // next reward.
  blackHoleObject->transform().SetPosition(p.position() + dir * spawnDistance + kUp * heightOffset);
  blackHoleObject->transform().SetRotation(LookRotation(dir, kUp));
  blackHoleObject->SetActive(true);
  // Flipped only after a placement, so a call that returned early keeps its side.
  spawnInFront = !spawnInFront;
  if (FreeModeAd_Brikora* offer = FreeModeAd_Brikora::instance) offer->ShowAD();
}
