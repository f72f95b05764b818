// SkyFollowsLight: the sky's colours and bodies from the ambient intensity and the sun light.
#include "creatures/actors/sky_follows_light.h"

#include <cmath>

#include "platform/render/light.h"
#include "platform/render/render_settings.h"

using namespace eng;

namespace {
Color Mix(Color a, Color b, float k) {
  return Color(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, 1.f);
}
Color Scale(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, 1.f); }
}  // namespace

void SkyFollowsLight::Start() {
  const RenderSettingsData& rs = RenderSettings::Get();
  daySky_ = rs.skyColor;
  dayFog_ = rs.fogColor;
}

void SkyFollowsLight::LateUpdate() {
  RenderSettingsData& rs = RenderSettings::Get();
  const float day = InverseLerp(nightIntensity, dayIntensity, rs.ambientIntensity);
  // Smoothed at both ends, so noon and midnight hold their colours a while.
  const float k = day * day * (3.f - 2.f * day);
  // The day's zenith a little deeper than its horizon, which is the scene's own sky colour.
  const Color dayZenith(daySky_.r * 0.88f, daySky_.g * 0.93f, daySky_.b * 0.99f, 1.f);
  Color horizon = Mix(nightHorizon, dayFog_, k);
  const Color zenith = Mix(nightSky, dayZenith, k);

  SkyData& sky = rs.sky;
  sky.enabled = true;
  const Light* sun = rs.sun.get();
  if (sun) {
    // The light travels along its forward axis: the sun is the other way. Its path turns about
    // the light's own right axis (the day/night cycle turns it about x only).
    const Vec3 toSun = -glm::normalize(sun->transform().forward());
    const Vec3 axis = sun->transform().right();
    sky.sunDirection = toSun;
    sky.moonDirection = AngleAxis(-moonLagDegrees, axis) * -toSun;
    // Low sun: a warm horizon, strongest as it crosses it, gone 20 degrees up or down.
    const float elevation = std::asin(Clamp(toSun.y, -1.f, 1.f)) * kRad2Deg;
    const float warm = Clamp01(1.f - std::fabs(elevation) / 20.f);
    horizon = Mix(horizon, lowSun, 0.45f * warm * warm);
    sky.sunColor = Scale(Color(1.f, 0.93f, 0.78f, 1.f), 0.6f + 0.6f * Clamp01((elevation + 5.f) / 15.f));
    sky.moonColor = Scale(Color(0.86f, 0.89f, 0.96f, 1.f), 0.35f + 0.6f * (1.f - k));
  }
  sky.zenith = zenith;
  sky.horizon = horizon;
  sky.stars = Clamp01((0.3f - day) / 0.25f);
  rs.skyColor = horizon;
  rs.fogColor = horizon;
}
