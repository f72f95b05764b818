// How scene components put themselves into a frame: each render component also implements
// RenderContributor, and RenderSystem asks every active, enabled one to add its share.
#pragma once
#include <array>

#include "platform/core/math.h"
#include "platform/render/render_frame.h"

namespace eng {

// World-space view volume of the frame's camera, for culling.
struct ViewFrustum {
  std::array<Vec4, 6> planes{};  // inside where dot(plane.xyz, p) + plane.w >= 0
  bool valid = false;
  static ViewFrustum FromViewProjection(const Mat4& viewProj);
  bool IntersectsSphere(Vec3 centre, float radius) const;
  // A world-space box, centre and half extents along the axes (never looser than its sphere).
  bool IntersectsBox(Vec3 centre, Vec3 halfExtents) const;
};

struct FrameBuildContext {
  RenderFrame& frame;
  ViewFrustum frustum;
  uint32_t cullingMask = 0xFFFFFFFFu;  // the camera's layers
};

class RenderContributor {
 public:
  virtual ~RenderContributor() = default;
  virtual void Contribute(FrameBuildContext& ctx) = 0;
};

}  // namespace eng
