// Demo_Controller: the timetable and the camera and light moves.
#include "creatures/portals/demo_controller.h"

#include "creatures/portals/portal_controllers.h"
#include "creatures/portals/runestone_controller.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/render/light.h"
#include "platform/services/services.h"

using namespace eng;

void Demo_Controller::Start() {
  cameraCount = int(cameras.size());
  if (mainLight) mainLight->intensity = 0.f;
  StartRoutine(Timetable());
}

void Demo_Controller::Update() {
  if (Input::GetKeyDown(Key::Escape)) Services::Device().Quit();
  const float dt = Time::deltaTime();
  // At -8 degrees per second a full circle takes 45 s; nothing in the timetable clears the flag,
  // so the turn goes on after the last entry.
  if (turning_ && cameraBase) cameraBase->transform().Rotate(kUp, kCameraTurn * dt, Space::World);
  // At 0.02 per second from 39 s on, the light reaches 1 at about 89 s, shortly before the first
  // switch-off at 92 s.
  if (rising_ && mainLight) mainLight->intensity = MoveTowards(mainLight->intensity, 1.f, kLightRise * dt);
}

Routine Demo_Controller::Timetable() {
  float now = 0.f;
  // Waits until `at` seconds of game time after start.
  auto until = [&now](float at) {
    // Entries are absolute times and the wait is the difference from the one before: 1, 4 and 6
    // give waits of 1, 3 and 2 s. They must stay in ascending order, or a wait turns negative.
    const float wait = at - now;
    now = at;
    return WaitSeconds(wait);
  };
  co_await until(1.f);
  if (runeStone) runeStone->ToggleRuneStone(true);
  co_await until(4.f);
  turning_ = true;
  co_await until(6.f);
  if (portalRound) portalRound->F_TogglePortalRound(true);
  co_await until(10.f);
  if (vortex) vortex->F_ToggleVortex(true);
  co_await until(20.f);
  if (portalGate) portalGate->F_TogglePortalGate(true);
  co_await until(27.f);
  if (portal) portal->TogglePortal(true);
  co_await until(36.f);
  if (rift) rift->F_ToggleRift(true);
  co_await until(39.f);
  rising_ = true;
  co_await until(92.f);
  // The set pieces go off in the order they came on.
  if (runeStone) runeStone->ToggleRuneStone(false);
  co_await until(94.f);
  if (portalRound) portalRound->F_TogglePortalRound(false);
  co_await until(99.f);
  if (vortex) vortex->F_ToggleVortex(false);
  co_await until(108.f);
  if (portalGate) portalGate->F_TogglePortalGate(false);
  co_await until(115.f);
  if (portal) portal->TogglePortal(false);
  co_await until(125.f);
  if (rift) rift->F_ToggleRift(false);
}
