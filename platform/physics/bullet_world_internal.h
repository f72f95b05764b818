// The Bullet side of PhysicsWorld: the records kept per collision object, collider and body, and
// the world's private state. Included only by platform/physics/*.cpp; it may name Bullet types,
// which must never reach the headers game code includes.
#pragma once
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/grid_triangle_shape.h"
#include "platform/physics/physics_world.h"

namespace eng {
namespace physics_internal {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakePose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// The shape over a collider's triangle data: the data itself when unscaled, else a scaled copy.
struct TriangleMesh {
  TriangleDataPtr source;  // what it was built from (kept alive: unscaled shapes point into it)
  Vec3 scale{1.f};
  std::vector<float> vertices;    // x, y, z per vertex, scaled copies only
  std::vector<uint32_t> indices;  // three per triangle, when some of the source's are out of range
  std::unique_ptr<GridTriangleShape> shape;

  // Whether `p` (in the shape's space) lies on triangle t, at most `tolerance` outside its
  // edges. Bullet's own ray test lets a hit lie outside a triangle by a margin that grows with
  // the triangle (about 1.5 mm beyond a 16-unit face), so large faces catch rays that graze past
  // them; ray hits are checked against this instead, as tight for every triangle.
  bool Holds(int t, Vec3 p, float tolerance) const;
};

enum class ProxyKind : uint8_t { Static, Body, Trigger, Character };

// One Bullet collision object and what it stands for.
struct Proxy {
  ProxyKind kind = ProxyKind::Static;
  // Creation order in the world: pairs and events are ordered by it, never by address, so a run
  // does not depend on where the allocator put things.
  uint64_t serial = 0;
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

inline Proxy* ProxyOf(const btCollisionObject* co) {
  return co ? static_cast<Proxy*>(co->getUserPointer()) : nullptr;
}

// Contact callback for every mesh collider: a contact with a mesh triangle takes that
// triangle's face normal (defined in physics_shapes.cpp).
bool UseTriangleNormal(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                       const btCollisionObjectWrapper* w1, int, int);

// Which pairs Bullet should test: anything against a dynamic body; a trigger against anything
// that moves; never a body against its own riding triggers.
// Counts the pairs whose shapes were tested in the last step (both asleep: not tested).
struct CountingDispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  size_t testedPairs = 0;
};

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

inline BodySig SigOf(const Rigidbody* rb) {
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

// A touching pair, the older proxy first.
struct PairKey {
  Proxy* a;
  Proxy* b;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyLess {
  bool operator()(const PairKey& x, const PairKey& y) const {
    return x.a->serial != y.a->serial ? x.a->serial < y.a->serial : x.b->serial < y.b->serial;
  }
};

struct PairState {
  Collider* ca = nullptr;
  Collider* cb = nullptr;
  bool trigger = false;
  int apartSteps = 0;  // consecutive steps a touching solid pair has had no contact point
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

}  // namespace physics_internal

// Members are defined by topic: lifecycle and proxies in physics_world.cpp, shapes in
// physics_shapes.cpp, colliders and bodies in physics_registry.cpp, sync, step and contact
// moments in physics_step.cpp.
struct PhysicsWorld::Impl {
  using Proxy = physics_internal::Proxy;
  using ProxyKind = physics_internal::ProxyKind;
  using TriangleMesh = physics_internal::TriangleMesh;
  using ColliderSig = physics_internal::ColliderSig;
  using ColliderRec = physics_internal::ColliderRec;
  using BodyRec = physics_internal::BodyRec;
  using PairKey = physics_internal::PairKey;
  using PairState = physics_internal::PairState;
  using PendingEvent = physics_internal::PendingEvent;

  btDefaultCollisionConfiguration config;
  physics_internal::CountingDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_internal::PairFilter filter;  // outlives the world, whose pair cache holds it
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<Proxy>> proxies;  // creation order: keeps events deterministic
  uint64_t nextProxySerial = 1;
  // Looked up by address only: whatever walks them in order sorts what it found by the
  // components' creation order first (see Sync), as their order would change with the layout.
  std::unordered_map<const Collider*, ColliderRec> colliders;
  std::unordered_map<const Rigidbody*, BodyRec> bodies;
  // Triangle data of disabled mesh colliders (hidden chunks), so showing one again is cheap.
  std::unordered_map<const Collider*, std::shared_ptr<TriangleMesh>> parked;
  std::map<PairKey, PairState, physics_internal::PairKeyLess> touching;  // walked in serial order
  std::vector<PendingEvent> events;
  // Colliders added since the last query or step: code often sets a collider's fields right
  // after AddComponent, and queries must see those at once.
  std::vector<Collider*> fresh;

  Impl();
  ~Impl();

  // --- Proxies ---
  void AddToWorld(Proxy* p);
  void RemoveFromWorld(Proxy* p);
  Proxy* NewProxy(ProxyKind kind);
  // Bodies asleep on a collider that changes or goes would otherwise hang in the air.
  void WakeTouching(const Proxy* p);
  // Removes a proxy from the world and forgets its overlaps (no exit moments).
  void DestroyProxy(Proxy* p);
  btTransform ObjectPose(const Component* c) const;
  // World pose of a collider's own collision object.
  btTransform ProxyPose(const Proxy* p) const;
  const btCollisionObject* OwnObject(const Collider* self) const;
  Proxy* BodyProxy(const Rigidbody* rb) const;

  // --- Shapes ---
  static Vec3 ScaleOf(const Collider* c) { return c->transform().lossyScale(); }
  ColliderSig SigOf(const Collider* c);
  // Shape of a collider in world units; `offset` is its pose in the object's frame. Null when
  // the collider has nothing to collide with (a mesh collider without triangles).
  std::unique_ptr<btCollisionShape> MakeShape(const Collider* c, btTransform& offset,
                                              std::shared_ptr<TriangleMesh>& mesh, btCollisionShape*& raw);

  // --- Colliders and bodies ---
  Rigidbody* ResolveBody(const Collider* c) const;
  // rebuildMesh: the mesh's contents may have changed, so its triangle data is built anew.
  void AddCollider(Collider* c, bool rebuildMesh = false);
  // Takes a collider out of the world (its record stays for the caller to reuse or erase).
  void Detach(Collider* c);
  // park: keep a mesh collider's triangle data for when it is enabled again.
  void RemoveCollider(Collider* c, bool park);
  // Re-resolves every registered collider on rb's object and below it.
  void ReattachColliders(Rigidbody* rb);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  // Rebuilds a body's compound from its solid colliders and re-applies its mass.
  void RebuildBody(Rigidbody* rb);
  // Mass, kinematic switch, gravity, drag and constraints of a body in the world.
  void ApplyBodySettings(Proxy* p);

  // --- Sync and step ---
  void SettleFresh();
  void Sync();
  void FollowBodies();
  void WriteBack();
  Vec3 VelocityOf(const Proxy* p) const;
  // Compares this step's touching pairs with the last step's and queues the changes.
  void DiffContacts();
  void Deliver();
  void StepWithSweeps(float dt);
};

}  // namespace eng
