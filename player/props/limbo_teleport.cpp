// LimboTeleport: the check below the world and the move back above it.
#include "player/props/limbo_teleport.h"

#include "platform/core/random.h"
#include "world/voxels/world.h"

using namespace eng;

void LimboTeleport::Start() {
  if (!t_World) t_World = World::currentWorld();
}

void LimboTeleport::LateUpdate() {
  if (!t_World) t_World = World::currentWorld();  // a world made after this object started
  World* w = t_World.get();
  if (!w) return;
  Vec3 p = transform().position();
  if (p.y > float(limboStart)) return;
  // The chunk height is the top of all terrain; a sideways offset in [-16, 15] on x and z.
  const int a = Random::Range(-16, 16), b = Random::Range(-16, 16);
  transform().SetPosition({p.x + float(a), float(w->chunkSize.y + bPointOffset), p.z + float(b)});
}
