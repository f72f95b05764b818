// SkyFollowsLight: the blend of sky and fog colours by ambient intensity.
#include "creatures/actors/sky_follows_light.h"

#include "platform/render/render_settings.h"

using namespace eng;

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
  auto mix = [k](Color night, Color dayColor) {
    return Color(night.r + (dayColor.r - night.r) * k, night.g + (dayColor.g - night.g) * k,
                 night.b + (dayColor.b - night.b) * k, 1.f);
  };
  rs.skyColor = mix(nightSky, daySky_);
  rs.fogColor = mix(nightSky, dayFog_);
}
