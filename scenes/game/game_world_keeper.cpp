// The game scene's WorldKeeper and its hooks into the player, the day and the HUD.
#include "scenes/game/game_world_keeper.h"

#include "creatures/actors/advanced_day_night_system.h"
#include "platform/render/camera.h"
#include "platform/storage/data_dir.h"
#include "player/controller/sc_fps_controller.h"
#include "player/managers/ui_manager.h"
#include "world/voxels/place_on_ground.h"
#include "world/store/world_keeper.h"
#include "world/voxels/world.h"

namespace scenes {

using namespace eng;

// Attaches a WorldKeeper to the world's object and gives it callbacks through which it reads and
// sets the player's pose and the time of day, looks up block materials and shows messages. The
// callbacks keep Ref handles and test them on use, so a player, controller or sky that has gone is
// skipped. Load comes last, so the callbacks are in place before the kept world is read. With a
// null world nothing is set up.
void KeepGameWorld(World* world, GameObject* player, SC_FPSController* look, AdvancedDayNightSystem* day,
                   const std::vector<MaterialPtr>& pickable) {
  if (!world) return;
  auto* keeper = world->gameObject()->AddComponent<WorldKeeper>();
  keeper->world = world;
  Ref<GameObject> body(player);
  Ref<SC_FPSController> fps(look);
  Ref<AdvancedDayNightSystem> sky(day);
  keeper->readPose = [body, fps](WorldKeeper::Pose& p) {
    if (!body) return false;
    p.position = body->transform().position();
    p.yaw = body->transform().eulerAngles().y;
    p.pitch = fps ? fps->rotationX : 0.f;
    return true;
  };
  keeper->applyPose = [body, fps](const WorldKeeper::Pose& p) {
    if (!body) return;
    body->transform().SetPosition(p.position);
    body->transform().SetEulerAngles({0.f, p.yaw, 0.f});
    if (fps) {
      // The pitch goes to both the controller's own angle and the camera, so the two agree from
      // the start.
      fps->rotationX = p.pitch;
      if (fps->playerCamera) fps->playerCamera->transform().SetLocalRotation(AngleAxis(p.pitch, kRight));
    }
    // Where the player stood is where they stand again (not on the top of that column), once
    // the ground there stands.
    if (auto* ground = body->GetComponent<PlaceOnGround>()) ground->StandAt(p.position);
  };
  // A negative time stands for no reading: the day system is absent or has not started yet.
  keeper->readTimeOfDay = [sky]() { return sky && sky->started() ? sky->timeOfDay : -1.f; };
  keeper->applyTimeOfDay = [sky](float t) {
    if (sky) sky->startTimeOfDay = t;
  };
  // The list is copied into the callback. The first material with the name wins, and an unknown
  // name gives null.
  keeper->findMaterial = [pickable](const std::string& name) -> MaterialPtr {
    for (const MaterialPtr& m : pickable)
      if (m && m->name == name) return m;
    return nullptr;
  };
  keeper->notify = [](const std::string& line) {
    if (UIManager::Instance) UIManager::Instance->ShowNotification(line);
  };
  keeper->Load(DataDir() + "/world.db");
}

}  // namespace scenes
