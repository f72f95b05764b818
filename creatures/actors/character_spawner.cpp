// CharacterSpawner: the move to the farthest spawn point.
#include "creatures/actors/character_spawner.h"

#include "platform/core/log.h"
#include "platform/physics/character_controller.h"

using namespace eng;

// Empty entries are skipped, and the result is null when no point qualifies, which the caller must
// test.
GameObject* CharacterSpawner::GetFarthestSpawnPoint(Vec3 playerPos) const {
  GameObject* best = nullptr;
  float bestDistance = 0.f;  // only a point strictly farther than the player's own spot counts
  for (const Ref<GameObject>& p : spawnPoints) {
    GameObject* g = p.get();
    if (!g) continue;
    const float d = glm::length(g->transform().position() - playerPos);
    // The strict comparison keeps the earlier of two equally distant points.
    if (d > bestDistance) {
      bestDistance = d;
      best = g;
    }
  }
  return best;
}

void CharacterSpawner::OnTriggerEnter(Collider& other) {
  GameObject* who = other.gameObject();
  if (!who || !who->CompareTag("Player")) return;
  if (auto* cc = who->GetComponent<CharacterController>()) {
    if (GameObject* point = GetFarthestSpawnPoint(who->transform().position())) {
      // The controller is off while the transform is written, so it cannot act on the player
      // halfway through the move.
      cc->SetEnabled(false);
      who->transform().SetPositionAndRotation(point->transform().position(), point->transform().rotation());
      cc->SetEnabled(true);
    }
  } else {
    Log::Warning("Player pe CharacterController nahi mila!");
  }
  // This runs for whichever tagged player enters, even when no point was found or the controller
  // is missing, so the pad is used up either way.
  if (parent) parent->SetActive(false);
}
