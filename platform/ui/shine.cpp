// Shine band geometry.
#include "platform/ui/shine.h"

#include <cmath>

#include "platform/core/time.h"

namespace eng {

void Shine::Play() { start_ = Time::unscaledTime(); }

bool Shine::playing() const {
  if (!isActiveAndEnabled()) return false;
  return loop || Time::unscaledTime() - start_ < duration;
}

void Shine::PopulateOverlay(UIDrawContext& ctx) {
  if (duration <= 0.f || brightness <= 0.f) return;
  const double elapsed = ctx.realTime - start_;
  if (elapsed < 0) return;
  double phase = elapsed;
  if (loop) phase = std::fmod(elapsed, double(duration) + std::max(interval, 0.f));
  if (phase >= duration) return;
  const float t = float(phase / duration);
  const UIRect r = ctx.Px();
  const float band = std::max(r.w * width, 4.f);
  const float slant = r.h * 0.5f;  // the band leans right by this much from bottom to top
  const float cx = r.x - band - slant + (r.w + 2.f * band + slant) * t;
  ctx.builder->PushClip(r);
  // A soft band: a faint wide layer under a brighter narrow core.
  const struct { float w, a; } layers[] = {{1.f, 0.35f}, {0.45f, 0.65f}};
  for (const auto& l : layers) {
    const float hw = band * l.w * 0.5f;
    std::vector<Vec2> pts{{cx - hw + slant, r.y}, {cx + hw + slant, r.y}, {cx + hw, r.y + r.h}, {cx - hw, r.y + r.h}};
    ctx.builder->AddPolygon(pts, r, ToColor32({1, 1, 1, Clamp01(brightness * l.a * ctx.alpha)}), nullptr, {});
  }
  ctx.builder->PopClip();
}

}  // namespace eng
