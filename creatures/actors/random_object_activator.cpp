// RandomObjectActivator: the hide-wait-show cycle.
#include "creatures/actors/random_object_activator.h"

#include "platform/core/random.h"

using namespace eng;

void RandomObjectActivator::Start() {
  // Each pass of the cycle picks an index into the set, so the routine must not start on an empty
  // one.
  if (objects.empty()) return;
  for (const Ref<GameObject>& o : objects)
    if (o) o->SetActive(false);
  StartRoutine(Cycle());
}

Routine RandomObjectActivator::Cycle() {
  for (;;) {
    co_await WaitSeconds(Random::Range(minDelay, maxDelay));
    GameObject* shown = objects[size_t(Random::Range(0, int(objects.size())))].get();
    // An empty entry still takes its turn: nothing shows, but the activeTime wait runs.
    if (shown) shown->SetActive(true);
    co_await WaitSeconds(activeTime);
    if (shown) shown->SetActive(false);
  }
}
