// The placement steps shared by the two spawners that keep objects on the ground around the
// player (ShootingAISpawner, SpawnExistingObjectsWithGroundCheck): a random candidate in a disc
// around the player, grounded by a downward ray, and tested for distance from placed objects.
// Neither creates objects: they move and activate ones the scene already holds.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/object.h"

class AroundPlayerSpawner : public eng::Component {
 public:
  eng::Ref<eng::GameObject> player;                   // centre of all placement
  std::vector<eng::Ref<eng::GameObject>> objectsToSpawn;  // processing order; empty entries skipped
  float spawnRadius = 10.f;                // radius of the placement disc, units
  float minDistanceBetweenObjects = 2.f;   // least distance between two placed objects
  float respawnDistance = 15.f;            // player travel that moves the objects again
  float maxSpawnHeight = 50.f;             // world y the placement rays start from; they are twice as long
  uint32_t groundLayer = 0;                // layer mask of placement ground
  eng::Vec3 lastPlayerPosition{0.f};       // player position at the last relocation
  // Height above the grounded point at which an object's origin is put (0: on the ground). A
  // creature whose origin is its body's centre is set this far up instead of half into the ground.
  float spawnHeightOffset = 0.f;
  // Least horizontal distance of a candidate from the player (0: the whole disc). Above 0 the
  // candidates are drawn uniformly from the ring between it and spawnRadius, so that nothing the
  // spawner places lands right beside the player.
  float minSpawnRadius = 0.f;

  // A point drawn uniformly from the disc around the player (the ring, with minSpawnRadius), at
  // the absolute height maxSpawnHeight.
  virtual eng::Vec3 GetRandomPositionAroundPlayer() const;
  // pos moved down onto the ground below it, or to the player's height when there is none.
  eng::Vec3 GetGroundedPosition(eng::Vec3 pos) const;
  // At least minDistanceBetweenObjects from every used position (an empty list accepts all).
  bool IsPositionValid(eng::Vec3 pos, const std::vector<eng::Vec3>& usedPositions) const;
  // Whether the player has travelled respawnDistance since the last relocation.
  bool PlayerMovedFar() const;

 protected:
  eng::Vec3 PlayerPosition() const;
  // A grounded candidate raised by spawnHeightOffset: where an object's origin would go.
  eng::Vec3 DrawPlace() const { return GetGroundedPosition(GetRandomPositionAroundPlayer()) + eng::kUp * spawnHeightOffset; }
};
