// Scene registry and switching on top of the engine's end-of-frame hook.
#include "platform/core/scene.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace eng::SceneManager {
namespace {
// A background load in progress; `op` is shared with the caller, so dropping the returned pointer
// doesn't cancel the load.
struct Pending {
  std::shared_ptr<AsyncOperation> op;
  double startReal = 0;
};
struct State {
  std::vector<std::pair<std::string, Builder>> scenes;
  std::string active;
  int activeIndex = -1;
  // Goes up on every switch, so reloading the same scene still gives it a new handle.
  int nextHandle = 2;
  std::map<int, std::function<void(const std::string&)>> loaded, unloaded;
  // One counter serves both listener maps, so an id occurs in at most one of them.
  int nextListener = 1;
  std::vector<Pending> async;
  bool switchQueued = false;
};
// The running engine's (a new engine starts clean; with none running, the process's own).
State& S() { return Engine::CurrentRunStateOrDetached<State>(); }
int IndexOf(const std::string& name) {
  auto& v = S().scenes;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].first == name) return int(i);
  return -1;
}
// How long a background load takes in real seconds before it reaches 0.9.
constexpr double kAsyncLoadSeconds = 0.25;

// Unloads the active scene, then builds the one at `index`, which is used unchecked and must come
// from IndexOf.
void Switch(int index) {
  Engine* e = Engine::Current();
  if (!e) return;
  State& s = S();
  std::string old = s.active;
  int oldHandle = e->activeSceneHandle();
  // The name is empty before the first switch, when there is nothing to unload.
  if (!old.empty()) {
    for (auto& sys : e->systems()) sys->OnSceneUnloading(old);
    e->DestroySceneObjects(oldHandle);
    // Iterates over a copy, since a listener may add or remove listeners and so invalidate the
    // map's iterators.
    auto listeners = s.unloaded;
    for (auto& [id, fn] : listeners) fn(old);
  }
  s.active = s.scenes[index].first;
  s.activeIndex = index;
  // Name, index and handle are all set before the builder runs, so code in it already sees the new
  // scene as active.
  e->SetActiveSceneHandle(s.nextHandle++);
  Builder b = s.scenes[index].second;  // copy: a builder may register scenes
  e->BeginBuild();
  b();
  e->EndBuild();
  for (auto& sys : e->systems()) sys->OnSceneLoaded(s.active);
  auto listeners = s.loaded;
  for (auto& [id, fn] : listeners) fn(s.active);
}
}  // namespace

// Registering a name again replaces its builder in place, so build indices stay the same.
void Register(const std::string& name, Builder builder) {
  int i = IndexOf(name);
  if (i >= 0)
    S().scenes[i].second = std::move(builder);
  else
    S().scenes.emplace_back(name, std::move(builder));
}

bool Exists(const std::string& name) { return IndexOf(name) >= 0; }

std::vector<std::string> SceneNames() {
  std::vector<std::string> out;
  for (auto& [n, b] : S().scenes) out.push_back(n);
  return out;
}

bool LoadScene(const std::string& name) {
  int i = IndexOf(name);
  if (i < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build; staying in '" +
               S().active + "'");
    return false;
  }
  Engine* e = Engine::Current();
  if (!e) return false;
  // Only queued here: true means the switch was accepted, and the old scene stays active until the
  // frame ends. The captured index holds because Register doesn't shift entries.
  e->AtEndOfFrame([i] { Switch(i); });
  return true;
}

bool LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(S().scenes.size())) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: no such scene");
    return false;
  }
  return LoadScene(S().scenes[buildIndex].first);
}

bool LoadSceneNow(const std::string& name) {
  int i = IndexOf(name);
  if (i < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
    return false;
  }
  Switch(i);
  return true;
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
  if (IndexOf(name) < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build; staying in '" +
               S().active + "'");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->scene = name;
  S().async.push_back({op, Time::unscaledTime()});
  return op;
}

void Tick() {
  Engine* e = Engine::Current();
  if (!e) return;
  auto& list = S().async;
  for (size_t i = 0; i < list.size();) {
    Pending& p = list[i];
    double elapsed = Time::unscaledTime() - p.startReal;
    // Progress follows the clock, not real work: 0.1 s gives 0.36, and from 0.25 s on it stays at
    // 0.9 until activation is allowed.
    p.op->progress = float(std::min(0.9, 0.9 * elapsed / kAsyncLoadSeconds));
    if (p.op->progress >= 0.9f && p.op->allowSceneActivation) {
      // Copied before the erase, which invalidates `p`.
      auto op = p.op;
      int index = IndexOf(op->scene);
      list.erase(list.begin() + long(i));
      e->AtEndOfFrame([op, index] {
        if (index >= 0) Switch(index);
        // Marked finished only after Switch, so the builder and loaded listeners still see isDone
        // as false.
        op->progress = 1.f;
        op->isDone = true;
      });
      // No increment, as the erase moved the next entry into position i.
      continue;
    }
    ++i;
  }
}

std::string ActiveSceneName() { return S().active; }
int ActiveSceneBuildIndex() { return S().activeIndex; }

int AddSceneLoaded(std::function<void(const std::string&)> fn) {
  S().loaded[S().nextListener] = std::move(fn);
  return S().nextListener++;
}
int AddSceneUnloaded(std::function<void(const std::string&)> fn) {
  S().unloaded[S().nextListener] = std::move(fn);
  return S().nextListener++;
}
void RemoveListener(int id) {
  S().loaded.erase(id);
  S().unloaded.erase(id);
}

// Also drops pending loads and listeners and restarts the counters, so earlier listener ids can be
// given out again.
void Reset() { S() = State{}; }

}  // namespace eng::SceneManager
