// The shared placement steps of the spawners around the player.
#include "creatures/actors/around_player_spawner.h"

#include <cmath>

#include "platform/core/random.h"
#include "platform/physics/physics.h"

using namespace eng;

// Without a player, placement centres on the world origin.
Vec3 AroundPlayerSpawner::PlayerPosition() const { return player ? player->transform().position() : Vec3(0.f); }

Vec3 AroundPlayerSpawner::GetRandomPositionAroundPlayer() const {
  const Vec3 centre = PlayerPosition();
  Vec2 d;
  if (minSpawnRadius > 0.f && minSpawnRadius < spawnRadius) {
    // Uniform over the ring's area: the radius's square is uniform between the two squares.
    const float inner = minSpawnRadius * minSpawnRadius, outer = spawnRadius * spawnRadius;
    // Drawing the radius itself evenly would crowd points towards the inner edge. For a ring from
    // 3 to 5, a draw of 0.5 gives sqrt(9 + 0.5 * 16), about 4.1.
    const float r = std::sqrt(inner + Random::Value() * (outer - inner));
    const float a = Random::Range(0.f, 6.2831853f);
    d = Vec2(std::cos(a), std::sin(a)) * r;
  } else {
    d = Random::InsideUnitCircle() * spawnRadius;
  }
  // The disc's second coordinate becomes world z.
  return {centre.x + d.x, maxSpawnHeight, centre.z + d.y};
}

Vec3 AroundPlayerSpawner::GetGroundedPosition(Vec3 pos) const {
  RaycastHit hit;
  // From the default height of 50 the ray is 100 long, so it finds ground down to y = -50.
  if (Physics::Raycast(pos, -kUp, maxSpawnHeight * 2.f, hit, groundLayer))
    pos.y = hit.point.y;
  else
    pos.y = PlayerPosition().y;
  return pos;
}

// A distance exactly equal to the minimum is accepted.
bool AroundPlayerSpawner::IsPositionValid(Vec3 pos, const std::vector<Vec3>& usedPositions) const {
  for (const Vec3& used : usedPositions)
    if (glm::length(pos - used) < minDistanceBetweenObjects) return false;
  return true;
}

// Height counts in this distance too. lastPlayerPosition is only read here, so the caller must
// update it after relocating.
bool AroundPlayerSpawner::PlayerMovedFar() const {
  return glm::length(PlayerPosition() - lastPlayerPosition) >= respawnDistance;
}
