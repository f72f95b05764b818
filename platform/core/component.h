// Component: the unit of game logic. The engine calls its moments in a fixed order:
//   Awake (created; deferred while a scene or template is still being built) -> OnEnable ->
//   Start (before its first Update) -> every frame Update, then routines, then LateUpdate ->
//   OnDisable -> OnDestroy.
// Physics delivers contact/trigger moments after its step; the app delivers pause and quit.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Shared liveness flag: weak references (Ref<T>) read null once the owner is gone.
struct Liveness {
  bool alive = true;
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  // Calls OnEnable/OnDisable when this changes whether the component is active and enabled.
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  bool awoken() const { return awoken_; }

  // Routines owned by this component (see routine.h).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Named delayed calls in game time. Several calls of one name may be pending at once.
  void Invoke(const std::string& name, float delaySeconds, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

  // --- Moments (override what you need) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base forms mark the component as having no such moment, so the engine's frame loop
  // stops visiting it (a world of chunks that never update costs the loop nothing).
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}

  const std::shared_ptr<Liveness>& liveness() const { return life_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable delivered and no OnDisable since
  bool destroyPending_ = false;
  bool destroyed_ = false;
  bool noUpdate_ = false, noLateUpdate_ = false;  // the base Update / LateUpdate ran
  // Indexes in the engine's registration lists: every component, those with an Update, those
  // with a LateUpdate (kNoSlot once out of the list).
  static constexpr size_t kNoSlot = ~size_t(0);
  size_t slot_ = kNoSlot, updateSlot_ = kNoSlot, lateUpdateSlot_ = kNoSlot;
};

}  // namespace eng
