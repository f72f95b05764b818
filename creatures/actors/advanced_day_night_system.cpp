// AdvancedDayNightSystem: the day loop and the lights it drives.
#include "creatures/actors/advanced_day_night_system.h"

#include <cmath>

#include "platform/core/random.h"
#include "platform/core/report.h"
#include "platform/core/time.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

using namespace eng;

void AdvancedDayNightSystem::Start() {
  timeOfDay = Random::Range(0.f, 1.f);
  // Drawn all the same, so a kept world's run makes the same draws after it as a new one.
  if (startTimeOfDay >= 0.f && startTimeOfDay < 1.f) timeOfDay = startTimeOfDay;
  StartRoutine(DayLoop());
  Ref<AdvancedDayNightSystem> self(this);
  reportSection_ = Report::AddSection("day_night", [self]() -> Json {
    AdvancedDayNightSystem* d = self.get();
    if (!d) return nullptr;
    return Json{{"time_of_day", d->timeOfDay}, {"sun_intensity", d->Intensity()}, {"lamp_on", d->lampOn()}};
  });
}

void AdvancedDayNightSystem::OnDestroy() {
  if (reportSection_ >= 0) Report::RemoveSection(reportSection_);
  reportSection_ = -1;
}

Routine AdvancedDayNightSystem::DayLoop() {
  for (;;) {
    // Scaled frame time: the day stands still while the game is paused.
    timeOfDay = timeOfDay + Time::deltaTime() / dayDuration;
    timeOfDay -= std::floor(timeOfDay);  // the fractional remainder: never 1
    UpdateSunAndLight();
    co_await NextFrame();
  }
}

float AdvancedDayNightSystem::Intensity() const {
  const float pi = 3.14159265358979f;
  return minIntensity + (maxIntensity - minIntensity) * Clamp01(std::sin(timeOfDay * pi));
}

bool AdvancedDayNightSystem::lampOn() const { return playerPointLight && playerPointLight->enabled(); }

void AdvancedDayNightSystem::UpdateSunAndLight() {
  const float intensity = Intensity();
  if (Light* s = sun.get()) {
    s->transform().SetRotation(Euler(timeOfDay * 360.f - 90.f, kSunYaw, 0.f));
    s->intensity = intensity;
  }
  RenderSettings::Get().ambientIntensity = intensity;
  if (Light* lamp = playerPointLight.get()) lamp->SetEnabled(intensity <= nightThreshold);
}
