// Per-frame cost of the object model: 10,000 idle components, and 10,000 routines waiting a frame.
#include <benchmark/benchmark.h>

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
