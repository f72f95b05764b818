// The physics world on Bullet: one collision object per static collider, trigger or character
// controller, one rigid body (a compound of its solid colliders) per Rigidbody. This file holds
// the world's set-up, the collision objects' lifecycle and PhysicsWorld's registration, body
// state and simulation calls; queries are in physics_queries.cpp.
#include "platform/physics/physics_world.h"

#include "platform/physics/bullet_world_internal.h"

namespace eng {
using namespace physics_internal;

namespace {
// Bullet's near callback, except that a body asleep against a static collider (a resting animal
// on a chunk) is not tested again every step: Bullet tests every pair with one awake side, and
// static colliders count as awake. Its contact points stay (it still touches), reset as a new
// test would leave them, so a body woken in this step is solved exactly as before.
void SkippingNearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const bool resting = pair.m_algorithm && ((a->isStaticObject() && b->getActivationState() == ISLAND_SLEEPING) ||
                                            (b->isStaticObject() && a->getActivationState() == ISLAND_SLEEPING));
  if (resting) {
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
      for (int k = 0; k < manifolds[i]->getNumContacts(); ++k) {
        btManifoldPoint& p = manifolds[i]->getContactPoint(k);
        p.m_appliedImpulse = 0.f;
        p.m_appliedImpulseLateral1 = 0.f;
        p.m_appliedImpulseLateral2 = 0.f;
        p.m_prevRHS = 0.f;
        p.m_lifeTime = 1;
      }
    return;
  }
  if (d.needsCollision(a, b)) ++static_cast<CountingDispatcher&>(d).testedPairs;
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}
}  // namespace

PhysicsWorld::Impl::Impl() {
  dispatcher.setNearCallback(SkippingNearCallback);
  world.setGravity(btVector3(0, -9.81f, 0));
  // Several contact points per touch from the first step on: a box landing on a mesh is then
  // held at its corners at once instead of tipping over the single first point.
  config.setConvexConvexMultipointIterations(3, 3);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders (chunks) are many and still: their boxes are refreshed only when moved.
  world.setForceUpdateAllAabbs(false);
  gContactAddedCallback = UseTriangleNormal;
}

PhysicsWorld::Impl::~Impl() {
  // The world holds plain pointers to objects the proxies own, so they leave while both exist.
  for (auto& p : proxies) RemoveFromWorld(p.get());
}

// --- Proxies ---
void PhysicsWorld::Impl::AddToWorld(Proxy* p) {
  if (p->kind == ProxyKind::Body) {
    // Settings first: Bullet sorts a body into static or moving when it is added.
    ApplyBodySettings(p);
    world.addRigidBody(p->rigid(), 1, -1);
  } else {
    world.addCollisionObject(p->object.get(), 1, -1);
  }
  // With the general refresh off, this is what gives an object that does not move its current box.
  world.updateSingleAabb(p->object.get());
}

void PhysicsWorld::Impl::RemoveFromWorld(Proxy* p) {
  if (p->kind == ProxyKind::Body)
    world.removeRigidBody(p->rigid());
  else
    world.removeCollisionObject(p->object.get());
}

PhysicsWorld::Impl::Proxy* PhysicsWorld::Impl::NewProxy(ProxyKind kind) {
  proxies.push_back(std::make_unique<Proxy>());
  Proxy* p = proxies.back().get();
  p->kind = kind;
  p->serial = nextProxySerial++;
  return p;
}

void PhysicsWorld::Impl::WakeTouching(const Proxy* p) {
  for (auto& [key, st] : touching) {
    Proxy* other = key.a == p ? key.b : (key.b == p ? key.a : nullptr);
    if (other && other->kind == ProxyKind::Body) other->object->activate(true);
  }
}

void PhysicsWorld::Impl::DestroyProxy(Proxy* p) {
  if (!p) return;
  WakeTouching(p);
  RemoveFromWorld(p);
  // DiffContacts would otherwise read a freed proxy for its exit event; so a destroyed proxy gets
  // no exit.
  for (auto it = touching.begin(); it != touching.end();)
    it = (it->first.a == p || it->first.b == p) ? touching.erase(it) : std::next(it);
  auto it = std::find_if(proxies.begin(), proxies.end(), [&](auto& u) { return u.get() == p; });
  if (it != proxies.end()) proxies.erase(it);
}

btTransform PhysicsWorld::Impl::ObjectPose(const Component* c) const {
  const Transform& t = c->transform();
  return MakePose(t.position(), t.rotation());
}

btTransform PhysicsWorld::Impl::ProxyPose(const Proxy* p) const {
  if (p->kind == ProxyKind::Character) {
    btTransform t = btTransform::getIdentity();
    t.setOrigin(ToBt(ControllerCapsule(*static_cast<CharacterController*>(p->collider)).centre));
    return t;
  }
  // Uses the body's pose in Bullet, not its Transform, so the body must be placed first, as Sync
  // and Step do.
  if (p->kind == ProxyKind::Trigger) return bodies.at(p->body).proxy->object->getWorldTransform() * p->offset;
  if (p->kind == ProxyKind::Body) return ObjectPose(p->body);
  return ObjectPose(p->collider) * p->offset;
}

const btCollisionObject* PhysicsWorld::Impl::OwnObject(const Collider* self) const {
  auto it = colliders.find(self);
  return it != colliders.end() && it->second.own ? it->second.own->object.get() : nullptr;
}

PhysicsWorld::Impl::Proxy* PhysicsWorld::Impl::BodyProxy(const Rigidbody* rb) const {
  auto it = bodies.find(rb);
  return it == bodies.end() ? nullptr : it->second.proxy;
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::AddCollider(Collider* c, bool rebuildMesh) { impl_->AddCollider(c, rebuildMesh); }
void PhysicsWorld::RemoveCollider(Collider* c) { impl_->RemoveCollider(c, true); }
void PhysicsWorld::ForgetCollider(Collider* c) {
  impl_->RemoveCollider(c, false);
  // A mesh may be parked from an earlier RemoveCollider, and the map is keyed by address, so a
  // later collider at that address could pick it up.
  impl_->parked.erase(c);
}
bool PhysicsWorld::HasCollider(const Collider* c) const { return impl_->colliders.count(c) != 0; }
Rigidbody* PhysicsWorld::AttachedBody(const Collider* c) const {
  auto it = impl_->colliders.find(c);
  return it == impl_->colliders.end() ? nullptr : it->second.body;
}
void PhysicsWorld::AddBody(Rigidbody* rb) { impl_->AddBody(rb); }
void PhysicsWorld::RemoveBody(Rigidbody* rb) { impl_->RemoveBody(rb); }

Vec3 PhysicsWorld::Velocity(const Rigidbody* rb) const {
  Proxy* p = impl_->BodyProxy(rb);
  return p ? FromBt(p->rigid()->getLinearVelocity()) : rb->velocity_;
}
void PhysicsWorld::SetVelocity(Rigidbody* rb, Vec3 v) {
  // Stored first, so that a body outside the world starts with it in AddBody.
  rb->velocity_ = v;
  if (Proxy* p = impl_->BodyProxy(rb); p && !rb->isKinematic) {
    p->rigid()->setLinearVelocity(ToBt(v));
    p->rigid()->activate(true);
  }
}
Vec3 PhysicsWorld::AngularVelocity(const Rigidbody* rb) const {
  Proxy* p = impl_->BodyProxy(rb);
  return p ? FromBt(p->rigid()->getAngularVelocity()) : rb->angularVelocity_;
}
void PhysicsWorld::SetAngularVelocity(Rigidbody* rb, Vec3 w) {
  rb->angularVelocity_ = w;
  if (Proxy* p = impl_->BodyProxy(rb); p && !rb->isKinematic) {
    p->rigid()->setAngularVelocity(ToBt(w));
    p->rigid()->activate(true);
  }
}
void PhysicsWorld::AddForce(Rigidbody* rb, Vec3 f, ForceMode mode) {
  Proxy* p = impl_->BodyProxy(rb);
  // Unlike a set velocity, a force on a body outside the world is not remembered.
  if (!p || rb->isKinematic) return;
  btRigidBody* body = p->rigid();
  float mass = rb->mass > 0.f ? rb->mass : 1.f;
  // Constraints apply to instant changes too.
  btVector3 v = ToBt(f) * body->getLinearFactor();
  // For mass 2 and f = 10: Force accelerates by 5 and Acceleration by 10 over the step, Impulse
  // adds 5 to the velocity at once and VelocityChange 10.
  switch (mode) {
    case ForceMode::Force: body->applyCentralForce(v); break;
    case ForceMode::Acceleration: body->applyCentralForce(v * mass); break;
    case ForceMode::Impulse: body->setLinearVelocity(body->getLinearVelocity() + v / mass); break;
    case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + v); break;
  }
  body->activate(true);
}
bool PhysicsWorld::IsSleeping(const Rigidbody* rb) const {
  Proxy* p = impl_->BodyProxy(rb);
  return p && p->rigid()->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::WakeUp(Rigidbody* rb) {
  if (Proxy* p = impl_->BodyProxy(rb)) p->rigid()->activate(true);
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }
void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->world.setGravity(ToBt(g));
  // Gravity is kept per body; reapplying the settings also wakes the dynamic ones, so sleepers
  // respond.
  for (auto& [rb, rec] : impl_->bodies) impl_->ApplyBodySettings(rec.proxy);
}

void PhysicsWorld::SyncFromTransforms() { impl_->Sync(); }

void PhysicsWorld::Step(float dt) {
  impl_->dispatcher.testedPairs = 0;
  impl_->StepWithSweeps(dt);
  impl_->WriteBack();
  impl_->FollowBodies();
  impl_->DiffContacts();
}

void PhysicsWorld::DeliverEvents() { impl_->Deliver(); }
size_t PhysicsWorld::pendingEventCount() const { return impl_->events.size(); }
size_t PhysicsWorld::objectCount() const { return impl_->proxies.size(); }
size_t PhysicsWorld::testedPairs() const { return impl_->dispatcher.testedPairs; }

void PhysicsWorld::UpdateCharacterPose(CharacterController* cc) {
  auto it = impl_->colliders.find(cc);
  if (it == impl_->colliders.end() || !it->second.own) return;
  Proxy* p = it->second.own;
  // Recorded so that the next Sync does not take the controller's own move for a teleport.
  p->lastPos = cc->transform().position();
  p->lastRot = cc->transform().rotation();
  p->object->setWorldTransform(impl_->ProxyPose(p));
  impl_->world.updateSingleAabb(p->object.get());
}

}  // namespace eng
