// The grid triangle shape: bucketing at build, box queries at collision and ray time.
#include "platform/physics/grid_triangle_shape.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace eng::physics_internal {
namespace {
// Grid cells are about this many units on a side (chunks: 16 units -> 8 cells per axis), and no
// axis has more than kMaxDims of them.
constexpr float kCellSize = 2.f;
constexpr int kMaxDims = 16;
}  // namespace

GridTriangleShape::GridTriangleShape(const float* positions, const uint32_t* indices, size_t triangles, Vec3 lo,
                                     Vec3 hi)
    : positions_(positions), indices_(indices), triangles_(uint32_t(triangles)) {
  // A concave type no Bullet code path special-cases (the custom concave type doubles as the
  // signed-distance-field type, which the convex-concave algorithm treats apart).
  m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
  lo_.setValue(lo.x, lo.y, lo.z);
  hi_.setValue(hi.x, hi.y, hi.z);
  for (int a = 0; a < 3; ++a) {
    const float extent = std::max(hi[a] - lo[a], 1e-6f);
    dims_[a] = std::clamp(int(std::ceil(extent / kCellSize)), 1, kMaxDims);
    cell_[a] = extent / float(dims_[a]);
  }
  boxes_.resize(size_t(triangles_) * 6);
  // Cell range of each triangle's box; first the counts per cell, then the entries.
  const size_t cells = size_t(dims_[0]) * dims_[1] * dims_[2];
  std::vector<uint16_t> range(size_t(triangles_) * 6);
  start_.assign(cells + 1, 0);
  for (uint32_t t = 0; t < triangles_; ++t) {
    float* b = &boxes_[size_t(t) * 6];
    const float* p0 = positions_ + 3 * size_t(indices_[3 * t]);
    const float* p1 = positions_ + 3 * size_t(indices_[3 * t + 1]);
    const float* p2 = positions_ + 3 * size_t(indices_[3 * t + 2]);
    uint16_t* r = &range[size_t(t) * 6];
    for (int a = 0; a < 3; ++a) {
      b[a] = std::min({p0[a], p1[a], p2[a]});
      b[a + 3] = std::max({p0[a], p1[a], p2[a]});
      // A little wider than the box, so a face on a cell boundary is listed on both sides of it.
      const float pad = 1e-4f * cell_[a];
      r[a] = uint16_t(std::clamp(int((b[a] - pad - lo[a]) / cell_[a]), 0, dims_[a] - 1));
      r[a + 3] = uint16_t(std::clamp(int((b[a + 3] + pad - lo[a]) / cell_[a]), 0, dims_[a] - 1));
    }
    for (int x = r[0]; x <= r[3]; ++x)
      for (int y = r[1]; y <= r[4]; ++y)
        for (int z = r[2]; z <= r[5]; ++z) ++start_[(size_t(x) * dims_[1] + y) * dims_[2] + z + 1];
  }
  for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  entries_.resize(start_[cells]);
  std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
  for (uint32_t t = 0; t < triangles_; ++t) {
    const uint16_t* r = &range[size_t(t) * 6];
    for (int x = r[0]; x <= r[3]; ++x)
      for (int y = r[1]; y <= r[4]; ++y)
        for (int z = r[2]; z <= r[5]; ++z) entries_[fill[(size_t(x) * dims_[1] + y) * dims_[2] + z]++] = t;
  }
  seen_.assign(triangles_, 0);
}

bool GridTriangleShape::Overlaps(uint32_t t, const btVector3& lo, const btVector3& hi) const {
  const float* b = &boxes_[size_t(t) * 6];
  return b[0] <= hi.x() && b[3] >= lo.x() && b[1] <= hi.y() && b[4] >= lo.y() && b[2] <= hi.z() && b[5] >= lo.z();
}

void GridTriangleShape::Emit(btTriangleCallback* callback, uint32_t t) const {
  btVector3 tri[3];
  for (int k = 0; k < 3; ++k) {
    const float* p = positions_ + 3 * size_t(indices_[3 * t + k]);
    tri[k].setValue(p[0], p[1], p[2]);
  }
  callback->processTriangle(tri, 0, int(t));
}

bool GridTriangleShape::NextQuery() const {
  if (++query_ == 0) {  // the stamp wrapped: forget every old one
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  return true;
}

bool GridTriangleShape::Crosses(uint32_t t, const btVector3& from, const btVector3& to) const {
  // Bullet's own ray test lets a hit lie outside a triangle by a margin that grows with the
  // triangle's size (about 1.5 mm beyond a 16-unit face); large merged faces then catch rays
  // that graze past their edges. Here the margin is the same 0.1 mm for every triangle.
  constexpr float kEdgeTolerance = 1e-4f;
  btVector3 v[3];
  for (int k = 0; k < 3; ++k) {
    const float* p = positions_ + 3 * size_t(indices_[3 * t + k]);
    v[k].setValue(p[0], p[1], p[2]);
  }
  const btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]);
  const float dF = n.dot(from - v[0]), dT = n.dot(to - v[0]);
  if (dF * dT > 0.f || dF == dT) return false;
  const btVector3 p = from + (to - from) * (dF / (dF - dT));
  const float nl = n.length();
  if (nl <= 0.f) return false;
  for (int k = 0; k < 3; ++k) {
    const btVector3 e = v[(k + 1) % 3] - v[k];
    // In-plane distance of p from the edge, positive inside.
    if (n.dot(e.cross(p - v[k])) < -kEdgeTolerance * nl * e.length()) return false;
  }
  return true;
}

void GridTriangleShape::EmitCell(btTriangleCallback* callback, size_t c, const btVector3& lo, const btVector3& hi,
                                 const btTriangleRaycastCallback* ray) const {
  for (uint32_t e = start_[c]; e < start_[c + 1]; ++e) {
    const uint32_t t = entries_[e];
    if (seen_[t] == query_) continue;
    seen_[t] = query_;
    if (Overlaps(t, lo, hi) && (!ray || Crosses(t, ray->m_from, ray->m_to))) Emit(callback, t);
  }
}

void GridTriangleShape::WalkRay(btTriangleRaycastCallback* ray, const btVector3& aabbMin,
                                const btVector3& aabbMax) const {
  // The cells the segment passes through, in its order (a 3D digital line walk); once a hit
  // lies within the cells walked so far, nothing further on can be nearer.
  const btVector3 from = ray->m_from, d = ray->m_to - ray->m_from;
  float t0 = 0.f, t1 = 1.f;
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(d[a]) < 1e-12f) {
      if (from[a] < lo_[a] || from[a] > hi_[a]) return;
      continue;
    }
    float ta = (lo_[a] - from[a]) / d[a], tb = (hi_[a] - from[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta), t1 = std::min(t1, tb);
  }
  if (t0 > t1) return;
  NextQuery();
  int c[3], step[3];
  float tMax[3], tDelta[3];
  for (int a = 0; a < 3; ++a) {
    const float p = from[a] + d[a] * t0;
    c[a] = std::clamp(int((p - lo_[a]) / cell_[a]), 0, dims_[a] - 1);
    step[a] = d[a] > 0 ? 1 : (d[a] < 0 ? -1 : 0);
    if (step[a] == 0) {
      tMax[a] = tDelta[a] = INFINITY;
    } else {
      const float edge = lo_[a] + float(c[a] + (step[a] > 0 ? 1 : 0)) * cell_[a];
      tMax[a] = (edge - from[a]) / d[a];
      tDelta[a] = cell_[a] / std::fabs(d[a]);
    }
  }
  for (;;) {
    EmitCell(ray, (size_t(c[0]) * dims_[1] + c[1]) * dims_[2] + c[2], aabbMin, aabbMax, ray);
    const int a = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
    const float exit = tMax[a];
    if (ray->m_hitFraction <= exit || exit > t1) return;
    c[a] += step[a];
    if (c[a] < 0 || c[a] >= dims_[a]) return;
    tMax[a] += tDelta[a];
  }
}

void GridTriangleShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                            const btVector3& aabbMax) const {
  if (aabbMin.x() > hi_.x() || aabbMax.x() < lo_.x() || aabbMin.y() > hi_.y() || aabbMax.y() < lo_.y() ||
      aabbMin.z() > hi_.z() || aabbMax.z() < lo_.z())
    return;
  // Ray casts hand over a callback that knows the segment: walk its cells instead of its box.
  if (auto* ray = dynamic_cast<btTriangleRaycastCallback*>(callback)) {
    WalkRay(ray, aabbMin, aabbMax);
    return;
  }
  int r[6];
  for (int a = 0; a < 3; ++a) {
    r[a] = std::clamp(int((aabbMin[a] - lo_[a]) / cell_[a]), 0, dims_[a] - 1);
    r[a + 3] = std::clamp(int((aabbMax[a] - lo_[a]) / cell_[a]), 0, dims_[a] - 1);
  }
  const size_t span = size_t(r[3] - r[0] + 1) * (r[4] - r[1] + 1) * (r[5] - r[2] + 1);
  if (span * 2 >= size_t(dims_[0]) * dims_[1] * dims_[2]) {
    // A box over most of the shape (a long ray): every triangle once, in order.
    for (uint32_t t = 0; t < triangles_; ++t)
      if (Overlaps(t, aabbMin, aabbMax)) Emit(callback, t);
    return;
  }
  NextQuery();
  for (int x = r[0]; x <= r[3]; ++x)
    for (int y = r[1]; y <= r[4]; ++y)
      for (int z = r[2]; z <= r[5]; ++z)
        EmitCell(callback, (size_t(x) * dims_[1] + y) * dims_[2] + z, aabbMin, aabbMax);
}

void GridTriangleShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
  btTransformAabb(lo_, hi_, getMargin(), t, aabbMin, aabbMax);
}

}  // namespace eng::physics_internal
