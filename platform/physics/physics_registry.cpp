// Colliders and bodies entering and leaving the physics world: which body a collider belongs
// to, its own collision object or its place in a body's compound, re-homing riders when a body
// goes, and a body's mass, gravity, drag and constraints.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/bullet_world_internal.h"

namespace eng {
using namespace physics_internal;

Rigidbody* PhysicsWorld::Impl::ResolveBody(const Collider* c) const {
  // Runs for every collider at every step: the objects' kept look-ups, no allocation once made
  // (a destroyed component has left `bodies` before it leaves the look-up).
  for (Transform* t = &c->transform(); t; t = t->parent())
    for (const auto& found : t->gameObject()->CachedComponents<Rigidbody>())
      if (bodies.count(found.as)) return found.as;
  return nullptr;
}

void PhysicsWorld::Impl::AddCollider(Collider* c, bool rebuildMesh) {
  // SettleFresh compares the signature again later and re-adds the collider if its fields were
  // changed after this call.
  fresh.push_back(c);
  ColliderSig sig = SigOf(c);
  std::shared_ptr<TriangleMesh> kept;
  if (auto pk = parked.find(c); pk != parked.end()) {
    if (!rebuildMesh) kept = std::move(pk->second);
    parked.erase(pk);
  }
  auto it = colliders.find(c);
  // Forces a build even when the source pointer is the same. The proxy's meshes list still holds
  // the old mesh, so the shape in the world outlives this reset.
  if (it != colliders.end() && rebuildMesh) it->second.mesh.reset();
  if (it != colliders.end()) {
    ColliderRec& rec = it->second;
    // Same place in the world: swap the shape in place, so overlaps carry over a rebuild.
    if (rec.own && rec.body == sig.body && rec.own->trigger == c->isTrigger &&
        (rec.own->kind == ProxyKind::Static || rec.own->kind == ProxyKind::Character)) {
      // Sleeping bodies that rest on the old shape would not notice the change. The pairs in
      // touching stay, unlike in DestroyProxy, so a touch that continues raises no exit and enter.
      WakeTouching(rec.own);
      RemoveFromWorld(rec.own);
      btCollisionShape* raw = nullptr;
      rec.own->shape = MakeShape(c, rec.own->offset, rec.mesh, raw);
      rec.own->meshes.assign(1, rec.mesh);
      rec.sig = sig;
      // The record stays with no proxy, so a later call finds it and tries again.
      if (!raw) {
        DestroyProxy(rec.own);
        rec.own = nullptr;
        return;
      }
      rec.own->object->setCollisionShape(raw);
      rec.own->object->setWorldTransform(ProxyPose(rec.own));
      AddToWorld(rec.own);
      return;
    }
    Detach(c);
  }
  ColliderRec& rec = colliders[c];
  if (kept) rec.mesh = std::move(kept);
  rec.sig = sig;
  rec.body = sig.body;
  // A trigger on a body stays out of the compound, because the no-response flag belongs to a whole
  // collision object and would switch off the body's solids too.
  if (rec.body && !c->isTrigger) {
    bodies[rec.body].solids.push_back(c);
    RebuildBody(rec.body);
    return;
  }
  btTransform offset;
  btCollisionShape* raw = nullptr;
  auto shape = MakeShape(c, offset, rec.mesh, raw);
  if (!raw) return;  // nothing to collide with until a mesh with triangles is assigned
  Proxy* p = NewProxy(rec.body ? ProxyKind::Trigger
                               : (c->kind() == ColliderKind::Character ? ProxyKind::Character : ProxyKind::Static));
  p->collider = c;
  p->body = rec.body;
  p->trigger = c->isTrigger;
  p->shape = std::move(shape);
  p->meshes.assign(1, rec.mesh);
  p->object = std::make_unique<btCollisionObject>();
  p->object->setUserPointer(p);
  p->object->setCollisionShape(raw);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (p->kind != ProxyKind::Static) {
    flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet skips pairs in which neither object is active, so staying awake lets a trigger or
    // controller go on touching sleeping bodies.
    p->object->setActivationState(DISABLE_DEACTIVATION);
  }
  if (p->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Makes Bullet call UseTriangleNormal for contacts with this object.
  if (c->kind() == ColliderKind::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  p->object->setCollisionFlags(flags);
  if (p->kind == ProxyKind::Trigger) {
    // Pose relative to the body it rides on.
    btTransform bodyPose = ObjectPose(rec.body);
    // With the body at x = 10, the collider at x = 12 and the shape's centre 1 further, all
    // unrotated, the offset is 3. ProxyPose multiplies it onto the body's pose.
    p->offset = bodyPose.inverse() * ObjectPose(c) * offset;
  } else {
    p->offset = offset;
    p->lastPos = c->transform().position();
    p->lastRot = c->transform().rotation();
  }
  p->object->setWorldTransform(ProxyPose(p));
  rec.own = p;
  AddToWorld(p);
}

void PhysicsWorld::Impl::Detach(Collider* c) {
  auto it = colliders.find(c);
  if (it == colliders.end()) return;
  ColliderRec& rec = it->second;
  // Tested before body, since a trigger riding on a body has both and is not among the solids.
  if (rec.own) {
    DestroyProxy(rec.own);
    rec.own = nullptr;
  } else if (rec.body) {
    auto b = bodies.find(rec.body);
    if (b != bodies.end()) {
      auto& v = b->second.solids;
      v.erase(std::remove(v.begin(), v.end(), c), v.end());
      RebuildBody(rec.body);
    }
  }
  rec.body = nullptr;
}

void PhysicsWorld::Impl::RemoveCollider(Collider* c, bool park) {
  fresh.erase(std::remove(fresh.begin(), fresh.end(), c), fresh.end());
  auto it = colliders.find(c);
  if (it == colliders.end()) return;
  if (park && it->second.mesh) parked[c] = it->second.mesh;
  Detach(c);
  // Erased only now: the body's old compound referred to this record's triangle mesh.
  colliders.erase(c);
}

void PhysicsWorld::Impl::ReattachColliders(Rigidbody* rb) {
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
    if (!colliders.count(c)) continue;
    if (c->isActiveAndEnabled())
      AddCollider(c);
    else
      RemoveCollider(c, true);
  }
}

void PhysicsWorld::Impl::AddBody(Rigidbody* rb) {
  if (bodies.count(rb)) return;
  // The entry has to exist before ReattachColliders, as ResolveBody accepts only bodies in this
  // map.
  BodyRec& rec = bodies[rb];
  Proxy* p = NewProxy(ProxyKind::Body);
  p->body = rb;
  p->solid = false;  // until RebuildBody gives it colliders
  p->shape = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, p->shape.get());
  p->object = std::make_unique<btRigidBody>(info);
  p->object->setUserPointer(p);
  p->object->setWorldTransform(ObjectPose(rb));
  p->lastPos = rb->transform().position();
  p->lastRot = rb->transform().rotation();
  rec.proxy = p;
  rec.sig = physics_internal::SigOf(rb);
  AddToWorld(p);
  // Carries over velocities stored while the body was out of the world. Later rebuilds keep them
  // for a dynamic body and zero them for a kinematic one.
  p->rigid()->setLinearVelocity(ToBt(rb->velocity_));
  p->rigid()->setAngularVelocity(ToBt(rb->angularVelocity_));
  ReattachColliders(rb);
  RebuildBody(rb);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody* rb) {
  auto it = bodies.find(rb);
  if (it == bodies.end()) return;
  Proxy* p = it->second.proxy;
  rb->velocity_ = FromBt(p->rigid()->getLinearVelocity());
  rb->angularVelocity_ = FromBt(p->rigid()->getAngularVelocity());
  // Riders leave first: their objects refer to the body.
  std::vector<Collider*> riders;
  for (auto& [c, rec] : colliders) {
    if (rec.body != rb) continue;
    riders.push_back(const_cast<Collider*>(c));
    if (rec.own) DestroyProxy(rec.own);
    rec.own = nullptr;
    rec.body = nullptr;
  }
  DestroyProxy(p);
  bodies.erase(rb);
  // They become static, or join an outer body, in creation order (the map's is the layout's).
  std::sort(riders.begin(), riders.end(), Engine::CreationOrder);
  for (Collider* c : riders) {
    if (c->isActiveAndEnabled())
      AddCollider(c);
    else
      RemoveCollider(c, true);
  }
}

void PhysicsWorld::Impl::RebuildBody(Rigidbody* rb) {
  BodyRec& rec = bodies.at(rb);
  Proxy* p = rec.proxy;
  RemoveFromWorld(p);
  auto compound = std::make_unique<btCompoundShape>();
  p->parts.clear();
  p->partColliders.clear();
  p->meshes.clear();
  btTransform inv = ObjectPose(rb).inverse();
  for (Collider* c : rec.solids) {
    ColliderRec& cr = colliders.at(c);
    btTransform offset;
    btCollisionShape* raw = nullptr;
    auto shape = MakeShape(c, offset, cr.mesh, raw);
    if (!raw) continue;
    if (c->kind() == ColliderKind::Mesh && !rb->isKinematic)
      Log::Warning("MeshCollider on a dynamic Rigidbody collides with nothing but primitives: " + c->gameObject()->name);
    compound->addChildShape(inv * ObjectPose(c) * offset, raw);
    if (shape) p->parts.push_back(std::move(shape));
    if (cr.mesh) p->meshes.push_back(cr.mesh);
    // One entry per compound child in the same order, so a child index leads to its collider;
    // skipped colliders have neither.
    p->partColliders.push_back(c);
  }
  p->solid = compound->getNumChildShapes() > 0;
  // Sphere that fits inside the body, for the sweep that keeps fast bodies from tunnelling.
  if (p->solid) {
    btVector3 lo, hi;
    compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    // A body 1 by 0.5 by 2 has half extents 0.5, 0.25 and 1, so the radius is 0.25 * 0.9 = 0.225.
    p->innerRadius = std::max(0.01f, std::min({half.x(), half.y(), half.z()})) * 0.9f;
    p->innerCentre = (lo + hi) * 0.5f;
  }
  p->shape = std::move(compound);  // the old compound goes only after the body left the world
  p->rigid()->setCollisionShape(p->shape.get());
  AddToWorld(p);
}

void PhysicsWorld::Impl::ApplyBodySettings(Proxy* p) {
  Rigidbody* rb = p->body;
  btRigidBody* body = p->rigid();
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (!p->solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (rb->isKinematic) {
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(0.f, btVector3(0, 0, 0));
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    body->setCollisionFlags(flags);
    // Bullet takes mass 0 as immovable, so zero and negative masses become 1.
    float mass = rb->mass > 0.f ? rb->mass : 1.f;
    btVector3 inertia(0, 0, 0);
    if (p->solid)
      p->shape->calculateLocalInertia(mass, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    body->setMassProps(mass, inertia);
    // setActivationState cannot leave this state, so a body that was kinematic needs the forced
    // call to be able to sleep again.
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
  body->updateInertiaTensor();
  if (rb->useGravity) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(world.getGravity());
  } else {
    // Without the flag, adding the body to the world would give it the world's gravity again.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  // Per-step factor 1/(1 + drag·dt) expressed as Bullet's per-second damping.
  auto damping = [](float d) {
    // Bullet scales velocity by (1 - damping)^dt each step. With a step of 0.02 and drag 1 the
    // damping is 1 - 1.02^-50, about 0.63, and one step leaves 1/1.02 of the velocity.
    return d <= 0.f ? 0.f : std::clamp(1.f - std::pow(1.f + d * PhysicsSystem::kFixedStep, -1.f / PhysicsSystem::kFixedStep), 0.f, 1.f);
  };
  body->setDamping(damping(rb->drag), damping(rb->angularDrag));
  uint32_t k = rb->constraints;
  body->setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
  body->setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
}

}  // namespace eng
