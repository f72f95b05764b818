// Focus search, outline, the shared action button and the three-step event sequence.
#include "player/props/focus_triggers.h"

#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/selectable.h"
#include "player/managers/game_manager.h"

using namespace eng;

void Pellmar_RaycastTriggerEvent::Start() {
  if (!outline) outline = gameObject()->GetComponent<Outline>();
  if (outline) outline->SetEnabled(false);
  // A button set in the scene is kept; the shared one is taken only when the field is empty.
  if (!actionbtn)
    if (GameManager* gm = GameManager::instance) actionbtn = gm->ActionButton.get();
  if (actionbtn) actionbtn->gameObject()->SetActive(false);
}

void Pellmar_RaycastTriggerEvent::OnDisable() {
  // The button is shared, so an object without focus must not call Unfocus: that would take the
  // button from the object that has it.
  if (focused_) Unfocus();
}

void Pellmar_RaycastTriggerEvent::Focus() {
  focused_ = true;
  if (outline) outline->SetEnabled(true);
  if (Interacted && actionbtn) {
    actionbtn->gameObject()->SetActive(true);
    // The button serves whichever object has focus. Without this, a press would also use objects
    // that were focused earlier.
    actionbtn->onClick.RemoveAllListeners();
    // The listener can outlive this object, so it holds a reference and does nothing once the
    // object is gone.
    Ref<Pellmar_RaycastTriggerEvent> self(this);
    actionbtn->onClick.AddListener([self] {
      if (auto* t = self.get()) t->InvokeFunction();
    });
  }
}

void Pellmar_RaycastTriggerEvent::Unfocus() {
  focused_ = false;
  if (outline) outline->SetEnabled(false);
  if (actionbtn) {
    actionbtn->gameObject()->SetActive(false);
    actionbtn->onClick.RemoveAllListeners();
  }
}

void Pellmar_RaycastTriggerEvent::InvokeFunction() { StartRoutine(InvokeFunctionCoroutine()); }

void Pellmar_RaycastTriggerEvent::Run(const EventList& list) {
  for (const auto& call : list)
    if (call) call();
}

Routine Pellmar_RaycastTriggerEvent::InvokeFunctionCoroutine() {
  Run(TriggerEvents);
  // The raycaster still holds this object: outline and button stay off until the player looks
  // away and back.
  Unfocus();
  // With both waits at 1, MidEvent runs 1 s after use and WaitEvent 2 s after. A paused game holds
  // both back.
  co_await WaitSeconds(mideventwait);
  Run(MidEvent);
  co_await WaitSeconds(lasteventwait);
  Run(WaitEvent);
}

void PlayerRaycaster::ClearFocus() {
  // The focused object may have been destroyed since the last frame, hence the null test before
  // Unfocus.
  if (Pellmar_RaycastTriggerEvent* c = current.get()) c->Unfocus();
  current = nullptr;
}

void PlayerRaycaster::HandleRaycast() {
  Camera* camera = cam.get();
  if (!camera) {
    ClearFocus();
    return;
  }
  const Transform& t = camera->transform();
  RaycastHit hit;
  Pellmar_RaycastTriggerEvent* found = nullptr;
  // Only the object the ray hits counts: one without the component, such as a wall in front,
  // leaves found null and clears the focus.
  if (Physics::Raycast(t.position(), t.forward(), interactDistance, hit, kAllLayers))
    if (GameObject* g = hit.gameObject()) found = g->CachedComponent<Pellmar_RaycastTriggerEvent>();
  if (!found) {
    ClearFocus();
    return;
  }
  // Focus runs only on a change of object, which is why the button does not come back after use
  // while the player keeps looking.
  if (found == current.get()) return;
  // The old object lets go before the new one takes over. In the other order its Unfocus would
  // hide the shared button and remove the listener just added.
  if (Pellmar_RaycastTriggerEvent* c = current.get()) c->Unfocus();
  current = found;
  found->Focus();
}

void PlayerRaycaster::Interact() {
  if (Pellmar_RaycastTriggerEvent* c = current.get()) c->InvokeFunction();
}
