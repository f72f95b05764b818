// Camera registry, matrices and screen/world conversions.
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/render/render_frame.h"

namespace eng {
namespace {
// The running engine's enabled cameras, main thread only: Camera::main is the engine's one
// well-known camera.
struct CameraRegistry {
  std::vector<Camera*> cameras;
};
// Returned by reference from allCameras() while no run state exists, so callers can iterate
// without a null check.
const std::vector<Camera*> kNoCameras;
// Does nothing when the camera is not listed, so OnDisable followed by the destructor is harmless,
// as is destroying a camera that was never enabled.
void Unregister(Camera* c) {
  if (auto* r = Engine::CurrentRunState<CameraRegistry>())
    r->cameras.erase(std::remove(r->cameras.begin(), r->cameras.end(), c), r->cameras.end());
}
}  // namespace

void Camera::OnEnable() {
  auto* r = Engine::CurrentRunState<CameraRegistry>();
  // The search keeps each camera listed once even if OnEnable runs twice; a duplicate would show
  // up in allCameras().
  if (r && std::find(r->cameras.begin(), r->cameras.end(), this) == r->cameras.end()) r->cameras.push_back(this);
}
void Camera::OnDisable() { Unregister(this); }
Camera::~Camera() { Unregister(this); }

// Hands out the live list, not a copy: enabling or disabling a camera while looping over it
// invalidates the iteration.
const std::vector<Camera*>& Camera::allCameras() {
  auto* r = Engine::CurrentRunState<CameraRegistry>();
  return r ? r->cameras : kNoCameras;
}

Camera* Camera::main() {
  Camera* best = nullptr;
  bool bestTagged = false;
  for (Camera* c : allCameras()) {
    if (!c->isActiveAndEnabled() || c->gameObject()->destroyed()) continue;
    bool tagged = c->gameObject()->CompareTag("MainCamera");
    // The tag outranks depth, and depth decides only between cameras equal in tag. An untagged
    // camera at depth -5 loses to a tagged one at depth 3; on a full tie the one registered
    // earlier stays.
    if (!best || (tagged && !bestTagged) || (tagged == bestTagged && c->depth < best->depth)) {
      best = c;
      bestTagged = tagged;
    }
  }
  return best;
}

Vec2 Camera::pixelSize() const {
  Vec2 s = Input::screenSize();
  // Written as a negated test so that NaN sizes also take the fallback; aspect() therefore never
  // divides by zero.
  if (!(s.x >= 1.f && s.y >= 1.f)) return {1280.f, 720.f};
  return s;
}

float Camera::aspect() const {
  Vec2 s = pixelSize();
  return s.x / s.y;
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  return ViewMatrix(t.position(), t.rotation());
}

Mat4 Camera::projectionMatrix() const { return ProjectionMatrix(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

Ray Camera::ViewportPointToRay(Vec2 v) const {
  const Transform& t = transform();
  // The clamp keeps the tangent finite and positive: 180 degrees would need tan(90°). At the
  // default 60 it is about 0.577.
  const float tanHalf = std::tan(Clamp(fieldOfView, 1.f, 179.f) * 0.5f * kDeg2Rad);
  // Camera-local direction through the point at unit distance (x right, y up, z forward).
  Vec3 local((v.x * 2.f - 1.f) * tanHalf * aspect(), (1.f - v.y * 2.f) * tanHalf, 1.f);
  Quat q = t.rotation();
  Ray r;
  // local has z = 1, so scaling it by nearClipPlane lands exactly on the near plane, before
  // normalizing changes its length.
  r.origin = t.position() + q * (local * nearClipPlane);
  r.direction = glm::normalize(q * local);
  return r;
}

Ray Camera::ScreenPointToRay(Vec2 pixels) const { return ViewportPointToRay(pixels / pixelSize()); }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Transform& t = transform();
  Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const float tanHalf = std::tan(Clamp(fieldOfView, 1.f, 179.f) * 0.5f * kDeg2Rad);
  // Points in the camera's own plane would divide by zero below; the nudge keeps the sign, so
  // front stays front.
  if (std::fabs(local.z) < 1e-6f) local.z = local.z < 0.f ? -1e-6f : 1e-6f;
  float x = local.x / (local.z * tanHalf * aspect());
  float y = local.y / (local.z * tanHalf);
  // A point straight ahead at distance 5 gives (0.5, 0.5, 5). Behind the camera the division by a
  // negative z mirrors x and y, so check z before using them.
  return {(x + 1.f) * 0.5f, (1.f - y) * 0.5f, local.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  Vec2 s = pixelSize();
  return {v.x * s.x, v.y * s.y, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  const Transform& t = transform();
  const float tanHalf = std::tan(Clamp(fieldOfView, 1.f, 179.f) * 0.5f * kDeg2Rad);
  // Undoes the perspective division by multiplying x and y by the distance, so v.z = 0 gives the
  // camera position whatever x and y are.
  Vec3 local((v.x * 2.f - 1.f) * tanHalf * aspect() * v.z, (1.f - v.y * 2.f) * tanHalf * v.z, v.z);
  return t.position() + t.rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec2 s = pixelSize();
  return ViewportToWorldPoint({screen.x / s.x, screen.y / s.y, screen.z});
}

}  // namespace eng
