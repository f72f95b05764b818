// Internal to platform/physics: a static triangle shape that answers Bullet's triangle queries
// from a coarse uniform grid over its bounds instead of a bounding-volume tree. Building it is a
// bucket pass over the triangles (tens of microseconds for a chunk, where Bullet's tree takes a
// quarter of a millisecond), so terrain that is rebuilt at every dig stays cheap; a query visits
// the grid cells its box overlaps and hands over the triangles whose boxes overlap it.
#pragma once
#include <BulletCollision/CollisionShapes/btConcaveShape.h>

class btTriangleRaycastCallback;

#include <cstdint>
#include <vector>

#include "platform/core/triangle_data.h"

namespace eng::physics_internal {

ATTRIBUTE_ALIGNED16(class) GridTriangleShape : public btConcaveShape {
 public:
  BT_DECLARE_ALIGNED_ALLOCATOR();
  // `positions` (x, y, z per vertex) and `indices` (three per triangle, all in range) must
  // outlive the shape; lo/hi bound the positions.
  GridTriangleShape(const float* positions, const uint32_t* indices, size_t triangles, Vec3 lo, Vec3 hi);

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override;
  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
  void setLocalScaling(const btVector3&) override {}  // scale is baked into the positions
  const btVector3& getLocalScaling() const override { return unit_; }
  void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setValue(0, 0, 0); }
  const char* getName() const override { return "GridTriangleShape"; }

 private:
  void Emit(btTriangleCallback* callback, uint32_t t) const;
  // Hands over the triangles listed in grid cell c that overlap the box, each once per query
  // (for a ray, only those it crosses).
  void EmitCell(btTriangleCallback* callback, size_t c, const btVector3& lo, const btVector3& hi,
                const btTriangleRaycastCallback* ray = nullptr) const;
  bool Crosses(uint32_t t, const btVector3& from, const btVector3& to) const;
  void WalkRay(btTriangleRaycastCallback* ray, const btVector3& aabbMin, const btVector3& aabbMax) const;
  bool NextQuery() const;
  bool Overlaps(uint32_t t, const btVector3& lo, const btVector3& hi) const;

  const float* positions_;
  const uint32_t* indices_;
  uint32_t triangles_;
  btVector3 lo_, hi_, unit_{1, 1, 1};
  int dims_[3] = {1, 1, 1};
  float cell_[3] = {1, 1, 1};
  std::vector<float> boxes_;        // per triangle: min x, y, z, max x, y, z
  std::vector<uint32_t> start_;     // per grid cell: first entry in entries_ (one extra at the end)
  std::vector<uint32_t> entries_;   // triangle numbers, cell by cell
  mutable std::vector<uint32_t> seen_;  // per triangle: the query that last handed it over
  mutable uint32_t query_ = 0;
};

}  // namespace eng::physics_internal
