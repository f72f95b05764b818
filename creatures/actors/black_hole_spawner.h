// BlackHoleSpawner: after a rewarded video, places a black-hole object 5 units in front of the
// player and 1.5 up, looking along the player's view; the next time behind the player, and so on
// alternately. Where that spot lies in the ground (a slope or a hill ahead), the hole rises cell
// by cell until `clearance` around its centre is free of terrain, so it is never buried out of
// sight. With no video ready its button does nothing.
//
// Usage (scene): set `blackHoleObject` (deactivated at start), `player` and `spawnButton`
// (SpawnBlackHole is attached to its click at start).
#pragma once
#include "platform/core/object.h"

namespace eng {
class Button;
}

class BlackHoleSpawner : public eng::Component {
 public:
  eng::Ref<eng::GameObject> blackHoleObject;
  eng::Ref<eng::GameObject> player;
  float spawnDistance = 5.f;
  float heightOffset = 1.5f;
  bool spawnInFront = true;
  float clearance = 1.2f;  // world units around the centre kept clear of terrain (0: no lift)
  eng::Ref<eng::Button> spawnButton;

  void Start() override;
  // Control handler: a rewarded video whose reward places the black hole.
  void SpawnBlackHole();
  // The reward: the placement itself (public so it can be checked alone).
  void PlaceBlackHole();
};
