// Frame extraction from the scene, culling volume, presenting and screenshots.
#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_contributor.h"
#include "platform/render/render_settings.h"

namespace eng {

// Turns the scene into one RenderFrame and hands it to the backend. Enable and disable callbacks
// maintain a contributor list, which BuildFrame sorts when needed and walks after copying the
// settings and main camera, so that each component appends to the frame through a shared context.
// That context carries the frustum built here, for contributors to cull against. The sun and the
// overlays are added after the walk. Render then draws, reads pixels back if a screenshot was
// requested, and swaps last.
ViewFrustum ViewFrustum::FromViewProjection(const Mat4& m) {
  // Gribb-Hartmann: planes from the rows of the clip matrix.
  ViewFrustum f;
  // glm indexes m[column][row], so each row is gathered across the four columns; dot(r0, p) is
  // then clip x and dot(r3, p) is clip w.
  Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // A point is inside where -w <= x, y, z <= w, which gives one sum and one difference per axis.
  // The z pair relies on GL's -1..1 depth.
  f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : f.planes) {
    // Unit normals make the plane value a distance in world units, which the sphere test compares
    // with a radius.
    float len = glm::length(Vec3(p));
    if (len > 0.f) p /= len;
  }
  f.valid = true;
  return f;
}

bool ViewFrustum::IntersectsSphere(Vec3 c, float radius) const {
  // A default frustum, as when there is no main camera, culls nothing.
  if (!valid) return true;
  for (const auto& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
  return true;
}

// With n = (0.6, 0.8, 0) and h = (1, 1, 1) the reach is 1.4, against about 1.73 for the enclosing
// sphere. A box outside the volume but not wholly behind any single plane is still kept.
bool ViewFrustum::IntersectsBox(Vec3 c, Vec3 h) const {
  if (!valid) return true;
  for (const auto& p : planes) {
    const Vec3 n(p);
    // The box's reach towards the plane's outside: its half extents along |n|.
    if (glm::dot(n, c) + p.w < -glm::dot(glm::abs(n), h)) return false;
  }
  return true;
}

RenderSystem::RenderSystem(RenderHost host, Vec2i headlessViewport)
    : host_(std::move(host)), headlessViewport_(glm::max(headlessViewport, Vec2i(1))) {
  if (!host_.backend) {
    host_.backend = std::make_unique<NullBackend>();
    host_.backend->Initialize();
  }
  Vec2i vp = viewport();
  Input::SetScreenSize(Vec2(vp));
  Watch();
}

RenderSystem::~RenderSystem() {
  // watched_ is dereferenced only if it is still the running engine, since it may have outlived
  // the one it points to.
  if (watched_ && watched_ == Engine::Current()) watched_->RemoveComponentWatcher(this);
}

// Does nothing once registered. BuildFrame calls it again, which covers a system constructed
// before any engine was running.
void RenderSystem::Watch() {
  if (watched_) return;
  watched_ = Engine::Current();
  if (watched_) watched_->AddComponentWatcher(this);
}

void RenderSystem::OnShutdown() {
  if (watched_) watched_->RemoveComponentWatcher(this);
  watched_ = nullptr;
  contributors_.clear();
}

void RenderSystem::ComponentEnabled(Component* c) {
  auto* r = dynamic_cast<RenderContributor*>(c);
  if (!r) return;
  contributors_.push_back({c, r, dynamic_cast<Light*>(c)});
  contributorsSorted_ = false;
}

void RenderSystem::ComponentDisabled(Component* c) {
  std::erase_if(contributors_, [c](const Contributor& e) { return e.component == c; });
}

Vec2i RenderSystem::viewport() const {
  // At least 1 pixel each way, so the aspect ratio never divides by zero.
  if (host_.window) return glm::max(host_.window->DrawableSize(), Vec2i(1));
  return headlessViewport_;
}

int RenderSystem::AddOverlay(OverlayFn fn) {
  overlays_.push_back({nextOverlay_, std::move(fn)});
  return nextOverlay_++;
}

void RenderSystem::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](auto& o) { return o.first == id; });
}

void RenderSystem::OnSceneUnloading(const std::string&) { RenderSettings::Reset(); }

void RenderSystem::PreUpdate() {
  // Cameras and UI read the screen size during the frame; a resized window shows here first.
  Input::SetScreenSize(Vec2(viewport()));
}

void RenderSystem::BuildFrame(RenderFrame& f) {
  f.Clear();
  f.viewport = viewport();
  const RenderSettingsData& rs = RenderSettings::Get();
  f.ambientIntensity = rs.ambientIntensity;
  f.ambientColor = rs.ambientLight;
  f.fog = rs.fog;
  f.fogColor = rs.fogColor;
  f.fogStart = rs.fogStartDistance;
  f.fogEnd = rs.fogEndDistance;
  f.sky = rs.sky;

  FrameBuildContext ctx{f, {}, 0xFFFFFFFFu};
  if (Camera* cam = Camera::main()) {
    const Transform& t = cam->transform();
    CameraData& c = f.camera;
    c.position = t.position();
    c.rotation = t.rotation();
    c.fieldOfView = cam->fieldOfView;
    c.nearClip = cam->nearClipPlane;
    c.farClip = cam->farClipPlane;
    c.view = ViewMatrix(c.position, c.rotation);
    c.projection = ProjectionMatrix(c.fieldOfView, float(f.viewport.x) / float(f.viewport.y), c.nearClip, c.farClip);
    c.clearColor = cam->clearFlags == CameraClear::Skybox ? rs.skyColor : cam->backgroundColor;
    if (cam->clearFlags != CameraClear::Skybox) f.sky.enabled = false;
    f.hasCamera = true;
    ctx.frustum = ViewFrustum::FromViewProjection(c.projection * c.view);
    ctx.cullingMask = cam->cullingMask;
  }

  Light* sun = rs.sun.get();
  // An unusable configured sun is dropped here, but rs.sun stays set, which also blocks the
  // fallback in the loop below.
  if (sun && !(sun->isActiveAndEnabled() && sun->type == LightType::Directional)) sun = nullptr;
  Watch();
  // The frame lists keep the order of a walk over the objects, whichever was enabled first.
  if (!contributorsSorted_) {
    // Needed only after an enable, because erasing an entry keeps the rest in order.
    std::stable_sort(contributors_.begin(), contributors_.end(), [](const Contributor& a, const Contributor& b) {
      return Engine::CreationOrder(a.component, b.component);
    });
    contributorsSorted_ = true;
  }
  // Copy: a component may be enabled or disabled while it contributes.
  const std::vector<Contributor> active = contributors_;
  for (const Contributor& e : active) {
    if (e.component->gameObject()->destroyed()) continue;  // going at the end of this frame
    // With no sun configured, the first directional light in creation order wins.
    if (!sun && rs.sun.get() == nullptr && e.light && e.light->type == LightType::Directional) sun = e.light;
    e.contributor->Contribute(ctx);
  }
  if (sun) {
    f.sun.enabled = true;
    f.sun.rotation = sun->transform().rotation();
    f.sun.color = sun->color;
    f.sun.intensity = sun->intensity;
  }
  Vec2i vp = f.viewport;
  for (auto& [id, fn] : overlays_) fn(f.ui, vp);
}

void RenderSystem::Render() {
  BuildFrame(frame_);
  host_.backend->Render(frame_);
  if (!screenshotPath_.empty()) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (host_.backend->ReadPixels(w, h, rgba)) {
      lastScreenshotOk_ = WritePNG(screenshotPath_, w, h, std::move(rgba));
    } else {
      Log::Warning("screenshot: the " + std::string(host_.backend->Name()) + " renderer has no picture; \"" +
                   screenshotPath_ + "\" not written");
      lastScreenshotOk_ = false;
    }
    // Cleared on success and failure alike, so one request makes one attempt.
    screenshotPath_.clear();
  }
  if (host_.window) host_.window->Swap();
}

}  // namespace eng
