// Queries on the physics world: ray casts for game code, and the capsule sweep and overlap
// push-out the character mover is built on.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_world_internal.h"

namespace eng {
using namespace physics_internal;
namespace {

constexpr float kMaxRayLength = 1e5f;   // an "infinite" ray, metres
constexpr float kRayEdgeTolerance = 1e-4f;  // metres a mesh hit may lie outside its triangle

struct RayCallback : btCollisionWorld::RayResultCallback {
  uint32_t mask;
  bool triggers;
  bool all;
  btVector3 from, to;
  std::vector<RaycastHit> hits;  // all: nearest per collider; else the one nearest

  // Read live: a field set after AddComponent reaches the world only at the next step.
  bool Counts(const Collider* c) const {
    return c && (!c->isTrigger || triggers) && (mask & Layers::Mask(c->layer()));
  }
  // An object none of whose colliders the ray may report is never walked: a ray for animals
  // skips the terrain's triangles.
  bool needsCollision(btBroadphaseProxy* bp) const override {
    Proxy* p = ProxyOf(static_cast<btCollisionObject*>(bp->m_clientObject));
    if (!p || !p->solid) return false;
    if (p->kind != ProxyKind::Body) return Counts(p->collider);
    return std::any_of(p->partColliders.begin(), p->partColliders.end(), [&](const Collider* c) { return Counts(c); });
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Proxy* p = ProxyOf(r.m_collisionObject);
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = p ? p->ColliderAt(part) : nullptr;
    if (!Counts(c)) return m_closestHitFraction;
    if (!all && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // A hit on a static mesh's triangle counts only within 0.1 mm of the triangle's edges (see
    // TriangleMesh::Holds); a ray grazing past a large face goes on to what lies behind it.
    if (p->kind == ProxyKind::Static && c->kind() == ColliderKind::Mesh && part >= 0 && !p->meshes.empty() &&
        p->meshes[0]) {
      const btVector3 local = r.m_collisionObject->getWorldTransform().invXform(from.lerp(to, r.m_hitFraction));
      if (!p->meshes[0]->Holds(part, FromBt(local), kRayEdgeTolerance)) return m_closestHitFraction;
    }
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    RaycastHit h;
    h.point = FromBt(from.lerp(to, r.m_hitFraction));
    h.normal = FromBt(n);
    h.distance = r.m_hitFraction * (to - from).length();
    h.collider = c;
    h.triangleIndex = c->kind() == ColliderKind::Mesh ? part : -1;
    m_collisionObject = r.m_collisionObject;
    if (all) {
      auto it = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& x) { return x.collider == c; });
      if (it == hits.end()) hits.push_back(h);
      else if (h.distance < it->distance) *it = h;
      return m_closestHitFraction;  // keep looking past this hit
    }
    m_closestHitFraction = r.m_hitFraction;
    hits.assign(1, h);
    return r.m_hitFraction;
  }
};

// A ray that starts inside a convex shape counts as not hitting it.
bool StartsInside(const RaycastHit& h, Vec3 origin) {
  // Meshes are exempt, so a hit on a mesh surface right at the origin is kept. For other kinds, a
  // hit within 0.01 mm of the origin is taken as a start inside.
  return h.collider->kind() != ColliderKind::Mesh && h.distance <= 1e-5f && glm::length(h.point - origin) <= 1e-5f;
}

std::vector<RaycastHit> CastRay(btCollisionWorld& world, Vec3 origin, Vec3 direction, float maxDistance,
                                uint32_t mask, bool triggers, bool all) {
  float len = glm::length(direction);
  // Written as negated comparisons so that NaN is turned away along with zero and negative values.
  if (!(len > 1e-12f) || !(maxDistance > 0.f)) return {};
  // The default distance is infinity, and multiplying a zero component of the direction by it
  // would give NaN. The clamp keeps the end point finite.
  maxDistance = std::min(maxDistance, kMaxRayLength);
  Vec3 dir = direction / len;
  RayCallback cb;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.all = all;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * maxDistance);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on spheres and capsules
  world.rayTest(cb.from, cb.to, cb);
  cb.hits.erase(std::remove_if(cb.hits.begin(), cb.hits.end(), [&](const RaycastHit& h) { return StartsInside(h, origin); }),
                cb.hits.end());
  // Bullet reports hits in no order of distance. Raycast relies on this sort when it takes the
  // front element.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  // hits is a member of a local object, so a plain return would copy the vector.
  return std::move(cb.hits);
}

// Solid colliders block the mover, except its own and those on its object's hierarchy.
bool Blocks(const Proxy* p, const btCollisionObject* self, const Transform* own) {
  if (!p || !p->solid || p->trigger || p->object.get() == self) return false;
  // A body's proxy is placed in the hierarchy by its Rigidbody's transform, any other proxy by its
  // collider's.
  const Transform* t = p->kind == ProxyKind::Body ? &p->body->transform() : &p->collider->transform();
  return !(own && t->IsChildOf(own));
}

// Keeps the single nearest hit of a capsule sweep whose fraction is not below minFraction.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const btCollisionObject* self = nullptr;
  const Transform* own = nullptr;
  float minFraction = 0.f;
  SweepHit best;
  bool needsCollision(btBroadphaseProxy* bp) const override {
    return Blocks(ProxyOf(static_cast<btCollisionObject*>(bp->m_clientObject)), self, own);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // A hit that comes too early is passed over without shortening the sweep. With minFraction
    // 0.1, a hit at 0.05 is ignored and one at 0.4 can still win.
    if (r.m_hitFraction >= m_closestHitFraction || r.m_hitFraction < minFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    Proxy* p = ProxyOf(r.m_hitCollisionObject);
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    best.hit = true;
    best.fraction = r.m_hitFraction;
    // Despite its name, Bullet gives this point in world space for convex sweeps, so it needs no
    // transform.
    best.point = FromBt(r.m_hitPointLocal);
    best.normal = FromBt(n);
    best.collider = p ? p->ColliderAt(part) : nullptr;
    return r.m_hitFraction;
  }
};

// Finds the deepest contact of one probe placement and turns it into the move that would undo it.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  const Transform* own = nullptr;
  const btCollisionObject* probe = nullptr;
  btVector3 push{0, 0, 0};
  btScalar deepest = 0;
  bool needsCollision(btBroadphaseProxy* bp) const override {
    auto* co = static_cast<btCollisionObject*>(bp->m_clientObject);
    return co == probe || Blocks(ProxyOf(co), self, own);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    btScalar d = cp.getDistance();
    // Bullet's distance is negative when shapes overlap. As deepest starts at 0, contacts that
    // merely touch or are still apart leave push at zero.
    if (d >= deepest) return 0;
    deepest = d;
    // normalWorldOnB points from the second object towards the first.
    btVector3 n = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    // Negating d makes the length positive: a distance of -0.05 becomes a 5 cm push away from the
    // obstacle.
    push = n * -d;
    return 0;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
                           RaycastHit* hit) {
  // Must come before the cast, so that colliders added since the last step are found with their
  // current fields.
  impl_->SettleFresh();
  // Asks for all hits although one is wanted. CastRay drops hits on shapes the ray starts inside
  // only afterwards, and a nearest-only search could end on such a hit and miss what lies beyond.
  auto hits = CastRay(impl_->world, origin, direction, maxDistance, layerMask, hitTriggers, true);
  if (hits.empty()) return false;
  if (hit) *hit = hits.front();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                 bool hitTriggers) {
  impl_->SettleFresh();
  return CastRay(impl_->world, origin, direction, maxDistance, layerMask, hitTriggers, true);
}

SweepHit PhysicsWorld::SweepCapsule(const Collider* self, float radius, float height, Vec3 from, Vec3 to,
                                    float minFraction) {
  impl_->SettleFresh();
  // Bullet's capsule height is the distance between the cap centres. Radius 0.5 and height 2 give
  // 1, and a height below the diameter gives 0, which is a sphere.
  btCapsuleShape shape(radius, std::max(0.f, height - 2.f * radius));
  SweepCallback cb;
  cb.self = impl_->OwnObject(self);
  cb.own = self ? &self->transform() : nullptr;
  cb.minFraction = minFraction;
  // Both rotations stay identity, so the capsule remains upright along y and only its position
  // changes.
  btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
  a.setOrigin(ToBt(from));
  b.setOrigin(ToBt(to));
  impl_->world.convexSweepTest(&shape, a, b, cb, 0.f);
  // The normal is made to oppose the motion: when moving along +x, a normal of (1, 0, 0) becomes
  // (-1, 0, 0).
  if (cb.best.hit && glm::dot(cb.best.normal, to - from) > 0.f) cb.best.normal = -cb.best.normal;
  return cb.best;
}

// Returns the offset to add to centre, zero when nothing overlaps. Each pass undoes only the
// deepest contact and then tests again from the new place, since leaving one wall may cure or
// cause another overlap. After four passes some overlap may remain.
Vec3 PhysicsWorld::Depenetration(const Collider* self, float radius, float height, Vec3 centre) {
  impl_->SettleFresh();
  btCapsuleShape shape(radius, std::max(0.f, height - 2.f * radius));
  // The probe lives on the stack and is never added to the world. It only points to shape, which
  // must stay alive as long as it does.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  Vec3 total(0.f);
  for (int iter = 0; iter < 4; ++iter) {
    btTransform t = btTransform::getIdentity();
    t.setOrigin(ToBt(centre + total));
    probe.setWorldTransform(t);
    // A new callback each pass resets deepest and push, so depths from the earlier position do not
    // count.
    OverlapCallback cb;
    cb.self = impl_->OwnObject(self);
    cb.own = self ? &self->transform() : nullptr;
    cb.probe = &probe;
    impl_->world.contactTest(&probe, cb);
    // Overlap of less than 0.1 mm is accepted, which avoids spending passes on tiny corrections.
    // With no contact at all, deepest is 0 and the loop ends here too.
    if (cb.deepest > -1e-4f) break;
    total += FromBt(cb.push);
  }
  return total;
}

}  // namespace eng
