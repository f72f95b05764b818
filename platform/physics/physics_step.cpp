// One fixed step of the physics world: poses pushed from the transforms and written back,
// the anti-tunnelling sweeps of fast bodies, and contact and trigger changes found by comparing
// the touching pairs of consecutive steps, then delivered to the components.
#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_world_internal.h"

namespace eng {
using namespace physics_internal;
namespace {

constexpr float kPoseEpsilon = 1e-6f;   // pose changes below this are not teleports
// A solid pair parts only after this many steps in a row without a contact point. A body pushed
// by a moving character loses and regains its points every step or two while they stay together;
// without this the pair would begin and end over and over (a shot resting on a walking player
// would strike it again each time).
constexpr int kApartSteps = 5;

bool SamePose(Vec3 pa, Quat qa, Vec3 pb, Quat qb) {
  return glm::all(glm::lessThanEqual(glm::abs(pa - pb), Vec3(kPoseEpsilon))) &&
         std::fabs(qa.x - qb.x) <= kPoseEpsilon && std::fabs(qa.y - qb.y) <= kPoseEpsilon &&
         std::fabs(qa.z - qb.z) <= kPoseEpsilon && std::fabs(qa.w - qb.w) <= kPoseEpsilon;
}

// Every enabled component of the collider's object and, when the collider rides on a body
// held by another object, of that object too.
std::vector<Ref<Component>> Receivers(Collider* c) {
  std::vector<Ref<Component>> out;
  auto addObject = [&](GameObject* g) {
    if (!g || !g->activeInHierarchy()) return;
    for (auto& comp : g->components()) out.emplace_back(comp.get());
  };
  addObject(c->gameObject());
  if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != c->gameObject()) addObject(rb->gameObject());
  return out;
}

}  // namespace

void PhysicsWorld::Impl::SettleFresh() {
  if (fresh.empty()) return;
  std::vector<Collider*> check;
  check.swap(fresh);
  for (Collider* c : check) {
    auto it = colliders.find(c);
    if (it != colliders.end() && !(SigOf(c) == it->second.sig)) AddCollider(c);
  }
  fresh.clear();
}

void PhysicsWorld::Impl::Sync() {
  fresh.clear();  // the full check below covers them
  // The maps are walked in address order; what changed is handled in creation order.
  std::vector<Collider*> changed;
  for (auto& [c, rec] : colliders)
    if (!(SigOf(c) == rec.sig)) changed.push_back(const_cast<Collider*>(c));
  std::sort(changed.begin(), changed.end(), Engine::CreationOrder);
  for (Collider* c : changed) AddCollider(c);
  std::vector<Rigidbody*> changedBodies;
  for (auto& [rb, rec] : bodies)
    if (!(physics_internal::SigOf(rb) == rec.sig)) changedBodies.push_back(const_cast<Rigidbody*>(rb));
  std::sort(changedBodies.begin(), changedBodies.end(), Engine::CreationOrder);
  for (Rigidbody* rb : changedBodies) {
    BodyRec& rec = bodies.at(rb);
    BodySig s = physics_internal::SigOf(rb);
    bool kinematicChanged = s.kinematic != rec.sig.kinematic;
    rec.sig = s;
    if (kinematicChanged) {
      RemoveFromWorld(rec.proxy);
      AddToWorld(rec.proxy);  // re-applies the settings with the right broadphase role
    } else {
      ApplyBodySettings(rec.proxy);
    }
  }
  for (auto& up : proxies) {
    Proxy* p = up.get();
    if (p->kind == ProxyKind::Trigger) continue;  // after its body
    Component* owner = p->kind == ProxyKind::Body ? static_cast<Component*>(p->body) : p->collider;
    Vec3 pos = owner->transform().position();
    Quat rot = owner->transform().rotation();
    bool moved = !SamePose(pos, rot, p->lastPos, p->lastRot);
    if (p->kind == ProxyKind::Body && !p->dynamic()) moved = true;
    if (!moved) continue;
    p->lastPos = pos;
    p->lastRot = rot;
    btTransform pose = ProxyPose(p);
    p->object->setWorldTransform(pose);
    p->object->setInterpolationWorldTransform(pose);
    if (p->kind == ProxyKind::Body) p->object->activate(true);
    world.updateSingleAabb(p->object.get());
  }
  FollowBodies();
}

void PhysicsWorld::Impl::FollowBodies() {
  for (auto& up : proxies) {
    Proxy* p = up.get();
    if (p->kind != ProxyKind::Trigger) continue;
    p->object->setWorldTransform(ProxyPose(p));
    world.updateSingleAabb(p->object.get());
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& up : proxies) {
    Proxy* p = up.get();
    if (!p->dynamic() || !p->object->isActive()) continue;
    const btTransform& t = p->object->getWorldTransform();
    Transform& tr = p->body->transform();
    tr.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    // Read back, so the next sync sees no teleport where parent maths rounds differently.
    p->lastPos = tr.position();
    p->lastRot = tr.rotation();
  }
}

Vec3 PhysicsWorld::Impl::VelocityOf(const Proxy* p) const {
  if (p->kind == ProxyKind::Body) return FromBt(p->stepVelocity);
  if (p->kind == ProxyKind::Trigger) return FromBt(bodies.at(p->body).proxy->stepVelocity);
  if (p->kind == ProxyKind::Character) return static_cast<CharacterController*>(p->collider)->velocity();
  return Vec3(0.f);
}

void PhysicsWorld::Impl::DiffContacts() {
  std::map<PairKey, PairState, PairKeyLess> now;
  std::vector<PairKey> order;  // first seen first, for a stable event order
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    Proxy* pa = ProxyOf(m->getBody0());
    Proxy* pb = ProxyOf(m->getBody1());
    if (!pa || !pb) continue;
    bool trigger = pa->trigger || pb->trigger;
    if (!trigger && !pa->dynamic() && !pb->dynamic()) continue;
    bool swap = pb->serial < pa->serial;
    PairKey key{swap ? pb : pa, swap ? pa : pb};
    auto [it, fresh] = now.try_emplace(key);
    PairState& st = it->second;
    if (fresh) {
      order.push_back(key);
      const btManifoldPoint& first = m->getContactPoint(0);
      Collider* c0 = pa->ColliderAt(first.m_index0);
      Collider* c1 = pb->ColliderAt(first.m_index1);
      st.ca = swap ? c1 : c0;
      st.cb = swap ? c0 : c1;
      st.trigger = trigger;
    }
    if (trigger) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& cp = m->getContactPoint(k);
      // normalWorldOnB points from body1 towards body0.
      ContactPoint on0{FromBt(cp.getPositionWorldOnB()), FromBt(cp.m_normalWorldOnB)};
      ContactPoint on1{FromBt(cp.getPositionWorldOnA()), -FromBt(cp.m_normalWorldOnB)};
      st.contactsA.push_back(swap ? on1 : on0);
      st.contactsB.push_back(swap ? on0 : on1);
    }
  }
  for (const PairKey& key : order) {
    if (touching.count(key)) continue;
    PairState& st = now[key];
    if (!st.ca || !st.cb) continue;
    PendingEvent e;
    e.type = st.trigger ? EventType::TriggerEnter : EventType::CollisionEnter;
    e.a = st.ca;
    e.b = st.cb;
    e.contactsA = st.contactsA;
    e.contactsB = st.contactsB;
    e.velA = VelocityOf(key.a);
    e.velB = VelocityOf(key.b);
    events.push_back(std::move(e));
  }
  for (auto& [key, st] : touching) {
    if (now.count(key) || !st.ca || !st.cb) continue;
    if (!st.trigger && st.apartSteps + 1 < kApartSteps) {
      PairState& kept = now[key];
      kept.ca = st.ca;
      kept.cb = st.cb;
      kept.apartSteps = st.apartSteps + 1;
      continue;
    }
    PendingEvent e;
    e.type = st.trigger ? EventType::TriggerExit : EventType::CollisionExit;
    e.a = st.ca;
    e.b = st.cb;
    e.velA = VelocityOf(key.a);
    e.velB = VelocityOf(key.b);
    events.push_back(std::move(e));
  }
  touching = std::move(now);
}

void PhysicsWorld::Impl::Deliver() {
  std::vector<PendingEvent> batch;
  batch.swap(events);
  for (PendingEvent& e : batch) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    if (e.type == EventType::TriggerEnter || e.type == EventType::TriggerExit) {
      bool enter = e.type == EventType::TriggerEnter;
      for (auto& r : Receivers(a))
        if (Component* c = r.get(); c && c->isActiveAndEnabled() && e.b.get()) enter ? c->OnTriggerEnter(*b) : c->OnTriggerExit(*b);
      for (auto& r : Receivers(b))
        if (Component* c = r.get(); c && c->isActiveAndEnabled() && e.a.get()) enter ? c->OnTriggerEnter(*a) : c->OnTriggerExit(*a);
      continue;
    }
    bool enter = e.type == EventType::CollisionEnter;
    Collision toA{b->gameObject(), b, b->attachedRigidbody(), std::move(e.contactsA), e.velB - e.velA};
    Collision toB{a->gameObject(), a, a->attachedRigidbody(), std::move(e.contactsB), e.velA - e.velB};
    for (auto& r : Receivers(a))
      if (Component* c = r.get(); c && c->isActiveAndEnabled()) enter ? c->OnCollisionEnter(toA) : c->OnCollisionExit(toA);
    for (auto& r : Receivers(b))
      if (Component* c = r.get(); c && c->isActiveAndEnabled()) enter ? c->OnCollisionEnter(toB) : c->OnCollisionExit(toB);
  }
}

  // Bullet's own continuous collision skips compound shapes, and every body here is one. A
  // body that moved further than the gap around its inner sphere in the step is swept back against the
  // static and kinematic world, to the first touch, keeping its velocity: the next step's
  // contacts then stop it without the deep overlap that would kick it out spinning.

void PhysicsWorld::Impl::StepWithSweeps(float dt) {
  struct Fast {
    Proxy* p;
    btTransform before;
  };
  std::vector<Fast> fast;
  for (auto& up : proxies) {
    Proxy* p = up.get();
    if (p->kind == ProxyKind::Body) p->stepVelocity = p->rigid()->getLinearVelocity();
    if (!p->dynamic() || !p->solid || !p->object->isActive()) continue;
    btVector3 v = p->rigid()->getLinearVelocity() + p->rigid()->getGravity() * dt;
    if (v.length() * dt > 0.1f * p->innerRadius) fast.push_back({p, p->object->getWorldTransform()});
  }
  world.stepSimulation(dt, 0, dt);
  for (const Fast& f : fast) {
    btRigidBody* body = f.p->rigid();
    btTransform after = body->getWorldTransform();
    btVector3 from = f.before * f.p->innerCentre, to = after * f.p->innerCentre;
    if ((to - from).length2() < 1e-12f) continue;
    btSphereShape sphere(f.p->innerRadius);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    struct Cb : btCollisionWorld::ClosestConvexResultCallback {
      const Proxy* self;
      Cb(const Proxy* s, const btVector3& x, const btVector3& y) : ClosestConvexResultCallback(x, y), self(s) {}
      bool needsCollision(btBroadphaseProxy* bp) const override {
        Proxy* o = ProxyOf(static_cast<btCollisionObject*>(bp->m_clientObject));
        return o && o != self && o->solid && !o->trigger && !o->dynamic() && o->kind != ProxyKind::Character &&
               !(o->body && o->body == self->body);
      }
    } cb(f.p, from, to);
    world.convexSweepTest(&sphere, a, b, cb, 0.f);
    if (!cb.hasHit()) continue;
    btTransform at = after;
    at.setOrigin(after.getOrigin() + (from.lerp(to, cb.m_closestHitFraction) - to));
    body->setWorldTransform(at);
    body->setInterpolationWorldTransform(at);
    world.updateSingleAabb(body);
    // A body whose sweep finds it already touching (fraction 0: put back at the touch last step,
    // and still heading into it) would be put back there at every step for ever, since a contact
    // at no depth never stops it: it keeps only the part of its velocity along the surface. A
    // first touch keeps its velocity, so the next step's contact reports the impact.
    btVector3 n = cb.m_hitNormalWorld;
    if (cb.m_closestHitFraction <= 1e-4f && n.length2() > 1e-12f) {
      n.normalize();
      const btVector3 v = body->getLinearVelocity();
      if (const btScalar into = v.dot(n); into < 0) body->setLinearVelocity(v - n * into);
    }
  }
}

}  // namespace eng
