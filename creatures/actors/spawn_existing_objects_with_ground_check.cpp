// SpawnExistingObjectsWithGroundCheck: placement of the whole set at start and on relocation.
#include "creatures/actors/spawn_existing_objects_with_ground_check.h"

using namespace eng;

void SpawnExistingObjectsWithGroundCheck::Start() {
  lastPlayerPosition = PlayerPosition();
  SpawnObjects();
}

void SpawnExistingObjectsWithGroundCheck::Update() {
  if (!PlayerMovedFar()) return;
  SpawnObjects();
  // Updated only after a relocation, so short steps add up until the player is far from the last
  // placement.
  lastPlayerPosition = PlayerPosition();
}

void SpawnExistingObjectsWithGroundCheck::SpawnObjects() {
  std::vector<Vec3> used;
  for (const Ref<GameObject>& g : objectsToSpawn) {
    GameObject* obj = g.get();
    if (!obj) continue;
    Vec3 pos = DrawPlace();
    // The first draw counts as candidate 1, leaving at most 19 redraws; the 20th place is kept
    // even if it fails.
    for (int n = 1; !IsPositionValid(pos, used) && n < kMaxCandidates; ++n) pos = DrawPlace();
    obj->transform().SetPosition(pos);
    obj->SetActive(true);
    used.push_back(pos);
  }
}
