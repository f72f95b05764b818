// SkyFollowsLight: the sky follows the day/night light. A gradient from the horizon up to the
// zenith blends from day colours to night colours with the scene's ambient intensity (which the
// day/night cycle drives), warms at the horizon while the sun is low, and carries a sun disc
// along the sun light's direction, a moon on the far side of the sky and stars that come out at
// night. Fog takes the horizon's colour, so far terrain fades into the sky behind it. Nothing
// here lights the scene: the sun light and the ambient intensity stay the day/night cycle's.
//
// Usage (scene): anywhere in a scene whose ambient intensity changes, with the sun set in the
// render settings. The day colours are taken from the scene's lighting at start.
#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

class SkyFollowsLight : public eng::Component {
 public:
  eng::Color nightSky{0.02f, 0.03f, 0.08f, 1.f};      // the zenith at midnight
  eng::Color nightHorizon{0.07f, 0.09f, 0.17f, 1.f};  // lighter, so the skyline shows at night
  eng::Color lowSun{0.98f, 0.6f, 0.35f, 1.f};          // the horizon's warmth at sunrise and sunset
  float dayIntensity = 1.f;     // ambient intensity that shows the day colours
  float nightIntensity = 0.05f; // and the one that shows the night colours
  // The moon runs opposite the sun, this many degrees behind it along the same path: at
  // midnight it stands high in the sky but not overhead, where a view of the horizon still
  // reaches it.
  float moonLagDegrees = 45.f;

  void Start() override;
  void LateUpdate() override;

 private:
  eng::Color daySky_, dayFog_;
};
