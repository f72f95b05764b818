// Frame-loop behaviour: moment order, activation, destruction, routines and delayed calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

using namespace eng;

namespace {
// Where the tracers write. It is null outside a running test, so moments that fire while the
// engine is torn down after TearDown are dropped.
std::vector<std::string>* g_trace = nullptr;

// Writes each moment it receives as "id:moment". Outside a build, Awake and OnEnable run inside
// AddComponent, before a test can set the id, so those two appear under the default "t".
struct Tracer : Component {
  std::string id = "t";
  int updates = 0;
  void Say(const std::string& m) {
    if (g_trace) g_trace->push_back(id + ":" + m);
  }
  void Awake() override { Say("awake"); }
  void OnEnable() override { Say("enable"); }
  void Start() override { Say("start"); }
  void Update() override {
    ++updates;
    Say("update");
  }
  void LateUpdate() override { Say("late"); }
  void OnDisable() override { Say("disable"); }
  void OnDestroy() override { Say("destroy"); }
};

class EngineTest : public ::testing::Test {
 protected:
  // Declared before the engine and therefore destroyed after it.
  std::vector<std::string> trace;
  Engine engine;
  void SetUp() override {
    g_trace = &trace;
  }
  void TearDown() override { g_trace = nullptr; }
  void Frame(float dt = 1.f / 60.f) { engine.RunFrame(dt); }
};
}  // namespace

TEST_F(EngineTest, MomentsRunInEngineOrder) {
  GameObject* g = CreateGameObject("a");
  g->AddComponent<Tracer>();
  // Outside a build a component wakes as soon as it is added, but Start waits for the first frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"t:awake", "t:enable"}));
  Frame();
  Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"t:awake", "t:enable", "t:start", "t:update", "t:late", "t:update",
                                             "t:late"}));
  trace.clear();
  Destroy(g);
  EXPECT_TRUE(trace.empty()) << "destruction waits for the end of the frame";
  Frame();
  // The frame that destroys the object still gives it a full Update and LateUpdate first.
  EXPECT_EQ(trace, (std::vector<std::string>{"t:update", "t:late", "t:disable", "t:destroy"}));
}

TEST_F(EngineTest, BuildDefersAwakeUntilFieldsAreSet) {
  std::string seen;
  // Awake writes through a pointer that only the builder sets, so this component works only if
  // Awake is held back until EndBuild.
  struct Reader : Component {
    std::string field;
    std::string* out;
    void Awake() override { *out = field; }
  };
  engine.BeginBuild();
  auto* r = CreateGameObject("r")->AddComponent<Reader>();
  r->out = &seen;
  r->field = "set by the builder";
  EXPECT_EQ(seen, "");
  engine.EndBuild();
  EXPECT_EQ(seen, "set by the builder");
}

TEST_F(EngineTest, ComponentAddedDuringAFrameStartsNextFrame) {
  struct Adder : Component {
    bool added = false;
    void Update() override {
      if (!added) {
        added = true;
        auto* t = gameObject()->AddComponent<Tracer>();
        // Set after AddComponent has already run Awake and OnEnable, which is why those two are
        // traced as "t" and the later moments as "late-comer".
        t->id = "late-comer";
      }
    }
  };
  CreateGameObject("a")->AddComponent<Adder>();
  // The new tracer wakes during this frame's Update but gets no Start, Update or LateUpdate until
  // the next one.
  Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"t:awake", "t:enable"})) << "woken at once, outside a build";
  trace.clear();
  Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"late-comer:start", "late-comer:update", "late-comer:late"}));
}

TEST_F(EngineTest, DeactivationDisablesChildrenAndInactiveObjectsWakeLater) {
  GameObject* parent = CreateGameObject("p");
  GameObject* child = CreateGameObject("c", &parent->transform());
  // The child's own flag stays on; it counts as inactive through its parent alone.
  parent->SetActive(false);
  auto* t = child->AddComponent<Tracer>();
  EXPECT_TRUE(trace.empty()) << "no Awake while the hierarchy is inactive";
  parent->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"t:awake", "t:enable"}));
  Frame();
  parent->SetActive(false);
  EXPECT_EQ(trace.back(), "t:disable");
  int updates = t->updates;
  Frame();
  EXPECT_EQ(t->updates, updates);
  // Both objects are inactive now, so a search by tag finds neither.
  EXPECT_EQ(FindWithTag("Untagged"), nullptr);
}

TEST_F(EngineTest, RefReadsNullAfterDestruction) {
  GameObject* g = CreateGameObject("g");
  auto* t = g->AddComponent<Tracer>();
  // Refs to the object and to its component are both watched, since the two must go together.
  Ref<GameObject> rg = g;
  Ref<Tracer> rt = t;
  Destroy(g);
  EXPECT_TRUE(rg) << "still there until the end of the frame";
  Frame();
  EXPECT_FALSE(rg);
  EXPECT_FALSE(rt);
}

TEST_F(EngineTest, DestroyWithDelayUsesGameTime) {
  GameObject* g = CreateGameObject("g");
  Ref<GameObject> r = g;
  Destroy(g, 0.5f);
  engine.SetTimeScale(0.f);
  // Six seconds of real time pass, twelve times the delay, without any game time.
  for (int i = 0; i < 60; ++i) Frame(0.1f);
  EXPECT_TRUE(r) << "time scale 0 freezes the delay";
  engine.SetTimeScale(1.f);
  // Six steps and not five, so that rounding in the sum of 0.1 s steps cannot leave the total just
  // short of 0.5.
  for (int i = 0; i < 6; ++i) Frame(0.1f);
  EXPECT_FALSE(r);
}

// ---------------- Routines ----------------

namespace {
// An empty component whose only use is to own routines and delayed calls.
struct Host : Component {};
// Counts before it waits, so StartRoutine itself already makes the count 1. The loop has no end of
// its own and runs until the routine is stopped, so the counter must outlive it.
Routine CountFrames(int* n) {
  for (;;) {
    ++*n;
    co_await NextFrame();
  }
}
Routine AfterGameSeconds(float s, bool* done) {
  co_await WaitSeconds(s);
  *done = true;
}
Routine AfterRealSeconds(float s, bool* done) {
  co_await WaitRealtime(s);
  *done = true;
}
}  // namespace

TEST_F(EngineTest, RoutineRunsToFirstWaitThenOncePerFrame) {
  auto* h = CreateGameObject("h")->AddComponent<Host>();
  int n = 0;
  RoutineHandle r = h->StartRoutine(CountFrames(&n));
  EXPECT_EQ(n, 1);
  Frame();
  Frame();
  // One from the start plus one for each of the two frames.
  EXPECT_EQ(n, 3);
  h->StopRoutine(r);
  Frame();
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(h->IsRoutineRunning(r));
}

TEST_F(EngineTest, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeWaitsDoNot) {
  auto* h = CreateGameObject("h")->AddComponent<Host>();
  bool game = false, real = false;
  h->StartRoutine(AfterGameSeconds(1.f, &game));
  h->StartRoutine(AfterRealSeconds(1.f, &real));
  engine.SetTimeScale(0.f);
  for (int i = 0; i < 30; ++i) Frame(0.05f);  // 1.5 s real
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  // At this scale 1.5 s of real time add just 0.0015 s of game time, so the wait is nowhere near
  // its end.
  engine.SetTimeScale(0.001f);
  for (int i = 0; i < 30; ++i) Frame(0.05f);
  EXPECT_FALSE(game) << "0.001 crawls";
  engine.SetTimeScale(1.f);
  // Adds 1.05 s of game time; the extra frame covers rounding in the sum.
  for (int i = 0; i < 21; ++i) Frame(0.05f);
  EXPECT_TRUE(game);
}

TEST_F(EngineTest, RoutinesStopWhenOwnerDeactivatedOrDestroyed) {
  GameObject* g = CreateGameObject("g");
  auto* h = g->AddComponent<Host>();
  int n = 0;
  RoutineHandle r = h->StartRoutine(CountFrames(&n));
  g->SetActive(false);
  // Deactivation ends the routine for good and does not merely suspend it.
  EXPECT_FALSE(h->IsRoutineRunning(r));
  g->SetActive(true);
  Frame();
  EXPECT_EQ(n, 1) << "a stopped routine does not come back on reactivation";
  int m = 0;
  h->StartRoutine(CountFrames(&m));
  Destroy(g);
  Frame();
  Frame();
  EXPECT_EQ(m, 2);  // started, then resumed once in the frame of the destroy
}

// Awaiting a routine runs it as part of the one that awaits it: the inner one begins at once, and
// the outer one goes on in the same frame in which the inner one ends.
TEST_F(EngineTest, AwaitingAnotherRoutineAndWaitUntil) {
  auto* h = CreateGameObject("h")->AddComponent<Host>();
  std::vector<std::string> log;
  bool flag = false;
  // The lambdas capture by reference and are named locals on purpose. A coroutine reaches its
  // captures through the lambda object, so a temporary lambda would be gone by the time the
  // routine resumes.
  auto inner = [&]() -> Routine {
    log.push_back("inner-begin");
    co_await WaitUntil([&] { return flag; });
    log.push_back("inner-end");
  };
  auto outer = [&]() -> Routine {
    log.push_back("outer-begin");
    co_await inner();
    log.push_back("outer-end");
  };
  h->StartRoutine(outer());
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
  Frame();
  // The condition is still false after a frame, so nothing new is logged.
  EXPECT_EQ(log.size(), 2u);
  flag = true;
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(EngineTest, RoutineMayStopItselfAndStopAll) {
  auto* h = CreateGameObject("h")->AddComponent<Host>();
  int after = 0;
  // Declared ahead of the lambda that captures it and filled in only when StartRoutine returns.
  // The first NextFrame in the routine makes sure that this has happened before the handle is
  // used.
  RoutineHandle self;
  auto r = [&]() -> Routine {
    co_await NextFrame();
    // The routine stops itself while it is running. It still goes on to its next co_await but is
    // not resumed from there, so the count after it stays 0.
    h->StopRoutine(self);
    co_await NextFrame();
    ++after;
  };
  self = h->StartRoutine(r());
  int n = 0;
  h->StartRoutine(CountFrames(&n));
  Frame();
  Frame();
  EXPECT_EQ(after, 0);
  h->StopAllRoutines();
  Frame();
  // One from the start and one for each of the two frames before StopAllRoutines; the third frame
  // adds nothing.
  EXPECT_EQ(n, 3);
}

// ---------------- Delayed calls ----------------

TEST_F(EngineTest, NamedDelayedCallsRunInGameTimeAndCancel) {
  auto* h = CreateGameObject("h")->AddComponent<Host>();
  std::vector<std::string> ran;
  h->Invoke("retry", 0.5f, [&] { ran.push_back("retry"); });
  h->Invoke("other", 0.2f, [&] { ran.push_back("other"); });
  EXPECT_TRUE(h->IsInvoking("retry"));
  engine.SetTimeScale(0.f);
  // Two seconds of real time, longer than both delays, but no game time.
  for (int i = 0; i < 20; ++i) Frame(0.1f);
  EXPECT_TRUE(ran.empty());
  engine.SetTimeScale(1.f);
  Frame(0.1f);
  Frame(0.1f);
  // After 0.2 s of game time the shorter call is due and the 0.5 s one is not.
  EXPECT_EQ(ran, (std::vector<std::string>{"other"}));
  h->CancelInvoke("retry");
  EXPECT_FALSE(h->IsInvoking("retry"));
  // A full second would be enough for the cancelled call to run if it were still waiting.
  for (int i = 0; i < 10; ++i) Frame(0.1f);
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(EngineTest, ClockScalesAndClampsStalls) {
  engine.SetTimeScale(0.5f);
  Frame(0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  // A stall of 5 s is cut down to the largest step allowed, so game code never sees a huge jump in
  // time.
  Frame(5.f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::kMaxDeltaTime);
  EXPECT_EQ(Time::frameCount(), 2);
  engine.SetTimeScale(-1.f);
  // A negative scale is refused and the earlier 0.5 stays in force.
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

namespace {
// Records what a system would keep: the components it was told are active and enabled.
struct Watcher final : ComponentWatcher {
  std::vector<Component*> live;
  // Keeps the order in which it is told, which the test compares directly.
  void ComponentEnabled(Component* c) override { live.push_back(c); }
  void ComponentDisabled(Component* c) override { std::erase(live, c); }
};
struct Other : Component {};
}  // namespace

// A watcher added late hears of what is already enabled; then it follows enabling, disabling,
// deactivation of an ancestor and destruction, and creation order sorts the way a walk over the
// objects meets their components.
TEST_F(EngineTest, ComponentWatchersFollowWhatIsActiveAndEnabled) {
  GameObject* a = CreateGameObject("a");
  GameObject* b = CreateGameObject("b");
  // Added before a1, although its object is the younger one. The order of the objects must decide,
  // not the order in which the components were added.
  auto* b1 = b->AddComponent<Tracer>();
  auto* a1 = a->AddComponent<Tracer>();
  Watcher w;
  engine.AddComponentWatcher(&w);
  EXPECT_EQ(w.live, (std::vector<Component*>{a1, b1}));  // told in creation order
  auto* a2 = a->AddComponent<Other>();                  // added later to the older object
  std::vector<Component*> sorted = w.live;
  // The watcher heard of a1, b1, a2. Sorting puts a2 ahead of b1 because its object was created
  // first.
  std::sort(sorted.begin(), sorted.end(), Engine::CreationOrder);
  EXPECT_EQ(sorted, (std::vector<Component*>{a1, a2, b1}));

  a1->SetEnabled(false);
  EXPECT_EQ(w.live, (std::vector<Component*>{b1, a2}));
  // From here on b hangs below a, so deactivating a must also report b's component as disabled.
  b->transform().SetParent(&a->transform());
  a->SetActive(false);
  EXPECT_TRUE(w.live.empty());
  a->SetActive(true);
  // Reactivating the object did not bring this one back, since its own flag was off. It is
  // therefore told last, which gives the order a2, a1 below once b1 is gone.
  a1->SetEnabled(true);
  EXPECT_EQ(w.live.size(), 3u);
  Destroy(b);
  Frame();
  EXPECT_EQ(w.live, (std::vector<Component*>{a2, a1}));
  // The watcher is a local that dies before the engine does, so it has to be taken off the list
  // here. The change that follows no longer reaches it.
  engine.RemoveComponentWatcher(&w);
  a2->SetEnabled(false);
  EXPECT_EQ(w.live.size(), 2u);
}

// Cached look-ups answer as GetComponent would, and forget what they knew when a component is
// added or destroyed.
TEST_F(EngineTest, CachedLookupsFollowAddedAndDestroyedComponents) {
  GameObject* g = CreateGameObject("g");
  // The empty answer may be remembered too, so adding a component has to clear it.
  EXPECT_EQ(g->CachedComponent<Tracer>(), nullptr);
  auto* t1 = g->AddComponent<Tracer>();
  auto* t2 = g->AddComponent<Tracer>();
  EXPECT_EQ(g->CachedComponent<Tracer>(), t1);
  // A look-up by base type counts every component that derives from it.
  EXPECT_EQ(g->CachedComponents<Component>().size(), 2u);
  t1->SetEnabled(false);  // enabling does not change what a look-up finds
  EXPECT_EQ(g->CachedComponent<Tracer>(), t1);
  Destroy(t1);
  Frame();
  // The destroyed component must be gone from the remembered answer, or a stale pointer would be
  // handed out.
  EXPECT_EQ(g->CachedComponent<Tracer>(), t2);
  ASSERT_EQ(g->CachedComponents<Tracer>().size(), 1u);
  EXPECT_EQ(g->CachedComponents<Tracer>()[0].component, t2);

  // A visit whose callee adds a component of the kind visited: the list is looked up again, and
  // the new one is visited too.
  int visits = 0;
  g->ForEachCached<Tracer>([&](const GameObject::Found<Tracer>&) {
    // Adds on the first visit only; adding on each one would give the loop something new to visit
    // without end.
    if (++visits == 1) g->AddComponent<Tracer>();
  });
  // Only t2 was left, so the visits are to t2 and to the tracer added meanwhile.
  EXPECT_EQ(visits, 2);
}

// ---------------- Destruction order ----------------

namespace {
// Destroys another object from its OnDestroy.
struct Chain : Tracer {
  // Must be set before the object is destroyed, since OnDestroy hands it on unconditionally.
  GameObject* next = nullptr;
  void OnDestroy() override {
    Tracer::OnDestroy();
    Destroy(next);
  }
};
// Keeps the ids of the entries that end in the given moment. For "kid:disable" and "disable" it
// cuts 7 letters and the colon, which leaves "kid".
std::vector<std::string> Only(const std::vector<std::string>& trace, const std::string& suffix) {
  std::vector<std::string> out;
  for (const std::string& t : trace)
    if (t.size() > suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(t.substr(0, t.size() - suffix.size() - 1));
  return out;
}
Tracer* Traced(GameObject* g, const std::string& id) {
  auto* t = g->AddComponent<Tracer>();
  t->id = id;
  return t;
}
}  // namespace

// Objects marked in any order go in creation order (all disabled first, then destroyed, children
// with them), then components destroyed alone; an object destroyed from an OnDestroy goes in the
// same flush.
TEST_F(EngineTest, DestructionFollowsCreationOrderNotMarkingOrder) {
  GameObject* a = CreateGameObject("a");
  Traced(a, "a");
  GameObject* b = CreateGameObject("b");
  Traced(b, "b");
  GameObject* c = CreateGameObject("c");
  Traced(c, "c");
  // Created after c and before d, and so expected between them in both lists.
  Traced(CreateGameObject("kid", &c->transform()), "kid");
  GameObject* d = CreateGameObject("d");
  auto* chain = d->AddComponent<Chain>();
  chain->id = "d";
  GameObject* e = CreateGameObject("e");
  Traced(e, "e1");
  Tracer* e2 = Traced(e, "e2");
  Traced(e, "e3");
  GameObject* f = CreateGameObject("f");
  Traced(f, "f");
  chain->next = f;
  // Gets the first moments out of the way, so that the trace holds only what happens from the
  // marking on.
  Frame();
  trace.clear();

  // Marked first, yet expected after all the marked objects, because a component destroyed alone
  // waits for them.
  Destroy(e2);
  Destroy(d);
  Destroy(b);
  Destroy(c);
  Destroy(a);
  Frame();
  // f was never marked by the test. It is destroyed from d's OnDestroy and comes last, in the same
  // frame.
  EXPECT_EQ(Only(trace, "disable"), (std::vector<std::string>{"a", "b", "c", "kid", "d", "e2", "f"}));
  EXPECT_EQ(Only(trace, "destroy"), (std::vector<std::string>{"a", "b", "c", "kid", "d", "e2", "f"}));
  EXPECT_EQ(Find("kid"), nullptr);
  // Taking e2 out must leave its neighbours in their order, e1 and then e3.
  ASSERT_EQ(e->GetComponents<Tracer>().size(), 2u);
  EXPECT_EQ(e->GetComponents<Tracer>()[1]->id, "e3");
  EXPECT_EQ(engine.objectCount(), 1u);
  EXPECT_EQ(engine.componentCount(), 2u);
}

// Updates, LateUpdates and look-ups keep creation order whether the destroyed objects left holes
// in the engine's lists (one destroyed) or made it squeeze them out (many destroyed).
TEST_F(EngineTest, UpdatesAndLookupsKeepCreationOrderAcrossDestructions) {
  // The expected survivors in creation order; each check below compares the engine with this list.
  std::vector<std::pair<std::string, GameObject*>> live;
  for (int i = 0; i < 40; ++i) {
    const std::string id = std::to_string(i);
    live.push_back({id, CreateGameObject("o" + id)});
    Traced(live.back().second, id);
    CreateGameObject("idle")->AddComponent<Host>();  // leaves the update lists on its first frame
  }
  Frame();
  // The first pass destroys one traced object. The second keeps every third of the 40 then alive
  // and so destroys 26, enough to make the engine compact its lists.
  for (int many : {0, 1}) {
    SCOPED_TRACE(many ? "many destroyed" : "one destroyed");
    // Goes backwards so that an erase does not shift the entries still to be looked at.
    for (size_t i = live.size(); i-- > 0;)
      if (many ? i % 3 != 0 : i == 4) {
        Destroy(live[i].second);
        live.erase(live.begin() + long(i));
      }
    // One made in the destroying frame comes after the others.
    const std::string late = many ? "late2" : "late1";
    live.push_back({late, CreateGameObject(late)});
    Traced(live.back().second, late);
    Frame();
    // objects() still contains the holes while objectCount() leaves them out, so a difference in
    // size means that holes remain.
    EXPECT_EQ(engine.objects().size() > engine.objectCount(), !many) << "holes kept only while few";

    std::vector<std::string> ids, found;
    for (auto& [id, g] : live) ids.push_back(id);
    // Cleared after the destroying frame, so the trace covers one full frame of the survivors, the
    // late arrival included.
    trace.clear();
    Frame();
    EXPECT_EQ(Only(trace, "update"), ids);
    EXPECT_EQ(Only(trace, "late"), ids);
    for (Tracer* t : FindObjectsOfType<Tracer>()) found.push_back(t->id);
    EXPECT_EQ(found, ids);
    for (auto& [id, g] : live) EXPECT_EQ(Find(g->name), g);
  }
  EXPECT_EQ(Find("o4"), nullptr);
  // Gone in the second pass, where it stood at index 1, while "0" stood at index 0 and was kept.
  EXPECT_EQ(Find("o1"), nullptr);
  EXPECT_EQ(FindObjectOfType<Tracer>()->id, "0");
}

// Look-ups by name and tag answer the first object in creation order that is active and not
// marked for destruction, skipping the rest.
TEST_F(EngineTest, FindsTheFirstActiveLiveObject) {
  // All five objects share a name and a tag, so only their state and their age can decide which
  // one is found.
  GameObject* off = CreateGameObject("p");
  off->tag = "Player";
  off->SetActive(false);
  GameObject* hidden = CreateGameObject("p", &off->transform());  // under an inactive parent
  hidden->tag = "Player";
  GameObject* doomed = CreateGameObject("p");
  doomed->tag = "Player";
  GameObject* found = CreateGameObject("p");
  found->tag = "Player";
  GameObject* later = CreateGameObject("p");
  later->tag = "Player";
  // Skipped from the moment it is marked, even though it exists until the end of the frame.
  Destroy(doomed);
  EXPECT_EQ(FindWithTag("Player"), found);
  EXPECT_EQ(Find("p"), found);
  EXPECT_EQ(FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{found, later}));
  Frame();
  Destroy(found);
  Frame();
  // With the first match gone, the next in creation order takes its place.
  EXPECT_EQ(FindWithTag("Player"), later);
  EXPECT_EQ(Find("p"), later);
  EXPECT_EQ(FindWithTag("Nobody"), nullptr);
}
