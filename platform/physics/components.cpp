// The physics components' moments and accessors: each one registers with the physics world of
// the running engine while it is active and enabled, and forwards its state calls there.
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace eng {

// --- Collider ---

int Collider::layer() const { return gameObject() ? gameObject()->layer() : 0; }

// A character collider gets null before the world is even asked. For the other kinds, HasCollider
// guards AttachedBody, so a collider the world does not know also gets null.
Rigidbody* Collider::attachedRigidbody() const {
  if (kind_ == ColliderKind::Character) return nullptr;
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld(); w && w->HasCollider(this)) return w->AttachedBody(this);
  return nullptr;
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->AddCollider(this);
}
// Disabling calls RemoveCollider, while OnDestroy calls ForgetCollider. The two must stay
// distinct, because a disabled mesh collider keeps its built tree for the next enable.
void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->RemoveCollider(this);
}
void Collider::OnDestroy() {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->ForgetCollider(this);
}

// The data is stored before the world is looked up, so the assignment also holds when no world
// exists yet.
void MeshCollider::SetTriangles(TriangleDataPtr triangles) {
  triangles_ = std::move(triangles);
  PhysicsWorld* w = PhysicsSystem::CurrentWorld();
  if (!w) return;
  // An inactive collider may still have a tree from its old triangles. Forgetting it here stops
  // the next enable from bringing the old shape back.
  if (isActiveAndEnabled())
    w->AddCollider(this, /*rebuildMesh=*/true);
  else
    w->ForgetCollider(this);  // built when it is enabled
}

// --- Rigidbody ---

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->AddBody(this);
}
void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->RemoveBody(this);
}
void Rigidbody::OnDestroy() { OnDisable(); }

// With a world present its value is the answer, and velocity_ serves only while there is none.
// SetVelocity makes the same choice and writes just one of the two places.
Vec3 Rigidbody::velocity() const {
  PhysicsWorld* w = PhysicsSystem::CurrentWorld();
  return w ? w->Velocity(this) : velocity_;
}
void Rigidbody::SetVelocity(Vec3 v) {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->SetVelocity(this, v);
  else velocity_ = v;
}
Vec3 Rigidbody::angularVelocity() const {
  PhysicsWorld* w = PhysicsSystem::CurrentWorld();
  return w ? w->AngularVelocity(this) : angularVelocity_;
}
void Rigidbody::SetAngularVelocity(Vec3 v) {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->SetAngularVelocity(this, v);
  else angularVelocity_ = v;
}
float Rigidbody::speed() const { return glm::length(velocity()); }
// Without a world the force is dropped, not kept for later as a velocity would be.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->AddForce(this, force, mode);
}
bool Rigidbody::IsSleeping() const {
  PhysicsWorld* w = PhysicsSystem::CurrentWorld();
  return w && w->IsSleeping(this);
}
void Rigidbody::WakeUp() {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->WakeUp(this);
}

// --- Queries ---

namespace Physics {

// Without a world this returns false and leaves hit untouched, so callers must check the result
// before reading it.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask, bool hitTriggers) {
  PhysicsWorld* w = PhysicsSystem::CurrentWorld();
  return w && w->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, &hit);
}
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers) {
  PhysicsWorld* w = PhysicsSystem::CurrentWorld();
  return w && w->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, nullptr);
}
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                   bool hitTriggers) {
  PhysicsWorld* w = PhysicsSystem::CurrentWorld();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers) : std::vector<RaycastHit>{};
}
Vec3 gravity() {
  PhysicsWorld* w = PhysicsSystem::CurrentWorld();
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}
// Without a world the new value is lost, and gravity() goes on returning its default.
void SetGravity(Vec3 g) {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->SetGravity(g);
}
void SyncTransforms() {
  if (PhysicsWorld* w = PhysicsSystem::CurrentWorld()) w->SyncFromTransforms();
}

}  // namespace Physics

// --- PhysicsSystem ---

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {}
// Defaulted here and not in the header, because unique_ptr needs the complete PhysicsWorld type to
// delete it.
PhysicsSystem::~PhysicsSystem() = default;

// Looked up afresh on each call and never cached, so the result follows the current engine. It is
// null without an engine or without a registered PhysicsSystem.
PhysicsWorld* PhysicsSystem::CurrentWorld() {
  Engine* e = Engine::Current();
  PhysicsSystem* s = e ? e->GetSystem<PhysicsSystem>() : nullptr;
  return s ? s->world_.get() : nullptr;
}

void PhysicsSystem::PreUpdate() { Advance(Time::deltaTime()); }

// Time shorter than a step stays in accumulator_. Starting from zero, 0.05 s gives two steps and
// carries 0.01 s over to the next call.
int PhysicsSystem::Advance(float seconds) {
  if (seconds > 0.f) accumulator_ += seconds;
  int steps = 0;
  // Transforms are pushed in once, ahead of all the steps of this call, and not at all when no
  // step is due.
  if (accumulator_ >= kFixedStep) world_->SyncFromTransforms();
  while (accumulator_ >= kFixedStep && steps < kMaxStepsPerFrame) {
    world_->Step(kFixedStep);
    accumulator_ -= kFixedStep;
    ++steps;
  }
  // At the cap, whole steps still owed are discarded: 0.25 s runs eight steps, and the 0.09 s left
  // becomes zero. With 0.17 s the leftover 0.01 s is less than a step and is kept.
  if (steps == kMaxStepsPerFrame && accumulator_ >= kFixedStep) accumulator_ = 0.f;
  steps_ += steps;
  // Runs even when no step was taken. steps_ is already updated, so a handler that reads
  // stepCount() sees this call's steps included.
  world_->DeliverEvents();
  return steps;
}

}  // namespace eng
