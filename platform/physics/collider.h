// Colliders: the shapes physics uses for contacts, trigger overlaps, ray casts and the character
// mover. A collider on an object with a Rigidbody (on itself or a parent) moves with that body;
// any other collider is static and follows its transform at each physics step.
//
// Sizes are in the object's local space and scaled by the transform's lossy scale. Shape fields
// may be changed at any time; the change takes effect at the next physics step (or, for a
// collider added since the last step, at the next query: fields set right after AddComponent
// are seen by ray casts and the character mover at once).
#pragma once
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/triangle_data.h"

namespace eng {

class Rigidbody;

enum class ColliderKind : uint8_t { Box, Sphere, Capsule, Mesh, Character };

class Collider : public Component {
 public:
  // A trigger reports overlaps (OnTriggerEnter/Exit) and never pushes anything.
  bool isTrigger = false;

  ColliderKind kind() const { return kind_; }
  // The layer of the collider's object (0-31); ray casts filter on it.
  int layer() const;
  // The enabled Rigidbody this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  explicit Collider(ColliderKind kind) : kind_(kind) {}

 private:
  ColliderKind kind_;
};

class BoxCollider : public Collider {
 public:
  Vec3 center{0.f};
  Vec3 size{1.f};  // full edge lengths
  BoxCollider() : Collider(ColliderKind::Box) {}
};

class SphereCollider : public Collider {
 public:
  Vec3 center{0.f};
  float radius = 0.5f;
  SphereCollider() : Collider(ColliderKind::Sphere) {}
};

class CapsuleCollider : public Collider {
 public:
  Vec3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included
  int direction = 1;   // axis of the capsule: 0 = x, 1 = y, 2 = z
  CapsuleCollider() : Collider(ColliderKind::Capsule) {}
};

// Triangle-mesh collider over plain triangle data (TriangleData). Physics builds its tree from
// the data when it is assigned; assign a new object to change the shape. While disabled or
// inactive (a hidden chunk) it keeps its tree, so enabling it again costs no rebuild; assigning
// null drops everything. Meant for static or kinematic objects (terrain chunks).
class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(ColliderKind::Mesh) {}
  const TriangleDataPtr& sharedTriangles() const { return triangles_; }
  // Rebuilds the collision tree now, so a ray cast right after it sees the new triangles.
  void SetTriangles(TriangleDataPtr triangles);

 private:
  TriangleDataPtr triangles_;
};

}  // namespace eng
