// The physics world on Bullet: one collision object per static collider, trigger or character
// controller, one rigid body (a compound of its solid colliders) per Rigidbody; the pose sync
// both ways; contact and trigger changes found by comparing the touching pairs of consecutive
// steps; ray casts and capsule sweeps for queries and the character mover.
#include "platform/physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/log.h"

namespace eng {
namespace {

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform MakePose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

constexpr float kMaxRayLength = 1e5f;   // an "infinite" ray, metres
constexpr float kPoseEpsilon = 1e-6f;   // pose changes below this are not teleports

bool SamePose(Vec3 pa, Quat qa, Vec3 pb, Quat qb) {
  return glm::all(glm::lessThanEqual(glm::abs(pa - pb), Vec3(kPoseEpsilon))) &&
         std::fabs(qa.x - qb.x) <= kPoseEpsilon && std::fabs(qa.y - qb.y) <= kPoseEpsilon &&
         std::fabs(qa.z - qb.z) <= kPoseEpsilon && std::fabs(qa.w - qb.w) <= kPoseEpsilon;
}

// Triangle data copied out of a render mesh (scale baked in) and the BVH shape over it.
struct TriangleMesh {
  std::weak_ptr<Mesh> source;  // what it was built from, to tell whether it is still current
  uint64_t version = 0;
  Vec3 scale{1.f};
  std::vector<btScalar> vertices;  // x, y, z per vertex
  std::vector<int> indices;        // three per triangle
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Builds straight from the mesh's arrays: no duplicate-vertex search, which costs several
// times the BVH build on a chunk. Triangles with an index out of range are dropped.
std::shared_ptr<TriangleMesh> BuildTriangleMesh(const MeshPtr& source, Vec3 scale) {
  const Mesh& mesh = *source;
  auto tm = std::make_shared<TriangleMesh>();
  tm->source = source;
  tm->version = mesh.version;
  tm->scale = scale;
  const size_t nv = mesh.vertices.size();
  tm->vertices.resize(nv * 3);
  for (size_t i = 0; i < nv; ++i) {
    Vec3 v = mesh.vertices[i] * scale;
    tm->vertices[i * 3 + 0] = v.x;
    tm->vertices[i * 3 + 1] = v.y;
    tm->vertices[i * 3 + 2] = v.z;
  }
  size_t bad = 0;
  tm->indices.reserve(mesh.TriangleCount() * 3);
  for (const auto& sub : mesh.submeshes) {
    for (size_t t = 0; t + 2 < sub.size(); t += 3) {
      if (sub[t] >= nv || sub[t + 1] >= nv || sub[t + 2] >= nv) {
        ++bad;
        continue;
      }
      tm->indices.push_back(int(sub[t]));
      tm->indices.push_back(int(sub[t + 1]));
      tm->indices.push_back(int(sub[t + 2]));
    }
  }
  if (bad) Log::Warning("MeshCollider: dropped " + std::to_string(bad) + " triangles with indices out of range");
  if (tm->indices.empty()) return nullptr;
  tm->array = std::make_unique<btTriangleIndexVertexArray>(
      int(tm->indices.size() / 3), tm->indices.data(), int(3 * sizeof(int)), int(nv), tm->vertices.data(),
      int(3 * sizeof(btScalar)));
  tm->shape = std::make_unique<btBvhTriangleMeshShape>(tm->array.get(), /*useQuantizedAabbCompression=*/true);
  return tm;
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

enum class ProxyKind : uint8_t { Static, Body, Trigger, Character };

// One Bullet collision object and what it stands for.
struct Proxy {
  ProxyKind kind = ProxyKind::Static;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Body
  std::unique_ptr<btCollisionShape> shape;    // top shape (null when a TriangleMesh owns it)
  std::vector<std::unique_ptr<btCollisionShape>> parts;  // Body: compound children we own
  std::vector<Collider*> partColliders;        // Body: collider of each compound child
  std::vector<std::shared_ptr<TriangleMesh>> meshes;  // keeps triangle data alive
  Collider* collider = nullptr;  // Static, Trigger, Character
  Rigidbody* body = nullptr;     // Body, or the body a Trigger rides on
  btTransform offset = btTransform::getIdentity();  // shape pose in the object's (Trigger: body's) frame
  Vec3 lastPos{0.f};             // object pose last pushed or written back
  Quat lastRot{1, 0, 0, 0};
  bool trigger = false;
  bool solid = true;             // false for a body with no solid collider
  btVector3 stepVelocity{0, 0, 0};  // Body: velocity at the start of the last step (impact speed)
  float innerRadius = 0.f;       // Body: radius of a sphere inside its shape
  btVector3 innerCentre{0, 0, 0};  // Body: that sphere's centre in the body's frame

  btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
  bool dynamic() const { return kind == ProxyKind::Body && !body->isKinematic; }
  bool moves() const { return kind != ProxyKind::Static; }
  Collider* ColliderAt(int part) const {
    if (kind != ProxyKind::Body) return collider;
    if (partColliders.empty()) return nullptr;
    if (part < 0 || part >= int(partColliders.size())) return partColliders.front();
    return partColliders[size_t(part)];
  }
};

Proxy* ProxyOf(const btCollisionObject* co) { return co ? static_cast<Proxy*>(co->getUserPointer()) : nullptr; }

// Bodies sliding or landing on a triangle mesh catch on the edges between its coplanar
// triangles (the contact normal tilts there). Chunk meshes are flat faces, so a contact with a
// mesh triangle takes that triangle's face normal. This costs nothing at build time, unlike
// Bullet's internal-edge tables, which would dominate a chunk rebuild.
bool UseTriangleNormal(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                       const btCollisionObjectWrapper* w1, int, int) {
  const btCollisionObjectWrapper* tri = nullptr;
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) tri = w1;
  else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) tri = w0;
  if (!tri) return false;
  auto* shape = static_cast<const btTriangleShape*>(tri->getCollisionShape());
  btVector3 n = tri->getWorldTransform().getBasis() *
                (shape->m_vertices1[1] - shape->m_vertices1[0]).cross(shape->m_vertices1[2] - shape->m_vertices1[0]);
  if (n.length2() < 1e-12f) return false;
  n.normalize();
  if (n.dot(cp.m_normalWorldOnB) < 0) n = -n;
  cp.m_normalWorldOnB = n;
  cp.m_positionWorldOnB = cp.m_positionWorldOnA - n * cp.m_distance1;
  cp.m_localPointB = w1->getWorldTransform().invXform(cp.m_positionWorldOnB);
  return true;
}

// Which pairs Bullet should test: anything against a dynamic body; a trigger against anything
// that moves; never a body against its own riding triggers.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    Proxy* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    Proxy* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b || !a->solid || !b->solid) return false;
    if (a->body && a->body == b->body) return false;
    if (a->dynamic() || b->dynamic()) return true;
    return (a->trigger || b->trigger) && (a->moves() || b->moves());
  }
};

// Settings of a collider that need a rebuild when they change.
struct ColliderSig {
  float v[6] = {0, 0, 0, 0, 0, 0};
  Vec3 scale{1.f};
  const void* mesh = nullptr;
  Rigidbody* body = nullptr;
  bool trigger = false;
  bool operator==(const ColliderSig& o) const {
    return std::equal(v, v + 6, o.v) && scale == o.scale && mesh == o.mesh && body == o.body && trigger == o.trigger;
  }
};

struct BodySig {
  float mass = 0, drag = 0, angularDrag = 0;
  uint32_t constraints = 0;
  bool useGravity = true, kinematic = false;
  bool operator==(const BodySig&) const = default;
};

BodySig SigOf(const Rigidbody* rb) {
  return {rb->mass, rb->drag, rb->angularDrag, rb->constraints, rb->useGravity, rb->isKinematic};
}

struct ColliderRec {
  Proxy* own = nullptr;       // its own object (static, trigger, controller); null inside a body
  Rigidbody* body = nullptr;  // the body it belongs to
  ColliderSig sig;
  std::shared_ptr<TriangleMesh> mesh;
};

struct BodyRec {
  Proxy* proxy = nullptr;
  BodySig sig;
  std::vector<Collider*> solids;  // compound children, in attach order
};

struct PairKey {
  Proxy* a;
  Proxy* b;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
  }
};

struct PairState {
  Collider* ca = nullptr;
  Collider* cb = nullptr;
  bool trigger = false;
  std::vector<ContactPoint> contactsA;  // as seen by a's side
  std::vector<ContactPoint> contactsB;
};

enum class EventType : uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };

struct PendingEvent {
  EventType type = EventType::CollisionEnter;
  Ref<Collider> a, b;
  std::vector<ContactPoint> contactsA, contactsB;
  Vec3 velA{0.f}, velB{0.f};
};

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

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;  // outlives the world, whose pair cache holds it
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<Proxy>> proxies;  // creation order: keeps events deterministic
  std::unordered_map<const Collider*, ColliderRec> colliders;
  std::unordered_map<const Rigidbody*, BodyRec> bodies;
  // Triangle data of disabled mesh colliders (hidden chunks), so showing one again is cheap.
  std::unordered_map<const Collider*, std::shared_ptr<TriangleMesh>> parked;
  std::unordered_map<PairKey, PairState, PairKeyHash> touching;
  std::vector<PendingEvent> events;
  // Colliders added since the last query or step: code often sets a collider's fields right
  // after AddComponent, and queries must see those at once.
  std::vector<Collider*> fresh;

  Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Several contact points per touch from the first step on: a box landing on a mesh is then
    // held at its corners at once instead of tipping over the single first point.
    config.setConvexConvexMultipointIterations(3, 3);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders (chunks) are many and still: their boxes are refreshed only when moved.
    world.setForceUpdateAllAabbs(false);
    gContactAddedCallback = UseTriangleNormal;
  }

  ~Impl() {
    for (auto& p : proxies) RemoveFromWorld(p.get());
  }

  // --- Proxies ---
  void AddToWorld(Proxy* p) {
    if (p->kind == ProxyKind::Body) {
      // Settings first: Bullet sorts a body into static or moving when it is added.
      ApplyBodySettings(p);
      world.addRigidBody(p->rigid(), 1, -1);
    } else {
      world.addCollisionObject(p->object.get(), 1, -1);
    }
    world.updateSingleAabb(p->object.get());
  }
  void RemoveFromWorld(Proxy* p) {
    if (p->kind == ProxyKind::Body)
      world.removeRigidBody(p->rigid());
    else
      world.removeCollisionObject(p->object.get());
  }

  Proxy* NewProxy(ProxyKind kind) {
    proxies.push_back(std::make_unique<Proxy>());
    Proxy* p = proxies.back().get();
    p->kind = kind;
    return p;
  }

  // Bodies asleep on a collider that changes or goes would otherwise hang in the air.
  void WakeTouching(const Proxy* p) {
    for (auto& [key, st] : touching) {
      Proxy* other = key.a == p ? key.b : (key.b == p ? key.a : nullptr);
      if (other && other->kind == ProxyKind::Body) other->object->activate(true);
    }
  }

  // Removes a proxy from the world and forgets its overlaps (no exit moments).
  void DestroyProxy(Proxy* p) {
    if (!p) return;
    WakeTouching(p);
    RemoveFromWorld(p);
    for (auto it = touching.begin(); it != touching.end();)
      it = (it->first.a == p || it->first.b == p) ? touching.erase(it) : std::next(it);
    auto it = std::find_if(proxies.begin(), proxies.end(), [&](auto& u) { return u.get() == p; });
    if (it != proxies.end()) proxies.erase(it);
  }

  // --- Shapes ---
  static Vec3 ScaleOf(const Collider* c) { return c->transform().lossyScale(); }

  ColliderSig SigOf(const Collider* c) {
    ColliderSig s;
    s.scale = ScaleOf(c);
    s.trigger = c->isTrigger;
    s.body = c->kind() == ColliderKind::Character ? nullptr : ResolveBody(c);
    switch (c->kind()) {
      case ColliderKind::Box: {
        auto* b = static_cast<const BoxCollider*>(c);
        s.v[0] = b->center.x, s.v[1] = b->center.y, s.v[2] = b->center.z;
        s.v[3] = b->size.x, s.v[4] = b->size.y, s.v[5] = b->size.z;
        break;
      }
      case ColliderKind::Sphere: {
        auto* b = static_cast<const SphereCollider*>(c);
        s.v[0] = b->center.x, s.v[1] = b->center.y, s.v[2] = b->center.z, s.v[3] = b->radius;
        break;
      }
      case ColliderKind::Capsule: {
        auto* b = static_cast<const CapsuleCollider*>(c);
        s.v[0] = b->center.x, s.v[1] = b->center.y, s.v[2] = b->center.z;
        s.v[3] = b->radius, s.v[4] = b->height, s.v[5] = float(b->direction);
        break;
      }
      case ColliderKind::Mesh:
        s.mesh = static_cast<const MeshCollider*>(c)->sharedMesh().get();
        break;
      case ColliderKind::Character: {
        auto* b = static_cast<const CharacterController*>(c);
        s.v[0] = b->center.x, s.v[1] = b->center.y, s.v[2] = b->center.z;
        s.v[3] = b->radius, s.v[4] = b->height;
        break;
      }
    }
    return s;
  }

  // Shape of a collider in world units; `offset` is its pose in the object's frame. Null when
  // the collider has nothing to collide with (a mesh collider without triangles).
  std::unique_ptr<btCollisionShape> MakeShape(const Collider* c, btTransform& offset,
                                              std::shared_ptr<TriangleMesh>& mesh, btCollisionShape*& raw) {
    Vec3 s = ScaleOf(c);
    offset.setIdentity();
    std::unique_ptr<btCollisionShape> shape;
    switch (c->kind()) {
      case ColliderKind::Box: {
        auto* b = static_cast<const BoxCollider*>(c);
        Vec3 half = glm::max(glm::abs(b->size * s) * 0.5f, Vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        offset.setOrigin(ToBt(b->center * s));
        shape = std::move(box);
        break;
      }
      case ColliderKind::Sphere: {
        auto* b = static_cast<const SphereCollider*>(c);
        float r = std::max(1e-4f, std::fabs(b->radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}));
        shape = std::make_unique<btSphereShape>(r);
        offset.setOrigin(ToBt(b->center * s));
        break;
      }
      case ColliderKind::Capsule: {
        auto* b = static_cast<const CapsuleCollider*>(c);
        int axis = std::clamp(b->direction, 0, 2);
        float along = std::fabs(s[axis]);
        float across = MaxAbs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(1e-4f, std::fabs(b->radius) * across);
        float cyl = std::max(0.f, std::fabs(b->height) * along - 2.f * r);
        if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, cyl);
        else shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        offset.setOrigin(ToBt(b->center * s));
        break;
      }
      case ColliderKind::Mesh: {
        const MeshPtr& src = static_cast<const MeshCollider*>(c)->sharedMesh();
        bool current = mesh && src && mesh->source.lock() == src && mesh->version == src->version && mesh->scale == s;
        if (!current) mesh = src ? BuildTriangleMesh(src, s) : nullptr;
        raw = mesh ? mesh->shape.get() : nullptr;
        return nullptr;
      }
      case ColliderKind::Character: {
        CapsuleGeometry g = ControllerCapsule(*static_cast<const CharacterController*>(c));
        shape = std::make_unique<btCapsuleShape>(g.radius, std::max(0.f, g.height - 2.f * g.radius));
        break;
      }
    }
    raw = shape.get();
    return shape;
  }

  // --- Colliders and bodies ---
  Rigidbody* ResolveBody(const Collider* c) const {
    // Runs for every collider at every step: no allocation.
    for (Transform* t = &c->transform(); t; t = t->parent())
      for (auto& comp : t->gameObject()->components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && bodies.count(rb)) return rb;
    return nullptr;
  }

  btTransform ObjectPose(const Component* c) const {
    const Transform& t = c->transform();
    return MakePose(t.position(), t.rotation());
  }

  // World pose of a collider's own collision object.
  btTransform ProxyPose(const Proxy* p) const {
    if (p->kind == ProxyKind::Character) {
      btTransform t = btTransform::getIdentity();
      t.setOrigin(ToBt(ControllerCapsule(*static_cast<CharacterController*>(p->collider)).centre));
      return t;
    }
    if (p->kind == ProxyKind::Trigger) return bodies.at(p->body).proxy->object->getWorldTransform() * p->offset;
    if (p->kind == ProxyKind::Body) return ObjectPose(p->body);
    return ObjectPose(p->collider) * p->offset;
  }

  // rebuildMesh: the mesh's contents may have changed, so its triangle data is built anew.
  void AddCollider(Collider* c, bool rebuildMesh = false) {
    fresh.push_back(c);
    ColliderSig sig = SigOf(c);
    std::shared_ptr<TriangleMesh> kept;
    if (auto pk = parked.find(c); pk != parked.end()) {
      if (!rebuildMesh) kept = std::move(pk->second);
      parked.erase(pk);
    }
    auto it = colliders.find(c);
    if (it != colliders.end() && rebuildMesh) it->second.mesh.reset();
    if (it != colliders.end()) {
      ColliderRec& rec = it->second;
      // Same place in the world: swap the shape in place, so overlaps carry over a rebuild.
      if (rec.own && rec.body == sig.body && rec.own->trigger == c->isTrigger &&
          (rec.own->kind == ProxyKind::Static || rec.own->kind == ProxyKind::Character)) {
        WakeTouching(rec.own);
        RemoveFromWorld(rec.own);
        btCollisionShape* raw = nullptr;
        rec.own->shape = MakeShape(c, rec.own->offset, rec.mesh, raw);
        rec.own->meshes.assign(1, rec.mesh);
        rec.sig = sig;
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
      p->object->setActivationState(DISABLE_DEACTIVATION);
    }
    if (p->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c->kind() == ColliderKind::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    p->object->setCollisionFlags(flags);
    if (p->kind == ProxyKind::Trigger) {
      // Pose relative to the body it rides on.
      btTransform bodyPose = ObjectPose(rec.body);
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

  // Takes a collider out of the world (its record stays for the caller to reuse or erase).
  void Detach(Collider* c) {
    auto it = colliders.find(c);
    if (it == colliders.end()) return;
    ColliderRec& rec = it->second;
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

  // park: keep a mesh collider's triangle data for when it is enabled again.
  void RemoveCollider(Collider* c, bool park) {
    fresh.erase(std::remove(fresh.begin(), fresh.end(), c), fresh.end());
    auto it = colliders.find(c);
    if (it == colliders.end()) return;
    if (park && it->second.mesh) parked[c] = it->second.mesh;
    Detach(c);
    // Erased only now: the body's old compound referred to this record's triangle mesh.
    colliders.erase(c);
  }

  // Re-resolves every registered collider on rb's object and below it.
  void ReattachColliders(Rigidbody* rb) {
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
      if (!colliders.count(c)) continue;
      if (c->isActiveAndEnabled())
        AddCollider(c);
      else
        RemoveCollider(c, true);
    }
  }

  void AddBody(Rigidbody* rb) {
    if (bodies.count(rb)) return;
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
    rec.sig = eng::SigOf(rb);
    AddToWorld(p);
    p->rigid()->setLinearVelocity(ToBt(rb->velocity_));
    p->rigid()->setAngularVelocity(ToBt(rb->angularVelocity_));
    ReattachColliders(rb);
    RebuildBody(rb);
  }

  void RemoveBody(Rigidbody* rb) {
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
    // They become static, or join an outer body.
    for (Collider* c : riders) {
      if (c->isActiveAndEnabled())
        AddCollider(c);
      else
        RemoveCollider(c, true);
    }
  }

  const btCollisionObject* OwnObject(const Collider* self) const {
    auto it = colliders.find(self);
    return it != colliders.end() && it->second.own ? it->second.own->object.get() : nullptr;
  }

  // Rebuilds a body's compound from its solid colliders and re-applies its mass.
  void RebuildBody(Rigidbody* rb) {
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
      p->partColliders.push_back(c);
    }
    p->solid = compound->getNumChildShapes() > 0;
    // Sphere that fits inside the body, for the sweep that keeps fast bodies from tunnelling.
    if (p->solid) {
      btVector3 lo, hi;
      compound->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 half = (hi - lo) * 0.5f;
      p->innerRadius = std::max(0.01f, std::min({half.x(), half.y(), half.z()})) * 0.9f;
      p->innerCentre = (lo + hi) * 0.5f;
    }
    p->shape = std::move(compound);  // the old compound goes only after the body left the world
    p->rigid()->setCollisionShape(p->shape.get());
    AddToWorld(p);
  }

  // Mass, kinematic switch, gravity, drag and constraints of a body in the world.
  void ApplyBodySettings(Proxy* p) {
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
      float mass = rb->mass > 0.f ? rb->mass : 1.f;
      btVector3 inertia(0, 0, 0);
      if (p->solid)
        p->shape->calculateLocalInertia(mass, inertia);
      else
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
      body->setMassProps(mass, inertia);
      if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
      body->activate(true);
    }
    body->updateInertiaTensor();
    if (rb->useGravity) {
      body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(world.getGravity());
    } else {
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    // Per-step factor 1/(1 + drag·dt) expressed as Bullet's per-second damping.
    auto damping = [](float d) {
      return d <= 0.f ? 0.f : std::clamp(1.f - std::pow(1.f + d * PhysicsSystem::kFixedStep, -1.f / PhysicsSystem::kFixedStep), 0.f, 1.f);
    };
    body->setDamping(damping(rb->drag), damping(rb->angularDrag));
    uint32_t k = rb->constraints;
    body->setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
    body->setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
  }

  // --- Sync and step ---
  void SettleFresh() {
    if (fresh.empty()) return;
    std::vector<Collider*> check;
    check.swap(fresh);
    for (Collider* c : check) {
      auto it = colliders.find(c);
      if (it != colliders.end() && !(SigOf(c) == it->second.sig)) AddCollider(c);
    }
    fresh.clear();
  }

  void Sync() {
    fresh.clear();  // the full check below covers them
    std::vector<Collider*> changed;
    for (auto& [c, rec] : colliders)
      if (!(SigOf(c) == rec.sig)) changed.push_back(const_cast<Collider*>(c));
    for (Collider* c : changed) AddCollider(c);
    for (auto& [rb, rec] : bodies) {
      BodySig s = eng::SigOf(rb);
      if (!(s == rec.sig)) {
        bool kinematicChanged = s.kinematic != rec.sig.kinematic;
        rec.sig = s;
        if (kinematicChanged) {
          RemoveFromWorld(rec.proxy);
          AddToWorld(rec.proxy);  // re-applies the settings with the right broadphase role
        } else {
          ApplyBodySettings(rec.proxy);
        }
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

  void FollowBodies() {
    for (auto& up : proxies) {
      Proxy* p = up.get();
      if (p->kind != ProxyKind::Trigger) continue;
      p->object->setWorldTransform(ProxyPose(p));
      world.updateSingleAabb(p->object.get());
    }
  }

  void WriteBack() {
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

  Vec3 VelocityOf(const Proxy* p) const {
    if (p->kind == ProxyKind::Body) return FromBt(p->stepVelocity);
    if (p->kind == ProxyKind::Trigger) return FromBt(bodies.at(p->body).proxy->stepVelocity);
    if (p->kind == ProxyKind::Character) return static_cast<CharacterController*>(p->collider)->velocity();
    return Vec3(0.f);
  }

  // Compares this step's touching pairs with the last step's and queues the changes.
  void DiffContacts() {
    std::unordered_map<PairKey, PairState, PairKeyHash> now;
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
      bool swap = pb < pa;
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

  void Deliver() {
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
  void StepWithSweeps(float dt) {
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
    }
  }

  Proxy* BodyProxy(const Rigidbody* rb) const {
    auto it = bodies.find(rb);
    return it == bodies.end() ? nullptr : it->second.proxy;
  }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::AddCollider(Collider* c, bool rebuildMesh) { impl_->AddCollider(c, rebuildMesh); }
void PhysicsWorld::RemoveCollider(Collider* c) { impl_->RemoveCollider(c, true); }
void PhysicsWorld::ForgetCollider(Collider* c) {
  impl_->RemoveCollider(c, false);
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
  if (!p || rb->isKinematic) return;
  btRigidBody* body = p->rigid();
  float mass = rb->mass > 0.f ? rb->mass : 1.f;
  // Constraints apply to instant changes too.
  btVector3 v = ToBt(f) * body->getLinearFactor();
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
  for (auto& [rb, rec] : impl_->bodies) impl_->ApplyBodySettings(rec.proxy);
}

void PhysicsWorld::SyncFromTransforms() { impl_->Sync(); }

void PhysicsWorld::Step(float dt) {
  impl_->StepWithSweeps(dt);
  impl_->WriteBack();
  impl_->FollowBodies();
  impl_->DiffContacts();
}

void PhysicsWorld::DeliverEvents() { impl_->Deliver(); }
size_t PhysicsWorld::pendingEventCount() const { return impl_->events.size(); }
size_t PhysicsWorld::objectCount() const { return impl_->proxies.size(); }

void PhysicsWorld::UpdateCharacterPose(CharacterController* cc) {
  auto it = impl_->colliders.find(cc);
  if (it == impl_->colliders.end() || !it->second.own) return;
  Proxy* p = it->second.own;
  p->lastPos = cc->transform().position();
  p->lastRot = cc->transform().rotation();
  p->object->setWorldTransform(impl_->ProxyPose(p));
  impl_->world.updateSingleAabb(p->object.get());
}

// --- Queries ---------------------------------------------------------------------------------

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
  uint32_t mask;
  bool triggers;
  bool all;
  btVector3 from, to;
  std::vector<RaycastHit> hits;  // all: nearest per collider; else the one nearest

  bool needsCollision(btBroadphaseProxy* bp) const override {
    Proxy* p = ProxyOf(static_cast<btCollisionObject*>(bp->m_clientObject));
    return p && p->solid;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Proxy* p = ProxyOf(r.m_collisionObject);
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = p ? p->ColliderAt(part) : nullptr;
    // Read live: a field set after AddComponent reaches the world only at the next step.
    if (!c || (c->isTrigger && !triggers) || !(mask & Layers::Mask(c->layer()))) return m_closestHitFraction;
    if (!all && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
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
  return h.collider->kind() != ColliderKind::Mesh && h.distance <= 1e-5f && glm::length(h.point - origin) <= 1e-5f;
}

std::vector<RaycastHit> CastRay(btCollisionWorld& world, Vec3 origin, Vec3 direction, float maxDistance,
                                uint32_t mask, bool triggers, bool all) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.f)) return {};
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
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return std::move(cb.hits);
}

// Solid colliders block the mover, except its own and those on its object's hierarchy.
bool Blocks(const Proxy* p, const btCollisionObject* self, const Transform* own) {
  if (!p || !p->solid || p->trigger || p->object.get() == self) return false;
  const Transform* t = p->kind == ProxyKind::Body ? &p->body->transform() : &p->collider->transform();
  return !(own && t->IsChildOf(own));
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const btCollisionObject* self = nullptr;
  const Transform* own = nullptr;
  float minFraction = 0.f;
  SweepHit best;
  bool needsCollision(btBroadphaseProxy* bp) const override {
    return Blocks(ProxyOf(static_cast<btCollisionObject*>(bp->m_clientObject)), self, own);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction || r.m_hitFraction < minFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    Proxy* p = ProxyOf(r.m_hitCollisionObject);
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    best.hit = true;
    best.fraction = r.m_hitFraction;
    best.point = FromBt(r.m_hitPointLocal);
    best.normal = FromBt(n);
    best.collider = p ? p->ColliderAt(part) : nullptr;
    return r.m_hitFraction;
  }
};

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
    if (d >= deepest) return 0;
    deepest = d;
    // normalWorldOnB points from the second object towards the first.
    btVector3 n = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    push = n * -d;
    return 0;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
                           RaycastHit* hit) {
  impl_->SettleFresh();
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
  btCapsuleShape shape(radius, std::max(0.f, height - 2.f * radius));
  SweepCallback cb;
  cb.self = impl_->OwnObject(self);
  cb.own = self ? &self->transform() : nullptr;
  cb.minFraction = minFraction;
  btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
  a.setOrigin(ToBt(from));
  b.setOrigin(ToBt(to));
  impl_->world.convexSweepTest(&shape, a, b, cb, 0.f);
  if (cb.best.hit && glm::dot(cb.best.normal, to - from) > 0.f) cb.best.normal = -cb.best.normal;
  return cb.best;
}

Vec3 PhysicsWorld::Depenetration(const Collider* self, float radius, float height, Vec3 centre) {
  impl_->SettleFresh();
  btCapsuleShape shape(radius, std::max(0.f, height - 2.f * radius));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  Vec3 total(0.f);
  for (int iter = 0; iter < 4; ++iter) {
    btTransform t = btTransform::getIdentity();
    t.setOrigin(ToBt(centre + total));
    probe.setWorldTransform(t);
    OverlapCallback cb;
    cb.self = impl_->OwnObject(self);
    cb.own = self ? &self->transform() : nullptr;
    cb.probe = &probe;
    impl_->world.contactTest(&probe, cb);
    if (cb.deepest > -1e-4f) break;
    total += FromBt(cb.push);
  }
  return total;
}

CapsuleGeometry ControllerCapsule(const CharacterController& cc) {
  const Transform& t = cc.transform();
  Vec3 s = t.lossyScale();
  float r = std::max(1e-3f, std::fabs(cc.radius) * MaxAbs(s.x, s.z));
  float h = std::max(2.f * r, std::fabs(cc.height * s.y));
  return {r, h, t.position() + t.rotation() * (cc.center * s)};
}

}  // namespace eng
