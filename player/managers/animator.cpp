// Animator: state lookup, stepping in game time, layer weights.
#include "player/managers/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

// Play selects the first state with a matching name, rewinds the clock and poses it at once;
// Update then advances that clock and hands the state its wrapped or capped time. Layer weights
// are stored separately and do not affect the stepping.
void Animator::Play(const std::string& stateName) {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name != stateName) continue;
    current_ = int(i);
    time_ = 0.f;
    if (states[i].apply) states[i].apply(0.f);
    return;
  }
  eng::Log::Warning("Animator on '" + gameObject()->name + "' has no state '" + stateName + "'");
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer > 31) {
    eng::Log::Warning("Animator layer index " + std::to_string(layer) + " is out of range");
    return;
  }
  // Skipped layers are filled with 0: setting layer 3 on the default list gives 1, 0, 0, weight.
  if (size_t(layer) >= layerWeights.size()) layerWeights.resize(size_t(layer) + 1, 0.f);
  layerWeights[size_t(layer)] = weight;
}

float Animator::GetLayerWeight(int layer) const {
  return (layer >= 0 && size_t(layer) < layerWeights.size()) ? layerWeights[size_t(layer)] : 0.f;
}

void Animator::Update() {
  if (current_ < 0) return;
  State& s = states[size_t(current_)];
  time_ += eng::Time::deltaTime();
  float t = time_;
  // At 5 s in a 2 s state, a loop gets 1 and a single run gets 2; a length of 0 passes the raw
  // time.
  if (s.length > 0.f) t = s.loop ? std::fmod(time_, s.length) : std::min(time_, s.length);
  if (s.apply) s.apply(t);
}
