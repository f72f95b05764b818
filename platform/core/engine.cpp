// The frame loop, object lifetime, routine scheduler and delayed calls.
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace eng {
namespace {
// Runs the game: each frame it advances time, calls the components' moments, resumes routines,
// fires delayed calls and frees what was destroyed. Attaching puts a component in three indexed
// lists, and Wake queues it for RunStarts, after which RunFrame may update it. DestroyObject and
// DestroyComponent only mark and queue; FlushDestroyed later runs the callbacks, unlinks and
// leaves the memory to CompactLists. The walking_ counter guards this: while it is above zero, no
// component or object is freed and no list entry shifts. Engines also form a chain through
// previous_, headed by g_current.
Engine* g_current = nullptr;
}  // namespace

// The engine's record of one coroutine, kept until RunRoutines sweeps it out. With done set, the
// coroutine frame is destroyed and h is empty; stopped asks for an end, which has to wait while
// running says the body is executing.
struct Engine::RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::weak_ptr<Liveness> life;
  Routine::Handle h{};
  bool done = false;
  bool stopped = false;
  bool running = false;
};

Engine::Engine() {
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  Shutdown();
  // Engines usually end in the reverse order of their making; one that ends out of turn is taken
  // out of the chain, so no later engine's outer() names it.
  if (g_current == this) {
    g_current = previous_;
  } else {
    for (Engine* e = g_current; e; e = e->previous_)
      if (e->previous_ == this) {
        e->previous_ = previous_;
        break;
      }
  }
}

Engine* Engine::Current() { return g_current; }

void Engine::SetTimeScale(float s) {
  if (!(s >= 0.f) || std::isinf(s)) {
    Log::Error("Time scale must be a finite value >= 0; keeping " + std::to_string(timeScale_));
    return;
  }
  timeScale_ = s;
}

// ---------------- Frame loop ----------------

void Engine::RunFrame(float realDelta) {
  if (!(realDelta >= 0.f)) realDelta = 0.f;
  realDelta = std::min(realDelta, Time::kMaxDeltaTime);
  runDeltaTime_ = realDelta;
  // runTime_ grows before the pause check, so it keeps counting while the application is paused,
  // when time_ and unscaledTime_ stand still. With a scale of 0.5, a 0.02 s frame adds 0.02 to
  // unscaledTime_ and 0.01 to time_.
  runTime_ += realDelta;
  if (applicationPaused_) realDelta = 0.f;
  unscaledDeltaTime_ = realDelta;
  deltaTime_ = realDelta * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += realDelta;
  inFrame_ = true;

  Input::NewFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PreUpdate();

  RunStarts();
  // Components seen running the base Update (none of their own) leave the list for good.
  ++walking_;
  // n is fixed up front, so components attached during the walk are left for the next frame.
  // Removal only nulls an entry, so i stays valid when an Update destroys other components.
  for (size_t i = 0, n = updaters_.items.size(); i < n; ++i) {
    Component* c = updaters_.items[i];
    if (c && c->started_ && c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy()) {
      c->Update();
      // An override that calls the base Update sets noUpdate_ too, and is then not visited again.
      if (c->noUpdate_) updaters_.Remove(c);
    }
  }
  --walking_;
  RunRoutines();
  RunDelayed();
  ++walking_;
  for (size_t i = 0, n = lateUpdaters_.items.size(); i < n; ++i) {
    Component* c = lateUpdaters_.items[i];
    if (c && c->started_ && c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy()) {
      c->LateUpdate();
      if (c->noLateUpdate_) lateUpdaters_.Remove(c);
    }
  }
  --walking_;
  CompactLists();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PostUpdate();

  FlushDestroyed();
  // End-of-frame work (scene switches) may queue more of both.
  for (int guard = 0; guard < 8 && !endOfFrame_.empty(); ++guard) {
    // The queue is moved out first because the work may add to it. After eight rounds the rest
    // waits for the next frame, so work that keeps requeuing itself can't hang this one.
    auto work = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& fn : work) fn();
    FlushDestroyed();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
  inFrame_ = false;
  ++frameCount_;
}

void Engine::RunStarts() {
  auto pending = std::move(pendingStart_);
  pendingStart_.clear();
  std::vector<Component*> keep;
  ++walking_;
  for (Component* c : pending) {
    if (c->destroyed_ || c->destroyPending_ || c->started_) continue;
    if (c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    } else {
      keep.push_back(c);
    }
  }
  --walking_;
  // A Start may have destroyed some of those kept (a scene loaded at once).
  std::erase_if(keep, [](const Component* c) { return c->destroyed_; });
  // Must follow the filter above, which still reads destroyed_ from components that this call may
  // free.
  CompactLists();
  // Components woken during these Starts start next frame, after those still waiting.
  keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
  pendingStart_ = std::move(keep);
}

void Engine::HoldApplicationPause(PauseHold hold, bool held) {
  const uint8_t before = pauseHolds_;
  pauseHolds_ = held ? uint8_t(pauseHolds_ | uint8_t(hold)) : uint8_t(pauseHolds_ & ~uint8_t(hold));
  // Only the change between no hold and some hold is announced. With two holds taken and then
  // released in turn, the first take sends a pause and the last release a resume; the two steps
  // between send nothing.
  if ((before != 0) != (pauseHolds_ != 0)) SendApplicationPause(pauseHolds_ != 0);
}

void Engine::SendApplicationPause(bool paused) {
  if (paused && !applicationPaused_) ++applicationPauses_;
  applicationPaused_ = paused;
  ++walking_;
  for (size_t i = 0; i < components_.items.size(); ++i)
    if (Component* c = components_.items[i]; c && c->awoken_ && !c->destroyed_ && c->gameObject_->activeInHierarchy())
      c->OnApplicationPause(paused);
  --walking_;
}
void Engine::SendApplicationFocus(bool focused) {
  ++walking_;
  for (size_t i = 0; i < components_.items.size(); ++i)
    if (Component* c = components_.items[i]; c && c->awoken_ && !c->destroyed_ && c->gameObject_->activeInHierarchy())
      c->OnApplicationFocus(focused);
  --walking_;
}
void Engine::SendApplicationQuit() {
  ++walking_;
  for (size_t i = 0; i < components_.items.size(); ++i)
    if (Component* c = components_.items[i]; c && c->awoken_ && !c->destroyed_) c->OnApplicationQuit();
  --walking_;
}

void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  for (auto& g : objects_)
    if (g && !g->transform().parent()) DestroyObject(g.get(), 0.f);
  FlushDestroyed();
  for (auto& s : routines_)
    if (s->h) {
      s->h.destroy();
      s->h = {};
    }
  routines_.clear();
  routineById_.clear();
  for (auto& s : systems_) s->OnShutdown();
  while (!systems_.empty()) systems_.pop_back();
}

// ---------------- Objects ----------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(std::move(name)));
  GameObject* g = objects_.back().get();
  g->index_ = objects_.size() - 1;
  g->serial_ = nextObjectSerial_++;
  g->sceneHandle_ = activeScene_;
  if (parent) g->transform().SetParent(parent, false);
  return g;
}

GameObject* Engine::InstantiateTemplate(const Template& t, Vec3 pos, Quat rot, Transform* parent, bool placeInWorld) {
  if (!t) {
    Log::Error("Instantiate: template '" + t.name + "' has no builder");
    return nullptr;
  }
  BeginBuild();
  GameObject* root = CreateObject(t.name, parent);
  // Components attached by the builder wake in EndBuild, after placement, so Awake already sees
  // the final position and rotation. Inside an outer build they wait for that one to end.
  t.build(*root);
  if (placeInWorld) root->transform().SetPositionAndRotation(pos, rot);
  EndBuild();
  return root;
}

void Engine::EndBuild() {
  // Builds nest, and only the outermost end wakes anything. Components of an inactive object drop
  // out of the queue here; UpdateActivation wakes them when the object is switched on.
  if (buildDepth_ <= 0 || --buildDepth_ > 0) return;
  auto pending = std::move(pendingWake_);
  pendingWake_.clear();
  for (Component* c : pending)
    if (!c->destroyed_ && c->gameObject_->activeInHierarchy()) Wake(c);
}

void Engine::OnComponentAttached(Component* c) {
  components_.Add(c);
  updaters_.Add(c);
  lateUpdaters_.Add(c);
  if (building())
    pendingWake_.push_back(c);
  else if (c->gameObject_->activeInHierarchy())
    Wake(c);
}

void Engine::Wake(Component* c) {
  if (c->awoken_ || c->destroyed_) return;
  // Set before Awake runs, so an activation change inside Awake can't wake the component twice.
  // The state is tested again afterwards because Awake may disable its own component or deactivate
  // the object.
  c->awoken_ = true;
  pendingStart_.push_back(c);
  c->Awake();
  if (c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy()) NotifyEnable(c);
}

void Engine::NotifyEnable(Component* c) {
  if (c->enableNotified_) return;
  // The flag goes up before the callback, so a component that disables itself in OnEnable gets its
  // OnDisable at once. The second test then keeps watchers from hearing that it is enabled.
  c->enableNotified_ = true;
  c->OnEnable();
  // Copy: a watcher may add or remove watchers.
  if (c->enableNotified_ && !watchers_.empty())
    for (ComponentWatcher* w : std::vector<ComponentWatcher*>(watchers_)) w->ComponentEnabled(c);
}

void Engine::NotifyDisable(Component* c) {
  if (!c->enableNotified_) return;
  c->enableNotified_ = false;
  c->OnDisable();
  if (!c->enableNotified_ && !watchers_.empty())
    for (ComponentWatcher* w : std::vector<ComponentWatcher*>(watchers_)) w->ComponentDisabled(c);
}

void Engine::AddComponentWatcher(ComponentWatcher* w) {
  if (!w || std::find(watchers_.begin(), watchers_.end(), w) != watchers_.end()) return;
  watchers_.push_back(w);
  for (const auto& g : objects_)
    if (g)
      for (const auto& c : g->components_)
        if (c->enableNotified_ && !c->destroyed_) w->ComponentEnabled(c.get());
}

void Engine::RemoveComponentWatcher(ComponentWatcher* w) { std::erase(watchers_, w); }

bool Engine::CreationOrder(const Component* a, const Component* b) {
  const uint64_t oa = a->gameObject_->serial_, ob = b->gameObject_->serial_;
  // Within one object the slot decides: slots grow in the order of attachment, and compaction
  // keeps that order.
  return oa != ob ? oa < ob : a->slot_ < b->slot_;
}

void Engine::OnActivationChanged(GameObject* root) {
  bool parentActive = true;
  if (Transform* p = root->transform().parent()) parentActive = p->gameObject()->activeInHierarchy();
  UpdateActivation(root, parentActive);
}

void Engine::UpdateActivation(GameObject* g, bool parentActive) {
  bool active = parentActive && g->activeSelf_ && !g->destroyed_;
  // Copy: handlers may add components or children.
  std::vector<Component*> comps;
  for (auto& c : g->components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->destroyed_) continue;
    if (active) {
      if (!c->awoken_) {
        if (!building()) Wake(c);
      } else if (c->enabled_) {
        NotifyEnable(c);
      }
    } else {
      NotifyDisable(c);
      // Deactivating the object ends its components' routines, whereas SetComponentEnabled(false)
      // leaves them running.
      StopRoutinesOf(c);
    }
  }
  auto children = g->transform().children();
  for (Transform* ch : children) UpdateActivation(ch->gameObject(), active);
}

void Engine::SetComponentEnabled(Component* c, bool on) {
  c->enabled_ = on;
  if (!c->awoken_ || c->destroyed_) return;
  if (on && c->gameObject_->activeInHierarchy())
    NotifyEnable(c);
  else if (!on)
    NotifyDisable(c);
}

void Engine::DestroyObject(GameObject* obj, float delaySeconds) {
  if (!obj || obj->destroyed()) return;
  if (delaySeconds > 0.f) {
    timedDestroys_.push_back({obj, nullptr, obj->life_, time_ + delaySeconds});
    return;
  }
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->destroyPending_ && !g->destroyed_) {
      g->destroyPending_ = true;
      doomedObjects_.push_back(g);
    }
    // Children are visited even below an object already marked, since some may have been attached
    // after it was marked.
    for (Transform* ch : g->transform().children()) stack.push_back(ch->gameObject());
  }
}

void Engine::DestroyComponent(Component* c) {
  if (!c || c->destroyPending_ || c->destroyed_) return;
  c->destroyPending_ = true;
  doomedComponents_.push_back(c);
}

void Engine::MarkPersistent(GameObject* obj) {
  Transform* root = obj->transform().root();
  std::vector<Transform*> stack{root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    // A handle of -1 no longer matches the scene the object came from. The whole hierarchy is
    // changed from its root, because DestroySceneObjects looks only at the handles of roots.
    t->gameObject()->sceneHandle_ = -1;
    for (Transform* ch : t->children()) stack.push_back(ch);
  }
}

void Engine::DestroySceneObjects(int handle) {
  for (auto& g : objects_)
    if (g && g->sceneHandle_ == handle && !g->transform().parent()) DestroyObject(g.get(), 0.f);
  FlushDestroyed();
}

// Ends one component while its memory is still valid. Its routines and delayed calls go before
// OnDestroy, which is owed only to a component that had its Awake. Liveness falls last, so weak
// references still resolve inside OnDestroy.
void Engine::DestroyComponentNow(Component* c) {
  NotifyDisable(c);
  StopRoutinesOf(c);
  CancelInvoke(c, nullptr);
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  c->gameObject_->lookups_.clear();  // cached look-ups may name it
  c->life_->alive = false;
}

void Engine::FlushDestroyed() {
  // The work is proportional to what is destroyed: the marked objects and components come
  // from the queues filled when they were marked, and leave each list through their index.
  for (int guard = 0; (!doomedObjects_.empty() || !doomedComponents_.empty()) && guard < 16; ++guard) {
    // Callbacks first, for every doomed object and component, while all memory is still valid;
    // objects in creation order, each one's components in the order they were added.
    std::vector<GameObject*> doomed = std::move(doomedObjects_);
    doomedObjects_.clear();
    std::erase_if(doomed, [](const GameObject* g) { return g->destroyed_; });
    std::sort(doomed.begin(), doomed.end(), [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    for (GameObject* g : doomed) {
      for (auto& c : g->components_)
        if (!c->destroyed_) NotifyDisable(c.get());
    }
    for (GameObject* g : doomed) {
      for (size_t i = 0; i < g->components_.size(); ++i)
        if (!g->components_[i]->destroyed_) DestroyComponentNow(g->components_[i].get());
      g->destroyed_ = true;
      g->life_->alive = false;
    }
    // Components destroyed on their own (including those marked by the callbacks above).
    std::vector<Component*> lone = std::move(doomedComponents_);
    doomedComponents_.clear();
    std::erase_if(lone, [](const Component* c) { return c->destroyed_; });
    std::sort(lone.begin(), lone.end(), CreationOrder);
    for (Component* c : lone) DestroyComponentNow(c);

    // Now drop every reference and free. The start and wake queues hold only components not yet
    // started or awoken, so they are searched only when such a one goes.
    bool unstarted = false, unawoken = false;
    auto unlist = [&](Component* c) {
      components_.Remove(c);
      updaters_.Remove(c);
      lateUpdaters_.Remove(c);
      unstarted |= !c->started_;
      unawoken |= !c->awoken_;
    };
    for (GameObject* g : doomed)
      for (auto& c : g->components_) unlist(c.get());
    for (Component* c : lone) unlist(c);
    auto gone = [](Component* c) { return c == nullptr || c->destroyed_; };
    if (unstarted) std::erase_if(pendingStart_, gone);
    if (unawoken) std::erase_if(pendingWake_, gone);
    for (Component* c : lone) {
      if (c->gameObject_->destroyed_) continue;  // freed with its object below
      auto& comps = c->gameObject_->components_;
      auto it = std::find_if(comps.begin(), comps.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      if (it == comps.end()) continue;
      // Ownership moves to deadComponents_ and the memory is released in CompactLists, since one
      // of this component's own methods may still be on the call stack.
      deadComponents_.push_back(std::move(*it));
      comps.erase(it);
    }
    for (GameObject* g : doomed) {
      Transform* p = g->transform().parent();
      if (p && !p->gameObject()->destroyed_) {
        // From the back: objects made lately are the ones most often destroyed.
        auto& sib = p->children_;
        auto it = std::find(sib.rbegin(), sib.rend(), &g->transform());
        // A reverse iterator's base() points one past its element. For siblings a, b, c and a
        // match on b, it.base() is c and std::next(it).base() is b, the one to erase.
        if (it != sib.rend()) sib.erase(std::next(it).base());
      }
    }
    for (GameObject* g : doomed) {
      // The slot is left null and not closed up, so the index_ of the other objects stays right.
      deadObjects_.push_back(std::move(objects_[g->index_]));
      ++objectHoles_;
    }
  }
  CompactLists();
}

void Engine::CompactLists() {
  // A walk under way may still hold what was destroyed during it (the component whose Update
  // loaded a scene at once is still running): freed once no walk is.
  if (walking_ > 0) return;
  deadComponents_.clear();
  deadObjects_.clear();
  components_.CompactIfSparse();
  updaters_.CompactIfSparse();
  lateUpdaters_.CompactIfSparse();
  // Compaction waits until a quarter of the slots are empty: 25 holes in 100 trigger it, 24 don't.
  // So the cost of moving entries is spread over many destroyed objects.
  if (objectHoles_ > 0 && objectHoles_ * 4 >= objects_.size()) {
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r)
      if (objects_[r]) {
        if (w != r) objects_[w] = std::move(objects_[r]);
        objects_[w]->index_ = w;
        ++w;
      }
    objects_.resize(w);
    objectHoles_ = 0;
  }
}

void Engine::ComponentList::Add(Component* c) {
  // slot is a pointer to member that picks which of the component's three indexes this list
  // maintains.
  c->*slot = items.size();
  items.push_back(c);
}

void Engine::ComponentList::Remove(Component* c) {
  size_t& s = c->*slot;
  // A second removal must do nothing: a component dropped for having only the base Update is
  // removed again when it is destroyed.
  if (s == Component::kNoSlot) return;
  items[s] = nullptr;
  s = Component::kNoSlot;
  ++holes;
}

void Engine::ComponentList::CompactIfSparse() {
  if (holes == 0 || holes * 4 < items.size()) return;
  size_t w = 0;
  for (size_t r = 0; r < items.size(); ++r)
    if (Component* c = items[r]) {
      items[w] = c;
      c->*slot = w;
      ++w;
    }
  items.resize(w);
  holes = 0;
}

// ---------------- Routines ----------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine r) {
  if (!owner->gameObject_->activeInHierarchy() || owner->destroyed_) {
    Log::Warning("Routine not started: '" + owner->gameObject_->name + "' is inactive");
    return {};
  }
  return {StartInternal(owner, r.Release())};
}

uint64_t Engine::StartInternal(Component* owner, Routine::Handle h) {
  auto state = std::make_unique<RoutineState>();
  state->id = nextRoutineId_++;
  state->owner = owner;
  state->life = owner->life_;
  state->h = h;
  RoutineState* s = state.get();
  routineById_[s->id] = s;
  routines_.push_back(std::move(state));
  Step(*s);
  return s->id;
}

// Resumes one routine until it has to wait or ends. A wait for time, a frame or a condition
// returns, to be judged by RunRoutines. A child routine is started here, and if it finishes
// without waiting, the loop resumes the parent in the same frame.
void Engine::Step(RoutineState& s) {
  for (;;) {
    s.running = true;
    s.h.resume();
    s.running = false;
    if (s.stopped || s.h.done()) {
      bool completed = !s.stopped;
      uint64_t id = s.id;
      s.done = true;
      s.h.destroy();
      s.h = {};
      routineById_.erase(id);
      if (completed) {
        // Routines waiting on this one continue in the same frame.
        for (size_t i = 0; i < routines_.size(); ++i) {
          RoutineState* w = routines_[i].get();
          if (w->done || w->running || w->stopped || !w->h) continue;
          auto& p = w->h.promise();
          if (p.wait == detail::WaitKind::Routine && p.waitFor == id && !p.pendingChild.valid()) {
            auto l = w->life.lock();
            if (l && l->alive && w->owner->gameObject_->activeInHierarchy()) Step(*w);
          }
        }
      }
      return;
    }
    auto& p = s.h.promise();
    if (!p.pendingChild.valid()) return;
    Routine child = std::move(p.pendingChild);
    uint64_t cid = StartInternal(s.owner, child.Release());
    // The child's first run may have stopped this parent, whose frame is then destroyed, so h must
    // not be used.
    if (s.done) return;
    if (s.stopped) {
      StopRoutine({s.id});
      return;
    }
    // Set only after the child's first run. A child that finishes at once therefore doesn't find
    // this parent among its waiters, and the parent is resumed by this loop alone, not twice.
    s.h.promise().waitFor = cid;
    if (routineById_.count(cid)) return;  // child still running: wait for it
  }
}

// A frame can't be destroyed while its body executes, so a running routine is only flagged.
// Otherwise the frame goes now and the empty record stays in routines_ until RunRoutines sweeps
// it. Unknown and finished ids are ignored.
void Engine::StopRoutine(RoutineHandle h) {
  auto it = routineById_.find(h.id);
  if (it == routineById_.end()) return;
  RoutineState* s = it->second;
  s->stopped = true;
  if (s->running) return;  // finished by Step once it suspends
  s->done = true;
  if (s->h) {
    s->h.destroy();
    s->h = {};
  }
  routineById_.erase(it);
}

void Engine::StopRoutinesOf(const Component* owner) {
  // Ids are gathered first because destroying a frame runs its locals' destructors, which may
  // change routines_. Marking them all as stopped beforehand keeps Step from resuming one as a
  // waiter.
  std::vector<uint64_t> ids;
  for (auto& s : routines_)
    if (s->owner == owner && !s->done) {
      s->stopped = true;
      ids.push_back(s->id);
    }
  for (uint64_t id : ids) StopRoutine({id});
}

bool Engine::IsRoutineRunning(RoutineHandle h) const { return h.id && routineById_.count(h.id) > 0; }

void Engine::RunRoutines() {
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineState* s = routines_[i].get();
    if (s->done || s->running) continue;
    auto l = s->life.lock();
    if (!l || !l->alive) {
      StopRoutine({s->id});
      continue;
    }
    auto& p = s->h.promise();
    bool ready = false;
    // Keeps a routine from resuming twice in one frame: with a waitFrame of 10 it stays put while
    // frameCount_ is 10 and may go on at 11.
    bool nextFrame = frameCount_ > p.waitFrame;
    switch (p.wait) {
      case detail::WaitKind::None:
      case detail::WaitKind::Frame: ready = nextFrame; break;
      case detail::WaitKind::GameSeconds: ready = nextFrame && time_ >= p.until; break;
      // Measured on runTime_, so this wait runs on while the application is paused or the time
      // scale is 0; the game-time wait above does not.
      case detail::WaitKind::RealSeconds: ready = nextFrame && runTime_ >= p.until; break;
      case detail::WaitKind::Condition: ready = nextFrame && (!p.condition || p.condition()); break;
      // No frame test here: the waiter goes on in the pass that finds its routine gone, whether
      // that one finished or was stopped.
      case detail::WaitKind::Routine: ready = routineById_.count(p.waitFor) == 0; break;
    }
    if (ready && !s->done) Step(*s);
  }
  // Outside Shutdown, records are removed only here, so the pointers that Step holds stay valid
  // during the pass.
  std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& s) { return s->done; });
}

// ---------------- Delayed calls ----------------

void Engine::Invoke(Component* owner, const std::string& name, float delay, std::function<void()> fn) {
  // A negative delay counts as 0. A zero-delay call scheduled in Update still runs in the same
  // frame, because RunDelayed comes later; one scheduled by another delayed call waits for the
  // next frame.
  delayed_.push_back({owner, owner->life_, name, time_ + std::max(0.f, delay), std::move(fn), nextDelayedSeq_++});
}

void Engine::CancelInvoke(const Component* owner, const std::string* name) {
  std::erase_if(delayed_, [&](const DelayedCall& d) { return d.owner == owner && (!name || d.name == *name); });
}

bool Engine::IsInvoking(const Component* owner, const std::string& name) const {
  for (auto& d : delayed_)
    if (d.owner == owner && d.name == name && !d.life.expired()) return true;
  return false;
}

void Engine::RunDelayed() {
  // Due calls in due-time order (ties by scheduling order); calls scheduled now wait a frame.
  uint64_t limit = nextDelayedSeq_;
  // Due calls are taken out of delayed_ before the first one runs, because a call may schedule or
  // cancel others and so change that list.
  std::vector<DelayedCall> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (it->seq < limit && it->due <= time_) {
      due.push_back(std::move(*it));
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) { return a.due < b.due; });
  for (auto& d : due) {
    auto l = d.life.lock();
    if (l && l->alive && d.fn) d.fn();
  }
  std::vector<TimedDestroy> destroys;
  for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
    if (it->due <= time_) {
      destroys.push_back(*it);
      it = timedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : destroys) {
    auto l = d.life.lock();
    if (!l || !l->alive) continue;
    if (d.obj) DestroyObject(d.obj, 0.f);
    if (d.comp) DestroyComponent(d.comp);
  }
}

}  // namespace eng
