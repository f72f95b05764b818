// PlayerSettingsFollower: keeps the game's body and camera on the player's settings (look
// direction, pitch range, auto-jump, field of view) as they change, and closes the settings
// panel when the pause panel under it goes (Escape resumes with the settings still open).
//
// Usage (scene): once in the game scene, with `controller` and `camera` set; `settingsPanel` and
// `pausePanel` when the HUD has them.
#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

class SC_FPSController;
namespace eng {
class Camera;
}

class PlayerSettingsFollower : public eng::Component {
 public:
  eng::Ref<SC_FPSController> controller;
  eng::Ref<eng::Camera> camera;
  eng::Ref<eng::GameObject> settingsPanel, pausePanel;

  void Start() override { Follow(); }
  void Update() override { Follow(); }

 private:
  void Follow();
};
