// Time:: reads the running engine's clock.
#include "platform/core/time.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng::Time {
namespace {
// Each function here asks the engine current at the moment of the call; with none running, clocks
// and counts read 0, the time scale reads 1, and setting the scale does nothing.
Engine* E() { return Engine::Current(); }
}  // namespace

float deltaTime() { return E() ? E()->deltaTime() : 0.f; }
float unscaledDeltaTime() { return E() ? E()->unscaledDeltaTime() : 0.f; }
float time() { return E() ? float(E()->time()) : 0.f; }
float unscaledTime() { return E() ? float(E()->unscaledTime()) : 0.f; }
float realtimeSinceStartup() { return E() ? float(E()->runTime()) : 0.f; }
int frameCount() { return E() ? E()->frameCount() : 0; }
float timeScale() { return E() ? E()->timeScale() : 1.f; }
void SetTimeScale(float s) {
  if (E()) E()->SetTimeScale(s);
}

}  // namespace eng::Time
