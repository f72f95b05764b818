// The engine: owns every object, the frame clock, routines, delayed calls and the systems
// (input, physics, UI, audio, rendering) that plug into the frame loop.
//
// One frame (RunFrame):
//   clock advance -> Input::NewFrame -> systems' PreUpdate (input pump, UI events, physics step)
//   -> Start of components not yet started -> Update -> routines -> delayed calls and timed
//   destroys (game time) -> LateUpdate -> systems' PostUpdate (tweens, audio) -> end-of-frame
//   destruction -> pending scene switch -> systems' Render.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"

namespace eng {

// A service that plugs into the frame loop. Registered in order; hooks run in that order.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PreUpdate() {}
  virtual void PostUpdate() {}
  virtual void Render() {}
  // Before the objects of the outgoing scene are destroyed / after the new one is built.
  virtual void OnSceneUnloading(const std::string& scene) {}
  virtual void OnSceneLoaded(const std::string& scene) {}
  virtual void OnShutdown() {}
};

// Told of every component that becomes active and enabled (after its OnEnable) and of every one
// that stops being so (after its OnDisable): systems keep the components they drive this way
// instead of searching every object each frame. Main thread only.
class ComponentWatcher {
 public:
  virtual void ComponentEnabled(Component* c) = 0;
  virtual void ComponentDisabled(Component* c) = 0;

 protected:
  ~ComponentWatcher() = default;
};

// What holds the application paused: the window out of the player's sight (unfocused, minimised,
// sent to the background), or a full-screen ad in front, as another app's screen would be on a
// phone. The application is paused while any of them holds.
enum class PauseHold : uint8_t { Window = 1, FullScreenAd = 2 };

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine (the last one constructed and not yet destroyed), or null.
  static Engine* Current();

  // --- Frame loop ---
  // Advances the clock by realDelta seconds (clamped to Time::kMaxDeltaTime) and runs one frame.
  void RunFrame(float realDelta);
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Delivers the application moments to every component of every active object. While the
  // application is paused (in the background, or behind a full-screen ad) frames still run, so
  // the window's events are read and the ad can be closed, but neither game clock advances.
  void SendApplicationPause(bool paused);
  bool applicationPaused() const { return applicationPaused_; }
  // Takes or releases one hold on the pause; the components hear of it only when the
  // application as a whole pauses (the first hold) or resumes (the last one released).
  void HoldApplicationPause(PauseHold hold, bool held);
  bool pauseHeld(PauseHold hold) const { return (pauseHolds_ & uint8_t(hold)) != 0; }
  // Times the application paused this run.
  int applicationPauses() const { return applicationPauses_; }
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  // Destroys every object (OnDisable/OnDestroy) and shuts the systems down; idempotent.
  void Shutdown();

  // --- Clock (read through Time::) ---
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  // The run's own clock: real time since start, paused time included (the simulated clock when
  // frames advance by a fixed step). What plays against the person rather than the game runs on
  // it: scripted input and an ad in front of a paused game.
  double runTime() const { return runTime_; }
  float runDeltaTime() const { return runDeltaTime_; }
  int frameCount() const { return frameCount_; }
  // Frame a routine wait is stamped with: the current frame, or the last one between frames,
  // so a wait begun before a frame ends in that frame.
  int waitStamp() const { return inFrame_ ? frameCount_ : frameCount_ - 1; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s);
  // Whether frames follow the wall clock (a windowed game). Off (the default) for headless runs,
  // offscreen runs and tests, whose frames advance by a fixed step: systems that budget work by
  // measured CPU time then budget by nominal costs instead, so such runs stay reproducible.
  bool realTimeClock() const { return realTimeClock_; }
  void SetRealTimeClock(bool on) { realTimeClock_ = on; }
  // A wall clock set for this run (UTC seconds since 1970 at the moment of setting, and the
  // real time it was set at); unset, the machine's clock is read (see wall_clock.h).
  void SetWallClock(double utcSeconds) {
    wallClockBase_ = utcSeconds;
    wallClockSetAt_ = unscaledTime_;
    wallClockSet_ = true;
  }
  bool wallClockSet() const { return wallClockSet_; }
  double wallClockNow() const { return wallClockBase_ + (unscaledTime_ - wallClockSetAt_); }

  // --- Systems ---
  template <class T>
  T* AddSystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    systems_.push_back(std::move(s));
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // --- Per-run state ---
  // What belongs to one run rather than to the process (the camera registry, the render
  // settings, the report's sections, the particle seeds, the outside services): one T per
  // engine, default-made on first use, destroyed with the engine after its objects and systems.
  template <class T>
  T& RunState() {
    std::unique_ptr<RunStateBase>& slot = runState_[&kTypeKey<T>];
    if (!slot) slot = std::make_unique<RunStateOf<T>>();
    return static_cast<RunStateOf<T>*>(slot.get())->value;
  }
  // The running engine's T, or null when no engine runs.
  template <class T>
  static T* CurrentRunState() {
    Engine* e = Current();
    return e ? &e->RunState<T>() : nullptr;
  }
  // The running engine's T, or, when no engine runs (a command-line tool, the moments before the
  // app makes its engine), one T kept by the process for such code.
  template <class T>
  static T& CurrentRunStateOrDetached() {
    if (T* t = CurrentRunState<T>()) return *t;
    return Detached<T>();
  }
  // The process's own T, used while no engine runs.
  template <class T>
  static T& Detached() {
    static T detached{};
    return detached;
  }
  // The engine that was running when this one was made (a run inside a run), or null.
  Engine* outer() const { return previous_; }

  // --- Component watchers ---
  // A watcher added while components are already enabled is told of each of them at once, in
  // creation order. Remove it before it goes (systems do so when they are destroyed).
  void AddComponentWatcher(ComponentWatcher* w);
  void RemoveComponentWatcher(ComponentWatcher* w);
  // Orders components as a walk of the objects in creation order, each object's components in
  // the order they were added, would meet them.
  static bool CreationOrder(const Component* a, const Component* b);

  // --- Objects ---
  GameObject* CreateObject(std::string name, Transform* parent);
  GameObject* InstantiateTemplate(const Template& t, Vec3 pos, Quat rot, Transform* parent, bool placeInWorld);
  void DestroyObject(GameObject* obj, float delaySeconds);
  void DestroyComponent(Component* c);
  void MarkPersistent(GameObject* obj);
  // Every object in creation order. Destroyed objects leave a null entry until the list is
  // next compacted (when such entries pass a quarter of it), so skip nulls when walking it.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  size_t objectCount() const { return objects_.size() - objectHoles_; }
  size_t componentCount() const { return components_.size(); }

  // While a build is open, new components wait for Awake/OnEnable until the outermost build
  // closes, so builders can set fields after AddComponent. Scenes and templates open one.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // Scene bookkeeping (driven by SceneManager).
  int activeSceneHandle() const { return activeScene_; }
  void SetActiveSceneHandle(int h) { activeScene_ = h; }
  // Destroys at once every object of the given scene handle (OnDisable/OnDestroy run).
  void DestroySceneObjects(int handle);
  std::vector<std::unique_ptr<EngineSystem>>& systems() { return systems_; }
  // A callback run at the end of the frame, after destruction (scene switches use it).
  void AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

  // --- Used by GameObject/Component/routines ---
  void OnComponentAttached(Component* c);
  void OnActivationChanged(GameObject* root);
  void SetComponentEnabled(Component* c, bool on);
  RoutineHandle StartRoutine(Component* owner, Routine r);
  void StopRoutine(RoutineHandle h);
  void StopRoutinesOf(const Component* owner);
  bool IsRoutineRunning(RoutineHandle h) const;
  void Invoke(Component* owner, const std::string& name, float delay, std::function<void()> fn);
  void CancelInvoke(const Component* owner, const std::string* name);
  bool IsInvoking(const Component* owner, const std::string& name) const;

 private:
  struct RunStateBase {
    virtual ~RunStateBase() = default;
  };
  template <class T>
  struct RunStateOf final : RunStateBase {
    T value{};
  };
  struct RoutineState;
  struct DelayedCall {
    Component* owner;
    std::weak_ptr<Liveness> life;
    std::string name;
    double due;
    std::function<void()> fn;
    uint64_t seq;
  };
  // Components in creation order, each knowing its index (the Component member `slot`):
  // removing one leaves a null in place, whatever the list's length; the nulls are squeezed
  // out (order kept, indexes renumbered) once they pass a quarter of the list, when no walk of
  // the list is under way.
  struct ComponentList {
    std::vector<Component*> items;
    size_t holes = 0;
    size_t Component::*slot;
    explicit ComponentList(size_t Component::*s) : slot(s) {}
    size_t size() const { return items.size() - holes; }
    void Add(Component* c);
    void Remove(Component* c);
    void CompactIfSparse();
  };
  struct TimedDestroy {
    GameObject* obj = nullptr;
    Component* comp = nullptr;
    std::weak_ptr<Liveness> life;
    double due;
  };

  void Wake(Component* c);
  void NotifyEnable(Component* c);
  void NotifyDisable(Component* c);
  void UpdateActivation(GameObject* g, bool parentActive);
  void RunStarts();
  void RunRoutines();
  void RunDelayed();
  void FlushDestroyed();
  void CompactLists();
  void DestroyNow(GameObject* g);
  void DestroyComponentNow(Component* c);
  void Step(RoutineState& s);
  uint64_t StartInternal(Component* owner, Routine::Handle h);

  // First, so it outlives everything else: objects and systems use it while they go.
  std::unordered_map<const void*, std::unique_ptr<RunStateBase>> runState_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t objectHoles_ = 0;  // null entries of objects_ (destroyed, not yet compacted)
  ComponentList components_{&Component::slot_};  // live components in creation order
  // Those of them that may have an Update / LateUpdate (not yet seen running the base form).
  ComponentList updaters_{&Component::updateSlot_}, lateUpdaters_{&Component::lateUpdateSlot_};
  // Walks of the lists above under way (the frame loop, the application moments): the lists
  // are compacted only when none is, so indexes stay good while a walk's callbacks run.
  int walking_ = 0;
  // Objects and components marked for destruction at the end of the frame, in marking order.
  std::vector<GameObject*> doomedObjects_;
  std::vector<Component*> doomedComponents_;
  // Destroyed during a walk, freed when it ends.
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<Component*> pendingWake_;     // added while building
  std::vector<Component*> pendingStart_;    // awoken, not yet started
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::unordered_map<uint64_t, RoutineState*> routineById_;
  std::vector<DelayedCall> delayed_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<std::function<void()>> endOfFrame_;
  std::vector<ComponentWatcher*> watchers_;
  uint64_t nextObjectSerial_ = 1;
  uint64_t nextRoutineId_ = 1;
  uint64_t nextDelayedSeq_ = 1;
  int buildDepth_ = 0;
  int activeScene_ = 1;

  float deltaTime_ = 0, unscaledDeltaTime_ = 0, runDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0, runTime_ = 0;
  int frameCount_ = 0;
  float timeScale_ = 1;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  bool realTimeClock_ = false;
  bool applicationPaused_ = false;
  uint8_t pauseHolds_ = 0;  // PauseHold bits
  int applicationPauses_ = 0;
  bool wallClockSet_ = false;
  double wallClockBase_ = 0, wallClockSetAt_ = 0;
  bool shutDown_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace eng
