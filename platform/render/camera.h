// Camera component: a perspective view from its object's transform (looking along forward,
// +z local). Screen points are drawable pixels with the origin at the top-left corner (the same
// space as input and UI); viewport points are the same divided by the screen size (0..1, top-left).
#pragma once
#include <vector>

#include "platform/core/object.h"

namespace eng {

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { Skybox, SolidColor };  // Skybox: RenderSettings' sky colour

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f, farClipPlane = 1000.f;
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
  uint32_t cullingMask = 0xFFFFFFFFu;
  int depth = 0;  // among several enabled cameras, main() prefers the lowest depth

  // The enabled camera on an active object tagged "MainCamera", else any enabled camera; null
  // when there is none.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();

  // Screen size in pixels (the drawable, as the input layer reports it; 1280x720 before any).
  Vec2 pixelSize() const;
  float aspect() const;

  Mat4 worldToCameraMatrix() const;  // GL eye space (z flipped), as the renderer uses
  Mat4 projectionMatrix() const;

  // Ray from the camera through a screen point; origin on the near plane.
  Ray ScreenPointToRay(Vec2 pixels) const;
  Ray ViewportPointToRay(Vec2 viewport) const;
  // x, y in pixels (top-left origin); z = distance in front of the camera along its forward
  // (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // Inverse of the above: z is the distance in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
};

}  // namespace eng
