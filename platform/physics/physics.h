// Physics as game code sees it: colliders, rigid bodies, the character controller, contact and
// trigger notifications, ray casts, and the PhysicsSystem that steps the world.
//
// The world steps at a fixed 50 Hz in game time, during the engine's PreUpdate: time scale 0
// freezes every body, 0.001 makes them crawl. Gravity is (0, -9.81, 0). After the steps of a
// frame, contact and trigger moments are delivered to every enabled component of both objects
// (and of the rigid body's object, when a collider sits on a child of its body):
//   OnCollisionEnter/Exit(const Collision&): at least one side is a dynamic body, neither is a
//     trigger. Contacts are listed first one first; exit carries no contacts.
//   OnTriggerEnter/Exit(Collider& other): one side is a trigger and at least one side moves
//     (a rigid body or a character controller).
// A collider that is disabled, deactivated or destroyed leaves its overlaps without an exit.
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace eng {

// Layer masks for queries: bit n selects layer n.
inline constexpr uint32_t kAllLayers = Layers::kAll;
inline constexpr uint32_t kDefaultRaycastLayers = Layers::kDefaultRaycast;  // all but "Ignore Raycast"

struct ContactPoint {
  Vec3 point{0.f};   // world space, on the other collider's surface
  Vec3 normal{0.f};  // unit, pointing from the other collider towards the receiver
};

// Delivered to the components of one side; every field describes the other side.
struct Collision {
  GameObject* gameObject = nullptr;  // the other collider's object
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;    // null for a static collider or a character controller
  std::vector<ContactPoint> contacts;
  Vec3 relativeVelocity{0.f};        // the other's velocity minus the receiver's, at the step
  Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

struct RaycastHit {
  Vec3 point{0.f};
  Vec3 normal{0.f};  // face normal of what was hit, facing the ray
  float distance = 0.f;
  Collider* collider = nullptr;
  int triangleIndex = -1;  // for a mesh collider: triangle in the mesh's index order
  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

namespace Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Closest hit of the ray within maxDistance on the layers of layerMask. A ray that starts inside
// a solid shape does not hit that shape. A zero direction hits nothing.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
             uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
             uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
// Every collider along the ray (nearest hit of each), sorted by distance.
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                   uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);

Vec3 gravity();
void SetGravity(Vec3 g);
// Pushes transforms and collider settings into the world now instead of at the next step.
void SyncTransforms();

}  // namespace Physics

class PhysicsWorld;

// The engine system that owns the physics world. Register it once on the engine, before
// physics objects are created: engine.AddSystem(std::make_unique<PhysicsSystem>()).
class PhysicsSystem : public EngineSystem {
 public:
  static constexpr float kFixedStep = 0.02f;  // seconds of game time per step (50 Hz)
  static constexpr int kMaxStepsPerFrame = 8;  // a longer frame drops the rest (no spiral)

  PhysicsSystem();
  ~PhysicsSystem() override;

  // Steps by the frame's scaled delta, then delivers the frame's contact and trigger moments.
  void PreUpdate() override;
  // Advances game time by `seconds` (whole steps only, the rest carries over) and delivers
  // the moments; PreUpdate calls it with Time::deltaTime(). Returns the steps taken.
  int Advance(float seconds);
  int stepCount() const { return steps_; }

  PhysicsWorld& world() { return *world_; }
  // The physics world of the running engine, or null when no PhysicsSystem is registered.
  static PhysicsWorld* CurrentWorld();

 private:
  std::unique_ptr<PhysicsWorld> world_;
  float accumulator_ = 0.f;
  int steps_ = 0;
};

}  // namespace eng
