// AdvancedDayNightSystem: turns the sun through a whole day every `dayDuration` seconds of game
// time (it stands still while the game is paused), dims the sun and the scene's ambient light
// towards midnight along a half sine, and switches the player's lamp on in the darkest part of
// the night. Each scene start draws a new time of day.
//
// Usage (scene): set `sun` (a directional light) and `playerPointLight` (a point light carried by
// the player). timeOfDay: 0 midnight, 0.25 sunrise, 0.5 noon, 0.75 sunset.
#pragma once
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace eng {
class Light;
}

class AdvancedDayNightSystem : public eng::Component {
 public:
  eng::Ref<eng::Light> sun;
  float dayDuration = 120.f;     // seconds of game time per day
  float maxIntensity = 1.f;      // sun and ambient at noon
  float minIntensity = 0.05f;    // sun and ambient at midnight
  eng::Ref<eng::Light> playerPointLight;
  float nightThreshold = 0.2f;   // the lamp is on at or below this intensity
  float timeOfDay = 0.f;         // 0 <= timeOfDay < 1; drawn at start
  // A kept world's time of day (0..1) to start from instead of the draw; -1: draw one.
  float startTimeOfDay = -1.f;

  static constexpr float kSunYaw = 170.f;  // compass direction of the sun's path, degrees

  void Start() override;
  void OnDestroy() override;

  // Sets the sun's rotation and intensity, the ambient intensity and the lamp from timeOfDay.
  void UpdateSunAndLight();
  // The intensity of sun and ambient light at timeOfDay.
  float Intensity() const;
  bool lampOn() const;

 private:
  eng::Routine DayLoop();
  int reportSection_ = -1;
};
