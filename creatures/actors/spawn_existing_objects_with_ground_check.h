// SpawnExistingObjectsWithGroundCheck: keeps a second set of objects (animals, food) on the
// ground around the player with simpler rules than ShootingAISpawner: every object is placed at
// start and again, all of them, whenever the player has travelled respawnDistance; each gets up
// to 20 candidates, tested against the new positions only; colliders and bodies are untouched,
// and an inactive object stays inactive until the next relocation.
#pragma once
#include "creatures/actors/around_player_spawner.h"

class SpawnExistingObjectsWithGroundCheck : public AroundPlayerSpawner {
 public:
  static constexpr int kMaxCandidates = 20;

  void Start() override;
  void Update() override;

  void SpawnObjects();
};
