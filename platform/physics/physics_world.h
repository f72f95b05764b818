// The physics world behind physics.h: owns the Bullet objects of every registered collider,
// body and character controller, keeps them in step with the transforms, and answers queries.
// Internal to platform/physics (game code uses physics.h). Bullet types stay in this folder's
// .cpp files and bullet_world_internal.h.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/physics.h"

namespace eng {

// Result of sweeping a shape through the world.
struct SweepHit {
  bool hit = false;
  float fraction = 1.f;  // of the sweep, where the shape first touches
  Vec3 point{0.f};
  Vec3 normal{0.f};      // surface normal, facing the swept shape
  Collider* collider = nullptr;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- Registration (from the components' moments) ---
  // Adds or re-adds a collider (re-resolving the body it belongs to and rebuilding its shape).
  // A mesh collider's triangle data is reused while its mesh, mesh version and scale are the
  // same, unless rebuildMesh (the mesh was assigned again).
  void AddCollider(Collider* c, bool rebuildMesh = false);
  // Takes a disabled collider out; a mesh collider keeps its triangle data for its return.
  void RemoveCollider(Collider* c);
  // Takes a destroyed collider out and drops everything kept for it.
  void ForgetCollider(Collider* c);
  bool HasCollider(const Collider* c) const;
  Rigidbody* AttachedBody(const Collider* c) const;
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);

  // --- Body state (bodies not in the world answer from the component's cache) ---
  Vec3 Velocity(const Rigidbody* rb) const;
  void SetVelocity(Rigidbody* rb, Vec3 v);
  Vec3 AngularVelocity(const Rigidbody* rb) const;
  void SetAngularVelocity(Rigidbody* rb, Vec3 w);
  void AddForce(Rigidbody* rb, Vec3 f, ForceMode mode);
  bool IsSleeping(const Rigidbody* rb) const;
  void WakeUp(Rigidbody* rb);

  // --- Simulation ---
  Vec3 gravity() const;
  void SetGravity(Vec3 g);
  // Pushes poses of static colliders, kinematic bodies and controllers, teleports of dynamic
  // bodies and changed collider or body settings into the world.
  void SyncFromTransforms();
  // One fixed step of `dt` seconds; dynamic bodies write their poses back; contact and trigger
  // changes are queued.
  void Step(float dt);
  // Delivers the queued moments (components may add, remove or disable colliders meanwhile).
  void DeliverEvents();
  size_t pendingEventCount() const;

  // --- Queries ---
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
               RaycastHit* hit);
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                     bool hitTriggers);
  // Sweeps an upright capsule (centre from -> to) against every solid collider except `self`
  // and those on its object's hierarchy. Hits before `minFraction` are ignored (a sweep that
  // starts inside a shape reports it at fraction 0 with a meaningless normal).
  SweepHit SweepCapsule(const Collider* self, float radius, float height, Vec3 from, Vec3 to,
                        float minFraction = 0.f);
  // Smallest push that takes an upright capsule at `centre` out of the solid colliders it
  // overlaps (zero when it overlaps none); `self` is ignored.
  Vec3 Depenetration(const Collider* self, float radius, float height, Vec3 centre);
  // Moves a controller's own collision object to its transform (after a Move).
  void UpdateCharacterPose(CharacterController* cc);

  // Counters for tests and benchmarks.
  size_t objectCount() const;
  // Pairs whose shapes were tested against each other in the last step.
  size_t testedPairs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Capsule geometry of a controller in world units: radius, height, world centre.
struct CapsuleGeometry {
  float radius;
  float height;
  Vec3 centre;
};
CapsuleGeometry ControllerCapsule(const CharacterController& cc);

}  // namespace eng
