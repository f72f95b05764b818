// Rotation helpers whose formulas are too long to inline.
#include "platform/core/math.h"

namespace eng {

Vec3 EulerAngles(Quat q) {
  // Rotation matrix M = Ry * Rx * Rz. Its third column is forward, second row gives the pitch:
  // forward = (sin y cos x, -sin x, cos y cos x); M[1][0] = cos x sin z, M[1][1] = cos x cos z.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row].
  float sx = -m[2][1];
  sx = Clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  auto wrap = [](float deg) {
    float r = Repeat(deg, 360.f);
    return r >= 360.f ? 0.f : r;
  };
  return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float fl = glm::length(forward);
  if (fl < 1e-9f) return Identity();
  Vec3 f = forward / fl;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward parallel to up: pick any perpendicular right.
    r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kForward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  if (glm::dot(a, b) < 0.f) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

float Angle(Quat a, Quat b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::min(d, 1.f);
  return 2.f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(Quat a, Quat b, float maxDegrees) {
  float angle = Angle(a, b);
  if (angle <= maxDegrees || angle == 0.f) return b;
  return Slerp(a, b, maxDegrees / angle);
}

Mat4 TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t, 1.f);
  return m;
}

}  // namespace eng
