// Per-frame cost of the object model: 10,000 idle components, 10,000 routines waiting a frame,
// a frame that destroys one object among 20,000, and a look-up by tag among as many.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"

using namespace eng;

namespace {
struct Idle : Component {
  void Update() override {}
};
struct Host : Component {};

Routine Spin() {
  for (;;) co_await NextFrame();
}
}  // namespace

static void BM_FrameWith10kIdleComponents(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 10000; ++i) CreateGameObject("idle")->AddComponent<Idle>();
  engine.RunFrame(1.f / 60.f);
  for (auto _ : state) engine.RunFrame(1.f / 60.f);
  state.SetLabel("time per frame");
}
BENCHMARK(BM_FrameWith10kIdleComponents)->Unit(benchmark::kMicrosecond);

static void BM_FrameWith10kRoutinesWaitingOneFrame(benchmark::State& state) {
  Engine engine;
  auto* host = CreateGameObject("host")->AddComponent<Host>();
  for (int i = 0; i < 10000; ++i) host->StartRoutine(Spin());
  engine.RunFrame(1.f / 60.f);
  for (auto _ : state) engine.RunFrame(1.f / 60.f);
  state.SetLabel("time per frame");
}
BENCHMARK(BM_FrameWith10kRoutinesWaitingOneFrame)->Unit(benchmark::kMicrosecond);

// A frame in which one object of many is destroyed: the cost of the end-of-frame destruction
// with 20,000 live objects (each with one component, as a world of chunks has), as roots and
// as children of one parent. The object destroyed is replaced in the same frame, so every
// iteration sees the same number of objects.
static void BM_DestroyOneOf20kObjects(benchmark::State& state) {
  const bool underOneParent = state.range(0) != 0;
  Engine engine;
  Transform* parent = underOneParent ? &CreateGameObject("parent")->transform() : nullptr;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 20000; ++i) {
    objects.push_back(CreateGameObject("object", parent));
    objects.back()->AddComponent<Host>();
  }
  engine.RunFrame(1.f / 60.f);
  size_t next = 0;
  for (auto _ : state) {
    // The oldest of the set goes and a new one comes, as chunks and particles come and go.
    Destroy(objects[next]);
    objects[next] = CreateGameObject("object", parent);
    objects[next]->AddComponent<Host>();
    next = (next + 1) % objects.size();
    engine.RunFrame(1.f / 60.f);
  }
  if (engine.objectCount() != objects.size() + (underOneParent ? 1 : 0)) state.SkipWithError("objects were not destroyed");
  state.SetLabel(underOneParent ? "time per frame, children of one parent" : "time per frame, root objects");
}
BENCHMARK(BM_DestroyOneOf20kObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same 20,000 objects with no destruction, for comparison.
static void BM_FrameWith20kObjectsNothingDestroyed(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 20000; ++i) CreateGameObject("object")->AddComponent<Host>();
  engine.RunFrame(1.f / 60.f);
  for (auto _ : state) engine.RunFrame(1.f / 60.f);
  state.SetLabel("time per frame");
}
BENCHMARK(BM_FrameWith20kObjectsNothingDestroyed)->Unit(benchmark::kMicrosecond);

// Finding the player by tag, made early, among 20,000 objects (each new chunk looks it up once).
static void BM_FindWithTagAmong20kObjects(benchmark::State& state) {
  Engine engine;
  CreateGameObject("player")->tag = "Player";
  for (int i = 0; i < 20000; ++i) CreateGameObject("object");
  for (auto _ : state) benchmark::DoNotOptimize(FindWithTag("Player"));
  state.SetLabel("time per look-up");
}
BENCHMARK(BM_FindWithTagAmong20kObjects)->Unit(benchmark::kMicrosecond);
