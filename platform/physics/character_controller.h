// CharacterController: an upright capsule moved only by Move(), which sweeps it through the
// world, slides along what it touches, climbs steps up to stepOffset and refuses slopes steeper
// than slopeLimit. It is a collider: rays hit it, triggers see it, dynamic bodies bounce off it.
// The controller keeps no position of its own: it always starts from the transform, so setting
// the object's position moves it at once (enabled or not).
#pragma once
#include <cstdint>

#include "platform/physics/collider.h"

namespace eng {

// What the last Move touched (bit flags).
enum CollisionFlags : uint32_t {
  kCollisionNone = 0,
  kCollisionSides = 1u << 0,
  kCollisionAbove = 1u << 1,
  kCollisionBelow = 1u << 2,
};

class CharacterController : public Collider {
 public:
  float height = 2.f;       // end to end, caps included (local units, scaled by |scale.y|)
  float radius = 0.5f;      // scaled by max(|scale.x|, |scale.z|)
  Vec3 center{0.f};         // capsule centre relative to the object's origin
  float stepOffset = 0.3f;  // highest ledge climbed without jumping, metres
  float slopeLimit = 45.f;  // steepest walkable slope, degrees
  float skinWidth = 0.02f;  // gap kept between the capsule and what it touches, metres

  CharacterController() : Collider(ColliderKind::Character) {}

  // Moves by `motion` (world units, not per second). Returns what was touched and updates
  // isGrounded. A disabled or inactive controller does not move and returns kCollisionNone.
  uint32_t Move(Vec3 motion);
  bool isGrounded() const { return (flags_ & kCollisionBelow) != 0; }
  uint32_t collisionFlags() const { return flags_; }
  // Displacement of the last Move divided by the frame time it ran in.
  Vec3 velocity() const { return velocity_; }

 private:
  uint32_t flags_ = kCollisionNone;
  Vec3 velocity_{0.f};
};

}  // namespace eng
