// Collision shapes of colliders: triangle meshes copied from render meshes, primitives sized by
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

}  // namespace

namespace physics_internal {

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

}  // namespace physics_internal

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

CapsuleGeometry ControllerCapsule(const CharacterController& cc) {
  const Transform& t = cc.transform();
  Vec3 s = t.lossyScale();
  float r = std::max(1e-3f, std::fabs(cc.radius) * MaxAbs(s.x, s.z));
  float h = std::max(2.f * r, std::fabs(cc.height * s.y));
  return {r, h, t.position() + t.rotation() * (cc.center * s)};
}

}  // namespace eng
