// GADCustomerRaycast: tap tracking on the first touch and the ray into the scene.
#include "ads/placements/gad_customer_raycast.h"

#include "ads/placements/gadsme_manager.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "player/props/custom_interaction.h"

void GADCustomerRaycast::Update() {
  if (eng::Input::touchCount() == 0) return;
  const eng::Touch t = eng::Input::GetTouch(0);
  // A finger the UI took (a HUD button over the board) is the UI's, not a tap on the world.
  if (eng::Input::IsPointerConsumed(t.fingerId)) {
    _touchBegan = false;
    return;
  }
  switch (t.phase) {
    case eng::TouchPhase::Began:
      _touchStartPos = t.position;
      _touchStartTime = eng::Time::time();
      _touchBegan = true;
      break;
    case eng::TouchPhase::Ended:
      // A finger down and up between two frames: it began where it was pressed, just now.
      if (!_touchBegan && t.pressedThisFrame) {
        _touchStartPos = t.position - t.deltaPosition;
        _touchStartTime = eng::Time::time();
        _touchBegan = true;
      }
      if (_touchBegan) EndTap(t.position);
      break;
    case eng::TouchPhase::Canceled: _touchBegan = false; break;
    default: break;
  }
}

void GADCustomerRaycast::EndTap(eng::Vec2 position) {
  _touchBegan = false;
  const bool shortTap = eng::Time::time() - _touchStartTime <= maxTapDuration;
  const bool still = glm::length(position - _touchStartPos) <= tapThreshold;
  if (!shortTap || !still) return;
  GadsmeManager* manager = GadsmeManager::Instance;
  eng::Camera* cam = manager ? manager->cameraForDebug.get() : nullptr;
  if (!cam) return;
  const eng::Ray ray = cam->ScreenPointToRay(position);
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(ray.origin, ray.direction, eng::Physics::kInfinity, hit)) return;
  eng::GameObject* obj = hit.gameObject();
  if (!obj) return;
  eng::Log::Info("Touched object: " + obj->name);
  if (auto* ci = obj->GetComponent<CustomInteraction>()) ci->TriggerInteraction();
}
