// Demo_Controller: the portal demonstration's sequencer. It darkens the main light at start, then
// switches the six set pieces on and off on a fixed timetable (seconds of game time), turns the
// camera base about the world's up axis from 4 s on and raises the main light from 39 s on; Escape
// quits the application.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace eng {
class Camera;
class Light;
}  // namespace eng
class Runestone_Controller;
class Portal_Controller;
class PortalGate_Controller;
class PortalRound_Controller;
class Rift_Controller;
class Vortex_Controller;

class Demo_Controller : public eng::Component {
 public:
  eng::Ref<Runestone_Controller> runeStone;
  eng::Ref<PortalRound_Controller> portalRound;
  eng::Ref<Vortex_Controller> vortex;
  eng::Ref<PortalGate_Controller> portalGate;
  eng::Ref<Portal_Controller> portal;
  eng::Ref<Rift_Controller> rift;
  eng::Ref<eng::GameObject> cameraBase;
  eng::Ref<eng::Light> mainLight;
  std::vector<eng::Ref<eng::Camera>> cameras;
  int cameraCount = 0;  // recorded at start

  static constexpr float kCameraTurn = -8.f;   // degrees per second about the world's up axis
  static constexpr float kLightRise = 0.02f;   // main light intensity per second

  void Start() override;
  void Update() override;

  bool cameraTurning() const { return turning_; }
  bool lightRising() const { return rising_; }

 private:
  eng::Routine Timetable();
  bool turning_ = false, rising_ = false;
};
