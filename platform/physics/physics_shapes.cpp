// Collision shapes of colliders: grid shapes over triangle data, primitives sized by
// the object's scale, the settings that call for a rebuild, the controller's capsule, and the
// face normals used for contacts with mesh triangles.
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/bullet_world_internal.h"

namespace eng {
using namespace physics_internal;
namespace {

// Builds straight from the data's arrays, pointing the shape at them when unscaled, and takes
// the data's bounds instead of walking the triangles for them. Triangles with an index out of
// range are dropped.
std::shared_ptr<TriangleMesh> BuildTriangleMesh(const TriangleDataPtr& source, Vec3 scale) {
  const TriangleData& data = *source;
  auto tm = std::make_shared<TriangleMesh>();
  // Keeps the arrays alive that the shape may point into, and lets MakeShape tell whether the mesh
  // is still current.
  tm->source = source;
  tm->scale = scale;
  const size_t nv = data.positions.size();
  const size_t nt = data.indices.size() / 3;
  if (nv == 0 || nt == 0) return nullptr;
  bool inRange = true;
  for (size_t i = 0; i < nt * 3 && inRange; ++i) inRange = data.indices[i] < nv;
  const uint32_t* indices = data.indices.data();
  size_t triangles = nt;
  if (!inRange) {
    size_t bad = 0;
    tm->indices.reserve(nt * 3);
    for (size_t t = 0; t < nt * 3; t += 3) {
      const uint32_t* tri = &data.indices[t];
      if (tri[0] >= nv || tri[1] >= nv || tri[2] >= nv) {
        ++bad;
        continue;
      }
      // Triangles after a dropped one move up, so Holds has to read this list too when it is
      // filled.
      tm->indices.insert(tm->indices.end(), tri, tri + 3);
    }
    Log::Warning("MeshCollider: dropped " + std::to_string(bad) + " triangles with indices out of range");
    if (tm->indices.empty()) return nullptr;
    indices = tm->indices.data();
    triangles = tm->indices.size() / 3;
  }
  Vec3 lo = data.boundsMin, hi = data.boundsMax;
  // Bounds of a single point count as not set, while flat ones, with equal values on one or two
  // axes, are accepted.
  const bool boundsSet = lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z && lo != hi;
  static_assert(sizeof(Vec3) == 3 * sizeof(float), "positions are read in place as float triples");
  const float* vertices = reinterpret_cast<const float*>(data.positions.data());
  if (scale != Vec3(1.f) || !boundsSet) {
    tm->vertices.resize(nv * 3);
    // The bounds are taken again from the scaled vertices: multiplying the old ones by a negative
    // scale would swap them, as 1 to 3 times -2 gives -2 to -6.
    lo = hi = data.positions[0] * scale;
    for (size_t i = 0; i < nv; ++i) {
      const Vec3 v = data.positions[i] * scale;
      lo = glm::min(lo, v), hi = glm::max(hi, v);
      tm->vertices[i * 3 + 0] = v.x;
      tm->vertices[i * 3 + 1] = v.y;
      tm->vertices[i * 3 + 2] = v.z;
    }
    vertices = tm->vertices.data();
  }
  // Neither vector may grow after this, since the shape reads through the pointers.
  tm->shape = std::make_unique<GridTriangleShape>(vertices, indices, triangles, lo, hi);
  return tm;
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

namespace physics_internal {

// Tells whether p lies over triangle t, as seen along its normal; the distance from the plane is
// not looked at. p has to be in the mesh's scaled local space.
bool TriangleMesh::Holds(int t, Vec3 p, float tolerance) const {
  // An empty indices or vertices list means the shape uses the source's array directly, so each is
  // looked up where the shape reads it.
  const size_t count = indices.empty() ? source->indices.size() / 3 : indices.size() / 3;
  if (t < 0 || size_t(t) >= count) return true;  // not a triangle of ours: leave it to Bullet
  Vec3 v[3];
  for (int k = 0; k < 3; ++k) {
    const uint32_t i = indices.empty() ? source->indices[size_t(t) * 3 + k] : indices[size_t(t) * 3 + k];
    v[k] = vertices.empty() ? source->positions[i]
                            : Vec3(vertices[size_t(i) * 3], vertices[size_t(i) * 3 + 1], vertices[size_t(i) * 3 + 2]);
  }
  const Vec3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
  const float nl = glm::length(n);
  // No area means no inside; written so that NaN ends here too.
  if (!(nl > 0.f)) return true;
  for (int k = 0; k < 3; ++k) {
    // Multiplying the tolerance by both lengths saves dividing by them. For (0,0,0), (1,0,0),
    // (0,1,0) and p = (0.5,-0.1,0) the first edge gives -0.1, which fails a tolerance of 0.05.
    const Vec3 e = v[(k + 1) % 3] - v[k];
    // In-plane distance of p from the edge's line, positive inside.
    if (glm::dot(n, glm::cross(e, p - v[k])) < -tolerance * nl * glm::length(e)) return false;
  }
  return true;
}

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
  // Winding may point either way; the side Bullet chose decides, because this normal must point
  // from B to A.
  if (n.dot(cp.m_normalWorldOnB) < 0) n = -n;
  cp.m_normalWorldOnB = n;
  // The distance stays, so the point on B is moved to fit the new normal: A at y = -0.1, depth 0.1
  // and n up put B at y = 0.
  cp.m_positionWorldOnB = cp.m_positionWorldOnA - n * cp.m_distance1;
  // Bullet works out the world point from this local one when it refreshes the manifold, so both
  // have to agree.
  cp.m_localPointB = w1->getWorldTransform().invXform(cp.m_positionWorldOnB);
  return true;
}

}  // namespace physics_internal

// Gathers the values that decide a collider's shape and place. Sync and SettleFresh re-add the
// collider when the result differs from the stored one, so a new field that MakeShape reads
// belongs here as well.
PhysicsWorld::Impl::ColliderSig PhysicsWorld::Impl::SigOf(const Collider* c) {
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
      // Only the pointer is compared; triangles changed in place need AddCollider with
      // rebuildMesh.
      s.mesh = static_cast<const MeshCollider*>(c)->sharedTriangles().get();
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

// Returns ownership of a primitive and leaves raw pointing at the shape to use, or null if there
// is none. mesh is both cache and owner for mesh colliders, and offset is the shape's centre from
// the object's origin.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const Collider* c, btTransform& offset,
                                            std::shared_ptr<TriangleMesh>& mesh, btCollisionShape*& raw) {
  Vec3 s = ScaleOf(c);
  offset.setIdentity();
  std::unique_ptr<btCollisionShape> shape;
  switch (c->kind()) {
    case ColliderKind::Box: {
      auto* b = static_cast<const BoxCollider*>(c);
      Vec3 half = glm::max(glm::abs(b->size * s) * 0.5f, Vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // The margin shrinks with thin boxes: a smallest half extent of 0.1 gives 0.02, and from 0.2
      // up it is 0.04.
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
      // Bullet's height leaves out the two caps: height 2 and r 0.5 give 1, height 0.8 gives 0, a
      // sphere.
      float cyl = std::max(0.f, std::fabs(b->height) * along - 2.f * r);
      if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, cyl);
      else shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      offset.setOrigin(ToBt(b->center * s));
      break;
    }
    case ColliderKind::Mesh: {
      const TriangleDataPtr& src = static_cast<const MeshCollider*>(c)->sharedTriangles();
      bool current = mesh && src && mesh->source == src && mesh->scale == s;
      if (!current) mesh = src ? BuildTriangleMesh(src, s) : nullptr;
      raw = mesh ? mesh->shape.get() : nullptr;
      return nullptr;
    }
    case ColliderKind::Character: {
      // The centre is left out here; ProxyPose asks for it again, as it turns with the object
      // while the capsule stays upright.
      CapsuleGeometry g = ControllerCapsule(*static_cast<const CharacterController*>(c));
      shape = std::make_unique<btCapsuleShape>(g.radius, std::max(0.f, g.height - 2.f * g.radius));
      break;
    }
  }
  raw = shape.get();
  return shape;
}

CapsuleGeometry ControllerCapsule(const CharacterController& cc) {
  const Transform& t = cc.transform();
  Vec3 s = t.lossyScale();
  float r = std::max(1e-3f, std::fabs(cc.radius) * MaxAbs(s.x, s.z));
  // Not below the diameter: radius 0.5 and height 0.6 give 1.
  float h = std::max(2.f * r, std::fabs(cc.height * s.y));
  return {r, h, t.position() + t.rotation() * (cc.center * s)};
}

}  // namespace eng
