// CharacterSpawner: a one-shot trigger volume that sends the player who enters it to the
// farthest of several spawn points (with that point's rotation), then switches itself off.
//
// Usage (scene): on an object with a trigger collider; `parent` is the object deactivated after
// use (the pad and its volume), `spawnPoints` the places. The player's collider is tagged
// "Player" and carries the character controller.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

class CharacterSpawner : public eng::Component {
 public:
  eng::Ref<eng::GameObject> parent;                    // deactivated after use
  std::vector<eng::Ref<eng::GameObject>> spawnPoints;

  void OnTriggerEnter(eng::Collider& other) override;
  // The spawn point farthest from playerPos; of equal distances the earliest in the list. None
  // when the list is empty or every point stands at playerPos (there is nowhere farther to go).
  eng::GameObject* GetFarthestSpawnPoint(eng::Vec3 playerPos) const;
};
