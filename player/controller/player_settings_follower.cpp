// The settings are read from the store every frame: a handful of lookups, and no change is missed
// whichever panel made it.
#include "player/controller/player_settings_follower.h"

#include "meta/settings/player_settings.h"
#include "platform/render/camera.h"
#include "player/controller/sc_fps_controller.h"

void PlayerSettingsFollower::Follow() {
  const PlayerSettings s = PlayerSettings::Load();
  if (SC_FPSController* c = controller.get()) {
    c->invertLook = s.invertLook;
    c->autoJump = s.autoJump;
    c->lookXLimit = s.lookXLimit();
  }
  if (eng::Camera* cam = camera.get()) cam->fieldOfView = s.fieldOfView;
  if (settingsPanel && settingsPanel->activeSelf() && pausePanel && !pausePanel->activeSelf())
    settingsPanel->SetActive(false);
}
