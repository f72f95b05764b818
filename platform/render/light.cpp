// Point lights into the frame, and the scene-wide render settings.
#include "platform/render/light.h"

#include "platform/core/engine.h"
#include "platform/render/render_settings.h"

namespace eng {

void Light::Contribute(FrameBuildContext& ctx) {
  if (type != LightType::Point || intensity <= 0.f || range <= 0.f) return;
  const Vec3 p = transform().position();
  if (ctx.frustum.valid && !ctx.frustum.IntersectsSphere(p, range)) return;
  ctx.frame.pointLights.push_back({p, range, color, intensity});
}

namespace RenderSettings {
RenderSettingsData& Get() {
  if (auto* s = Engine::CurrentRunState<RenderSettingsData>()) return *s;
  // No engine runs, so nothing draws: reads see the defaults and writes go nowhere.
  static RenderSettingsData detached;
  detached = RenderSettingsData{};
  return detached;
}
void Reset() { Get() = RenderSettingsData{}; }
}  // namespace RenderSettings

}  // namespace eng
