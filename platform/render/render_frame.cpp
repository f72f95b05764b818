// Camera matrices for the GL backends and the counting null backend.
#include "platform/render/backend.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

Mat4 ViewMatrix(Vec3 position, Quat rotation) {
  Mat4 world = glm::translate(Mat4(1.f), position) * glm::mat4_cast(glm::normalize(rotation));
  Mat4 flipZ = glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f));
  // The flip comes after the inverse, so it acts in camera space: a point 5 units ahead has z = 5
  // there and ends at z = -5, where GL looks.
  return flipZ * glm::inverse(world);
}

Mat4 ProjectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip) {
  // The negated comparisons here and below also catch NaN, which a plain `<= 0` would let through.
  if (!(aspect > 0.f)) aspect = 1.f;
  fovDegrees = Clamp(fovDegrees, 1.f, 179.f);
  if (!(nearClip > 0.f)) nearClip = 0.01f;
  if (!(farClip > nearClip)) farClip = nearClip + 1.f;
  return glm::perspective(fovDegrees * kDeg2Rad, aspect, nearClip, farClip);
}

void NullBackend::Render(const RenderFrame& frame) {
  ++stats_.frames;
  // This counts every item, while drawCalls leaves out those without a mesh or with a sub-mesh
  // index out of range.
  stats_.items = static_cast<int>(frame.items.size());
  stats_.drawCalls = 0;
  stats_.triangles = 0;
  for (auto& item : frame.items) {
    if (!item.mesh || item.submesh < 0 || size_t(item.submesh) >= item.mesh->submeshes.size()) continue;
    ++stats_.drawCalls;
    stats_.triangles += item.mesh->submeshes[item.submesh].size() / 3;
  }
}

}  // namespace eng
