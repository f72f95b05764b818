// LimboTeleport: brings an object that has fallen below the world back above the terrain, a
// random few units to the side, so nothing that drops through a gap falls for ever.
//
// Usage (scene): on the player, the animals, the creatures and every falling prop. With no world
// in the scene it does nothing.
#pragma once
#include "platform/core/object.h"

class World;

class LimboTeleport : public eng::Component {
 public:
  int limboStart = -32;   // world y at or below which the object is brought back
  int bPointOffset = 0;   // added to the chunk height to give the height it comes back at
  eng::Ref<World> t_World;  // found at start

  void Start() override;
  // After every other per-frame step, so the move is the frame's last word on the position.
  void LateUpdate() override;
};
