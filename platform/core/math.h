// Vector and rotation helpers on GLM, with the engine's conventions.
//
// Coordinate conventions (every Part's numbers rely on them):
//  - y is up, z is forward, x is right (a left-handed frame, as seen from behind the camera).
//  - Angles are in degrees everywhere in game code.
//  - Euler(x, y, z) applies the z roll first, then the x pitch, then the y yaw:
//    q = Ry(y) * Rx(x) * Rz(z).
//  - A positive x angle pitches the forward vector downwards: Euler(90, 0, 0) * (0,0,1) = (0,-1,0).
//  - A positive y angle turns forward from +z towards +x: Euler(0, 90, 0) * (0,0,1) = (1,0,0).
//  - Forward(q) = q * (0,0,1), Right(q) = q * (1,0,0), Up(q) = q * (0,1,0).
// These are the plain right-hand rotation matrices applied to column vectors, so glm's
// angleAxis/mat4 arithmetic can be used directly.
#pragma once
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Vec3i = glm::ivec3;
using Vec2i = glm::ivec2;

// Linear RGBA colour with components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
};

// 8-bit RGBA, the vertex colour format.
struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color32&) const = default;
};

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

inline Quat Identity() { return Quat(1, 0, 0, 0); }

// Rotation of `degrees` about `axis` (need not be normalised; zero axis gives identity).
inline Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-12f) return Identity();
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

inline Quat Euler(float x, float y, float z) {
  return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}
inline Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }

// Inverse of Euler: angles in [0, 360) such that Euler(EulerAngles(q)) == q.
Vec3 EulerAngles(Quat q);

inline Vec3 Forward(Quat q) { return q * kForward; }
inline Vec3 Right(Quat q) { return q * kRight; }
inline Vec3 Up(Quat q) { return q * kUp; }

// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
// A zero forward gives identity; forward parallel to up picks any valid up.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

// Spherical interpolation along the shortest arc, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
// Angle between two rotations in degrees, in [0, 180].
float Angle(Quat a, Quat b);
// Rotates a towards b by at most maxDegrees.
Quat RotateTowards(Quat a, Quat b, float maxDegrees);

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }

// Moves `current` towards `target` by at most `maxDelta`, landing exactly on the target when
// it is within the step.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  if (dist <= maxDelta || dist == 0.f) return target;
  return current + d / dist * maxDelta;
}

// Wraps t into [0, length).
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}

inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int RoundToInt(float v) {
  // Banker's rounding at exact halves, as the game's original numbers assume.
  return static_cast<int>(std::nearbyint(v));
}
inline Vec3i FloorToCell(Vec3 p) { return {FloorToInt(p.x), FloorToInt(p.y), FloorToInt(p.z)}; }

// Transform matrix from translation, rotation, scale.
Mat4 TRS(Vec3 t, Quat r, Vec3 s);

}  // namespace eng
