// The hostile creature of the game scene and its projectile. AIJumpOnBox walks towards its
// target (the player), hops over terrain its feeler bumps into, spins in place once it has been
// pressed against terrain for `stayTimeRequired` seconds, and, within `stopDistance`, shoots an
// AIProjectile every `fireRate` seconds. It dies by the animal action button (it is an
// ActionButtonDeath) or when its health runs out; the spawner brings it back.
//
// Usage (scene): on an object with a Rigidbody (rotation frozen: the creature turns itself) and
// a solid collider, its origin at the body's centre; a child trigger collider ahead of the body,
// clear of flat ground, touches terrain (objects tagged "Chunk") that is worth a hop. Set
// `targetPoint`, `projectilePrefab`, `firePoint` (ahead of the body) and `groundLayer`.
#pragma once
#include <cstdint>

#include "platform/core/object.h"
#include "player/controller/action_button_target.h"

namespace eng {
class Rigidbody;
}

class AIJumpOnBox : public eng::Component, public ActionButtonDeath {
 public:
  eng::Ref<eng::GameObject> targetPoint;  // what it walks to and shoots at
  float farSpeed = 8.f;             // units per second beyond kFarDistance from the target
  float nearSpeed = 2.f;            // units per second between stopDistance and kFarDistance
  float stopDistance = 5.f;         // at or within: stands and shoots
  float jumpForce = 6.f;            // upward impulse of a hop
  float forwardBoost = 2.f;         // forward impulse of a hop
  float rotateSpeed = 120.f;        // degrees per second while stuck
  float stayTimeRequired = 5.f;     // seconds of unbroken terrain contact before it spins
  eng::Template projectilePrefab;
  eng::Ref<eng::GameObject> firePoint;
  float projectileSpeed = 10.f;     // units per second
  float fireRate = 1.f;             // seconds between shots (a period)
  float maxHealth = 100.f;
  eng::Template deathParticles;     // optional: played where it dies
  uint32_t groundLayer = 0;         // layer mask of the ground test
  eng::Ref<eng::Rigidbody> rb;      // found at start
  bool isGrounded = false;          // this frame's ground test
  float currentHealth = 0.f;        // set at start
  float stayTimer = 0.f;            // seconds of the current terrain contact
  bool isInsideTrigger = false;     // a terrain contact is under way
  bool shouldRotate = false;        // spinning instead of walking
  float distanceToTarget = 0.f;     // last measured distance to the target
  float shootTimer = 0.f;           // seconds towards the next shot

  static constexpr float kFarDistance = 50.f;
  static constexpr float kGroundRay = 1.1f;        // length of the downward ground test
  static constexpr float kTurnRate = 5.f;          // share of the turn per second (slerp fraction)
  static constexpr float kProjectileLife = 5.f;    // seconds of game time
  static constexpr float kDeathEffectLife = 3.f;   // seconds of game time

  // Counts for the run report (the spawner reuses its creatures, so they cover the run).
  int shotsFired = 0;
  int deaths = 0;

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

  // Lowers health; at 0 or below the creature dies.
  void TakeDamage(float amount);
  // Dies at once whatever its health: kinematic, collider off, effect, deactivated.
  void Die() override;
  // One hop: an impulse up and forward.
  void JumpForward();
  void MoveToTarget();
  void ShootAtTarget();
};

class AIProjectile : public eng::Component {
 public:
  float damage = 10.f;

  // Hurts a TargetHealth on what it strikes; it stays until its timed removal and may hit again.
  void OnCollisionEnter(const eng::Collision& collision) override;
};
