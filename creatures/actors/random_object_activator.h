// RandomObjectActivator: shows one randomly chosen object of a set at a time: all hidden for a
// random [minDelay, maxDelay] seconds, then one for activeTime seconds, for as long as it lives
// (game time).
//
// Usage (scene): anywhere; `objects` are deactivated at start.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

class RandomObjectActivator : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> objects;
  float minDelay = 2.f;   // seconds
  float maxDelay = 5.f;
  float activeTime = 3.f;

  void Start() override;

 private:
  eng::Routine Cycle();
};
