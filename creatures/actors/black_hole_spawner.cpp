// BlackHoleSpawner: the rewarded placement in front of and behind the player in turn.
#include "creatures/actors/black_hole_spawner.h"

#include "ads/controller/ads_manager_brikora.h"
#include "ads/controller/free_mode_ad_brikora.h"
#include "platform/ui/selectable.h"
#include "world/voxels/chunk.h"
#include "world/voxels/world.h"

using namespace eng;

namespace {

// Whether the world holds a solid block at p (false where no chunk is loaded).
bool Solid(const World& world, Vec3 p) {
  const Chunk* chunk = world.TryGetChunk(p);
  return chunk && chunk->GetBlockAt(FloorToCell(p) - chunk->origin()) > 0;
}

// Raises `centre` a cell at a time (at most 64) until it and the points `clearance` from it
// along x, z and down are out of the terrain.
Vec3 OutOfTheGround(Vec3 centre, float clearance) {
  const World* world = World::currentWorld();
  if (!world || clearance <= 0.f) return centre;
  const Vec3 probes[] = {{0, 0, 0}, {clearance, 0, 0}, {-clearance, 0, 0}, {0, 0, clearance}, {0, 0, -clearance},
                         {0, -clearance, 0}};
  for (int step = 0; step < 64; ++step) {
    bool buried = false;
    for (Vec3 d : probes) buried = buried || Solid(*world, centre + d);
    if (!buried) break;
    centre.y += 1.f;
  }
  return centre;
}

}  // namespace

void BlackHoleSpawner::Start() {
  if (spawnButton) {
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
  blackHoleObject->transform().SetPosition(OutOfTheGround(p.position() + dir * spawnDistance + kUp * heightOffset, clearance));
  blackHoleObject->transform().SetRotation(LookRotation(dir, kUp));
  blackHoleObject->SetActive(true);
  spawnInFront = !spawnInFront;
  if (FreeModeAd_Brikora* offer = FreeModeAd_Brikora::instance) offer->ShowAD();
}
