// TerrainWait: holds a body still (kinematic) while the terrain under it has no collider yet, so
// a creature or projectile near a chunk whose collider is still being built waits above it
// instead of falling through; the body is let go as soon as the collider stands.
//
// Usage (scene): on an object with a Rigidbody. Without a world in the scene it does nothing.
#pragma once
#include "platform/core/object.h"

namespace eng {
class Rigidbody;
}

class TerrainWait : public eng::Component {
 public:
  eng::Ref<eng::Rigidbody> rb;  // found at start

  void Start() override;
  void Update() override;
  void OnDisable() override;

  bool holding() const { return held_; }
  // Whether the terrain column at p has its collider (true when the scene has no world).
  static bool TerrainReady(eng::Vec3 p);

 private:
  bool held_ = false;
};
