// Rigidbody: makes its object (and the colliders on it and its children) a simulated body.
// Dynamic bodies are moved by gravity, forces and contacts and write their pose back to the
// transform after each physics step; setting the transform of a dynamic body teleports it
// (its velocity is kept). Kinematic bodies follow their transform and push dynamic ones.
// Units: metres, seconds, kilograms; velocities in world space.
#pragma once
#include <cstdint>

#include "platform/core/object.h"

namespace eng {

enum class ForceMode : uint8_t {
  Force,           // newtons, applied over the next physics step
  Acceleration,    // m/s², applied over the next physics step whatever the mass
  Impulse,         // an instant change of momentum (N·s)
  VelocityChange,  // an instant change of velocity whatever the mass
};

// Axes a body may not move or turn about (bit flags, may be or-ed).
enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody : public Component {
 public:
  // Read at each physics step; changes take effect there.
  float mass = 1.f;          // kg, > 0
  float drag = 0.f;          // linear drag, 1/s: velocity shrinks by 1/(1 + drag·dt) per step
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  uint32_t constraints = kFreezeNone;

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(Vec3 w);
  float speed() const;  // |velocity|; exactly 0 once the body has come to rest and sleeps
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  // Kept while the body is not in the world (object inactive), applied when it returns.
  Vec3 velocity_{0.f};
  Vec3 angularVelocity_{0.f};
};

}  // namespace eng
