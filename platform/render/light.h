// Light component: the directional sun (its object's forward is the direction light travels)
// or a point light with a range. Disabled lights give no light.
#pragma once
#include "platform/core/object.h"
#include "platform/render/render_contributor.h"

namespace eng {

enum class LightType { Directional, Point };

class Light : public Component, public RenderContributor {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.f;
  float range = 10.f;  // point lights: world units

  Light() = default;
  explicit Light(LightType t) : type(t) {}

  // The sun is chosen by RenderSystem (RenderSettings' sun, else the first directional light);
  // point lights add themselves here.
  void Contribute(FrameBuildContext& ctx) override;
};

}  // namespace eng
