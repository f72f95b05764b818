// Plain triangle data for collision shapes: positions and three indexes per triangle, with the
// bounds of the positions. Whoever owns a shape builds it (a chunk from its merged faces, a tool
// from a render mesh) and hands it to physics shared and immutable: a new shape is a new object,
// so physics tells a changed shape by its pointer alone.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace eng {

struct TriangleData {
  std::vector<Vec3> positions;    // object space
  std::vector<uint32_t> indices;  // three per triangle, into positions
  Vec3 boundsMin{0.f}, boundsMax{0.f};  // of positions; kept by whoever fills them

  size_t TriangleCount() const { return indices.size() / 3; }
  void RecalculateBounds() {
    if (positions.empty()) {
      boundsMin = boundsMax = Vec3(0.f);
      return;
    }
    boundsMin = boundsMax = positions[0];
    for (const Vec3& p : positions) boundsMin = glm::min(boundsMin, p), boundsMax = glm::max(boundsMax, p);
  }
};

using TriangleDataPtr = std::shared_ptr<const TriangleData>;

}  // namespace eng
