// Focus and interaction: PlayerRaycaster (on the player) finds the interactive object in front of
// the camera; Pellmar_RaycastTriggerEvent (on each interactive object) outlines itself while
// focused, offers the scene's shared action button, and when used runs three event lists, at once,
// `mideventwait` seconds later and a further `lasteventwait` seconds later (game time).
//
// Usage (scene): PlayerRaycaster on the player with `cam` set; bind Interact to a control if
// wanted. On each interactive object: a collider (the ray must hit that object itself), an
// eng::Outline (disabled at start) and a Pellmar_RaycastTriggerEvent whose lists hold the calls.
// The shared button is GameManager.instance->ActionButton; without one the object still outlines
// itself and can still be used through PlayerRaycaster::Interact.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace eng {
class Button;
class Camera;
class Outline;
}  // namespace eng

// A scene-configured list of calls, run in list order.
using EventList = std::vector<std::function<void()>>;

class Pellmar_RaycastTriggerEvent : public eng::Component {
 public:
  EventList TriggerEvents;   // run at once when used
  EventList MidEvent;        // run mideventwait seconds later
  EventList WaitEvent;       // run a further lasteventwait seconds later
  float mideventwait = 1.f;  // seconds of game time
  float lasteventwait = 1.f;
  bool Interacted = true;    // whether focusing offers the action button
  eng::Ref<eng::Outline> outline;   // found at start
  eng::Ref<eng::Button> actionbtn;  // taken at start from GameManager

  void Start() override;
  // A focused object that goes away takes its outline and the shared button with it.
  void OnDisable() override;
  void Focus();
  void Unfocus();
  // Starts the event sequence.
  void InvokeFunction();
  eng::Routine InvokeFunctionCoroutine();

  bool focused() const { return focused_; }

 private:
  static void Run(const EventList& list);
  bool focused_ = false;
};

class PlayerRaycaster : public eng::Component {
 public:
  float interactDistance = 3.f;
  eng::Ref<eng::Camera> cam;
  eng::Ref<Pellmar_RaycastTriggerEvent> current;  // the focused object, none at first

  void Update() override { HandleRaycast(); }
  void HandleRaycast();
  // Uses the focused object (bound to a control).
  void Interact();

 private:
  void ClearFocus();
};
