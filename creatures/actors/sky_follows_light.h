// SkyFollowsLight: the sky's clear colour and the fog blend from a day colour to a night colour
// with the scene's ambient intensity (which the day/night cycle drives), so that night looks like
// night and far terrain fades into a dark sky instead of a bright one.
//
// Usage (scene): anywhere in a scene whose ambient intensity changes. The day colours are taken
// from the scene's lighting at start.
#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

class SkyFollowsLight : public eng::Component {
 public:
  eng::Color nightSky{0.02f, 0.03f, 0.08f, 1.f};
  float dayIntensity = 1.f;     // ambient intensity that shows the day colours
  float nightIntensity = 0.05f; // and the one that shows the night colours

  void Start() override;
  void LateUpdate() override;

 private:
  eng::Color daySky_, dayFog_;
};
