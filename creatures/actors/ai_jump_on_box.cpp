// The hostile creature's frame: ground test, walk or spin, terrain-contact timer, shooting; its
// hop, damage and death; and the projectile's hit.
#include "creatures/actors/ai_jump_on_box.h"

#include "creatures/actors/target_health.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

using namespace eng;

// A body already set in the scene is kept. Health starts at full here, and it gates the rest: at 0
// or below, Update, ShootAtTarget and TakeDamage return at once.
void AIJumpOnBox::Start() {
  if (!rb) rb = gameObject()->GetComponent<Rigidbody>();
  currentHealth = maxHealth;
}

// The started() test leaves the first enabling to Start, which fills health itself.
void AIJumpOnBox::OnEnable() {
  // A creature that died of its wounds comes back through the spawner with health still at or
  // below 0, and would stand frozen for good: it returns with full health instead. (One killed by
  // the action button keeps the health it had.)
  if (started() && currentHealth <= 0.f) currentHealth = maxHealth;
}

// The order matters: the ground test is stored for the hop in OnTriggerEnter, and the distance is
// measured after the step, so shooting is decided from the new position.
void AIJumpOnBox::Update() {
  if (currentHealth <= 0.f) return;
  isGrounded = Physics::Raycast(transform().position(), -kUp, kGroundRay, groundLayer);
  if (shouldRotate)
    transform().Rotate(kUp, rotateSpeed * Time::deltaTime(), Space::Self);
  else
    MoveToTarget();
  // Only OnTriggerExit clears shouldRotate, so once the timer runs out the creature spins until a
  // terrain contact ends.
  if (isInsideTrigger) {
    stayTimer += Time::deltaTime();
    if (stayTimer >= stayTimeRequired) shouldRotate = true;
  }
  if (!targetPoint) return;
  // Measured here as well because MoveToTarget does not run during a spin; a spinning creature
  // within range still shoots.
  distanceToTarget = glm::length(transform().position() - targetPoint->transform().position());
  if (distanceToTarget <= stopDistance) ShootAtTarget();
}

void AIJumpOnBox::MoveToTarget() {
  if (!targetPoint) return;
  const Vec3 here = transform().position(), there = targetPoint->transform().position();
  distanceToTarget = glm::length(here - there);
  float speed = 0.f;
  // With the default values, a target 60 units away gives speed 8, one at 50 or 20 gives 2, and
  // one at 5 returns before any turn or step.
  if (distanceToTarget > kFarDistance)
    speed = farSpeed;
  else if (distanceToTarget > stopDistance)
    speed = nearSpeed;
  else
    return;
  if (speed == 0.f) return;
  const Vec3 direction = glm::normalize(there - here);
  const Vec3 flat(direction.x, 0.f, direction.z);  // not normalised again: it turns slower uphill
  // A target straight above or below leaves no horizontal direction to look along, so the old
  // facing is kept. At 60 frames per second each frame covers 5/60, about 8%, of the remaining
  // turn.
  if (glm::dot(flat, flat) >= 1e-10f)
    transform().SetRotation(Slerp(transform().rotation(), LookRotation(flat, kUp), Time::deltaTime() * kTurnRate));
  // The step follows the creature's own facing, not the line to the target, so it walks a curve
  // until the turn catches up.
  transform().SetPosition(here + transform().forward() * speed * Time::deltaTime());
}

void AIJumpOnBox::ShootAtTarget() {
  if (currentHealth <= 0.f || !projectilePrefab || !firePoint) return;
  // Time counts only while Update finds the target in range; stepping out of range keeps the part
  // already gathered.
  shootTimer += Time::deltaTime();
  if (shootTimer < fireRate) return;
  shootTimer = 0.f;
  const Vec3 from = firePoint->transform().position();
  GameObject* shot = Instantiate(projectilePrefab, from, Identity());
  if (!shot) return;
  ++shotsFired;
  if (targetPoint) {
    const Vec3 to = targetPoint->transform().position() - from;
    // A target right at the fire point has no direction to normalise, so the shot goes straight
    // ahead.
    const Vec3 direction = glm::length(to) > 1e-6f ? glm::normalize(to) : transform().forward();
    if (auto* body = shot->GetComponent<Rigidbody>()) body->SetVelocity(direction * projectileSpeed);
  }
  Destroy(shot, kProjectileLife);
}

void AIJumpOnBox::OnTriggerEnter(Collider& other) {
  if (!other.gameObject()->CompareTag("Chunk")) return;
  isInsideTrigger = true;
  stayTimer = 0.f;
  // isGrounded dates from the last Update; a contact made in mid-air starts the timer but gives no
  // hop.
  if (isGrounded) JumpForward();
}

void AIJumpOnBox::OnTriggerExit(Collider& other) {
  if (!other.gameObject()->CompareTag("Chunk")) return;
  isInsideTrigger = false;
  shouldRotate = false;
  stayTimer = 0.f;
}

void AIJumpOnBox::JumpForward() {
  if (rb) rb->AddForce(kUp * jumpForce + transform().forward() * forwardBoost, ForceMode::Impulse);
}

void AIJumpOnBox::TakeDamage(float amount) {
  if (currentHealth <= 0.f) return;
  currentHealth -= amount;
  if (currentHealth <= 0.f) Die();
}

void AIJumpOnBox::Die() {
  if (!gameObject()->activeSelf()) return;  // already dead: one death, one effect
  // OnEnable refills health but does not undo these two changes, so whatever reactivates the
  // creature has to.
  if (rb) rb->isKinematic = true;
  if (auto* c = gameObject()->GetComponent<Collider>()) c->SetEnabled(false);
  if (deathParticles) {
    // The effect is an object of its own, so deactivating the creature below does not cut it
    // short.
    if (GameObject* fx = Instantiate(deathParticles, transform().position(), Identity())) {
      if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
      Destroy(fx, kDeathEffectLife);
    }
  }
  ++deaths;
  gameObject()->SetActive(false);
}

void AIProjectile::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject) return;
  if (auto* health = collision.gameObject->GetComponent<TargetHealth>()) health->TakeDamage(damage);
}
