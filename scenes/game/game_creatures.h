// The game scene's creatures and what keeps things around the player: the hostile creatures with
// their projectile and death effect, the creature spawner, the spawner that keeps the animals and
// their food near the player, and the starter that sets both spawners going once the ground
// stands.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

class ShootingAISpawner;
class SpawnExistingObjectsWithGroundCheck;

namespace scenes {

// Hostile creatures in the game scene: enough to be a threat the player can fight off with the
// action button (each shoots 10 points a second within 5 units).
inline constexpr int kCreatureCount = 2;
// They are placed this far around the player (the spawner's default is 10), so that one that
// comes back after its death needs a few seconds to be in range again.
inline constexpr float kCreatureSpawnRadius = 20.f;
// ...and never nearer than this: one placed at the start, after a kill or after a respawn walks
// 3.5 s or more (2 units a second) before it can shoot, and can be met on the way (the action
// reaches 6.5), so that a player fights them one at a time.
inline constexpr float kCreatureSpawnMinRadius = 12.f;
// Seconds of game time after the ground is ready (the objective panel holds time) before the
// creatures first appear.
inline constexpr float kCreatureArrivalSeconds = 10.f;

struct CreatureSet {
  std::vector<eng::GameObject*> creatures;
  ShootingAISpawner* spawner = nullptr;
  SpawnExistingObjectsWithGroundCheck* propSpawner = nullptr;
};

// `player` is the player's body, `target` the point on it the creatures walk to and shoot at;
// `props` the animals and food that the second spawner keeps around the player. The spawners
// start once the world around the player has settled and the player stands on it.
CreatureSet BuildCreatures(eng::GameObject* player, eng::GameObject* target,
                           const std::vector<eng::GameObject*>& props, int creatureLayer);

// The food props near the animals' start spots around `start` (the start message promises
// them); they have no collider.
std::vector<eng::GameObject*> BuildFood(eng::Vec3 start);

}  // namespace scenes
