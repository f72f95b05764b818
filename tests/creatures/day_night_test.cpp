// The day/night cycle: the sun's path and the half-sine intensity, the lamp's threshold, a full
// day in 120 s of game time that stands still while paused, and the sky following the light.
#include <gtest/gtest.h>

#include <cmath>

#include "creature_fixture.h"
#include "creatures/actors/advanced_day_night_system.h"
#include "creatures/actors/sky_follows_light.h"
#include "platform/core/random.h"
#include "platform/core/report.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

namespace creature_test {
namespace {

// Each test gets a sun, a lamp and a day/night system wired to both. RenderSettings and the time
// scale are reached through static calls rather than through the engine member, so they are reset
// before and after each test; otherwise a stopped clock or a changed sky could carry over into the
// next one.
class DayNightTest : public CreatureTest {
 protected:
  AdvancedDayNightSystem* day = nullptr;
  Light* sun = nullptr;
  Light* lamp = nullptr;

  void SetUp() override {
    CreatureTest::SetUp();
    RenderSettings::Reset();
    Time::SetTimeScale(1.f);
    Build([&] {
      sun = CreateGameObject("Sun")->AddComponent<Light>(LightType::Directional);
      lamp = CreateGameObject("Lamp")->AddComponent<Light>(LightType::Point);
      day = CreateGameObject("DayNight")->AddComponent<AdvancedDayNightSystem>();
      day->sun = sun;
      day->playerPointLight = lamp;
    });
    // One frame lets the system start and draw its random time of day, so that draw cannot
    // overwrite a time a test sets later.
    Frames(1);
  }
  void TearDown() override {
    Time::SetTimeScale(1.f);
    RenderSettings::Reset();
    CreatureTest::TearDown();
  }
  // Applies a time at once without running a frame, so the clock cannot advance between setting
  // the time and checking the light.
  void At(float t) {
    day->timeOfDay = t;
    day->UpdateSunAndLight();
  }
};

TEST_F(DayNightTest, LightFollowsAHalfSineAndTheLampOnlyTheDarkestNight) {
  struct Case {
    float time, intensity;
    bool lamp;
  };
  // The expected curve is 0.05 + 0.95 sin(pi t): 0.05 at midnight, 1 at noon, and 0.05 + 0.95 x
  // 0.707 = 0.72 at a quarter or three quarters of the day.
  const float sunrise = 0.05f + 0.95f * std::sin(0.25f * 3.14159265f);
  // Solving the curve for 0.2 gives t = 0.0505. The cases 0.001 to either side differ by only
  // about 0.006 in intensity, within the tolerance, so the lamp flag is what tells them apart.
  const float edge = std::asin(0.15f / 0.95f) / 3.14159265f;  // where the intensity is 0.2
  for (Case c : {Case{0.5f, 1.f, false}, Case{0.f, 0.05f, true}, Case{0.25f, sunrise, false},
                 Case{0.75f, sunrise, false}, Case{edge - 0.001f, 0.2f, true}, Case{edge + 0.001f, 0.2f, false},
                 Case{0.99f, 0.08f, true}}) {
    SCOPED_TRACE(c.time);
    At(c.time);
    EXPECT_NEAR(sun->intensity, c.intensity, 0.01f);
    EXPECT_FLOAT_EQ(RenderSettings::Get().ambientIntensity, sun->intensity);
    EXPECT_EQ(lamp->enabled(), c.lamp);
  }
  At(0.5f);  // noon: the sun points straight down
  EXPECT_NEAR(glm::dot(sun->transform().forward(), -kUp), 1.f, 1e-4f);
  At(0.f);  // midnight: straight up, from below the ground
  EXPECT_NEAR(glm::dot(sun->transform().forward(), kUp), 1.f, 1e-4f);
  At(0.25f);  // sunrise: level
  EXPECT_NEAR(sun->transform().forward().y, 0.f, 1e-4f);
}

TEST_F(DayNightTest, ADayTakes120SecondsOfGameTimeAndStandsStillWhilePaused) {
  const float start = 0.3f;
  day->timeOfDay = start;
  // 30 of the 120 seconds are a quarter of a day, so the clock goes from 0.3 to 0.55.
  RunFor(30.f);
  EXPECT_NEAR(day->timeOfDay, start + 0.25f, 1e-3f);
  Time::SetTimeScale(0.f);
  RunFor(10.f);
  EXPECT_NEAR(day->timeOfDay, start + 0.25f, 1e-3f);
  Time::SetTimeScale(1.f);
  float highest = 0.f;
  // The other 90 seconds add 0.75: 0.55 + 0.75 = 1.30, which wraps to 0.30. Checking after each
  // frame catches a clock that touches 1 before wrapping, which the final value alone would hide.
  for (int i = 0; i < int(90.f / kDt + 0.5f); ++i) {
    Frames(1);
    highest = std::max(highest, day->timeOfDay);
    ASSERT_LT(day->timeOfDay, 1.f);
    ASSERT_GE(day->timeOfDay, 0.f);
  }
  EXPECT_NEAR(day->timeOfDay, start, 2e-3f);  // round the clock, wrapped at midnight
  // A frame adds only about 0.00014 of a day, so a clock that runs right up to midnight must be
  // seen above 0.99; one that wrapped early would not be.
  EXPECT_GT(highest, 0.99f);
}

TEST_F(DayNightTest, EachStartDrawsATimeOfDayAndTheReportCarriesIt) {
  Random::Seed(11);
  AdvancedDayNightSystem* other = nullptr;
  Build([&] { other = CreateGameObject("Other")->AddComponent<AdvancedDayNightSystem>(); });
  Frames(1);
  EXPECT_NE(other->timeOfDay, day->timeOfDay);
  Json r = Report::Collect()["day_night"];
  ASSERT_TRUE(r.is_object());
  EXPECT_TRUE(r.contains("time_of_day") && r.contains("sun_intensity") && r.contains("lamp_on"));
}

TEST_F(DayNightTest, TheSkyFollowsTheLightWithTheSunAMoonStarsAndFogOfTheHorizon) {
  // These colours go in before the sky object exists. Once it runs, fogColor holds the sky's
  // current horizon, so the 0.6 expected at noon has to come from the value set here.
  RenderSettings::Get().skyColor = Color(0.5f, 0.7f, 0.9f);
  RenderSettings::Get().fogColor = Color(0.6f, 0.7f, 0.8f);
  RenderSettings::Get().sun = sun;
  SkyFollowsLight* sky = nullptr;
  Build([&] { sky = CreateGameObject("Sky")->AddComponent<SkyFollowsLight>(); });
  Frames(1);
  day->StopAllRoutines();  // the test sets the time itself
  const SkyData& k = RenderSettings::Get().sky;
  At(0.5f);
  // At() updates only the sun and the light; the sky picks the change up when a frame runs.
  Frames(1);
  EXPECT_TRUE(k.enabled);
  EXPECT_NEAR(k.horizon.r, 0.6f, 1e-4f) << "noon's horizon is the scene's own fog colour";
  EXPECT_NEAR(RenderSettings::Get().fogColor.r, k.horizon.r, 1e-6f) << "fog takes the sky's horizon";
  EXPECT_LT(k.zenith.r, k.horizon.r) << "deeper overhead";
  EXPECT_NEAR(k.sunDirection.y, 1.f, 1e-3f) << "the sun disc overhead at noon";
  EXPECT_LT(k.moonDirection.y, -0.5f) << "the moon below the ground";
  EXPECT_EQ(k.stars, 0.f);
  At(0.f);
  Frames(1);
  EXPECT_NEAR(k.zenith.b, sky->nightSky.b, 1e-4f);
  EXPECT_NEAR(RenderSettings::Get().fogColor.b, sky->nightHorizon.b, 1e-4f);
  EXPECT_GT(k.horizon.b, k.zenith.b) << "the skyline stands out against a lighter horizon";
  EXPECT_NEAR(k.sunDirection.y, -1.f, 1e-3f);
  // The arcsine of a unit direction's height is its elevation, so the moon stands moonLagDegrees
  // short of the zenith at midnight.
  EXPECT_NEAR(std::asin(k.moonDirection.y) * kRad2Deg, 90.f - sky->moonLagDegrees, 0.1f) << "high, not overhead";
  EXPECT_EQ(k.stars, 1.f);
  At(0.75f);
  Frames(1);
  EXPECT_GT(k.horizon.r - k.horizon.b, 0.1f) << "a warm horizon at sunset";
  EXPECT_NEAR(k.sunDirection.y, 0.f, 1e-3f);
}

}  // namespace
}  // namespace creature_test
