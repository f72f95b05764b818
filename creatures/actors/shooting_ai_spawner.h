// ShootingAISpawner: keeps a fixed set of hostile creatures on the ground around the player. It
// places them all at start, brings a dead (deactivated) one back by the next frame, and moves the
// living ones whenever the player has travelled respawnDistance. Each object gets up to 21
// candidate places; its collider is enabled and its body made non-kinematic again (undoing a
// creature's death).
//
// Usage (scene): set the fields of AroundPlayerSpawner; objectsToSpawn holds the creatures. A
// respawn of the player calls RespawnAllObjects.
#pragma once
#include "creatures/actors/around_player_spawner.h"
#include "platform/core/json.h"

class ShootingAISpawner : public AroundPlayerSpawner {
 public:
  static constexpr int kMaxRedraws = 20;  // candidates per object: 1 + up to 20 redraws

  void Start() override;
  void Update() override;

  // Places every managed object, active or not, in list order.
  void RespawnAllObjects();
  void RespawnInactiveObjects();
  void RespawnActiveObjects();
  void RespawnObject(eng::GameObject* obj, std::vector<eng::Vec3>& usedPositions);

  // Hostile creatures active now, for the run report.
  int ActiveCount() const;
  // {"active", "shots" fired since start, "deaths"} of the managed creatures.
  eng::Json ReportJson() const;
};

// The run report's "creatures" section over a spawner, registered from the scene's start (the
// spawner itself may wait, inactive, until the ground stands).
class CreatureReport : public eng::Component {
 public:
  eng::Ref<ShootingAISpawner> spawner;

  void Start() override;
  void OnDestroy() override;

 private:
  int section_ = -1;
};
