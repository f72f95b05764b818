// Animator: a very small state player for scene-made animations. A state is a named function of
// the time spent in it (seconds of game time, so a paused game holds it); Play starts a state
// from its beginning. Layer weights are numbers the scene's states may read (an upper-body layer
// switched on and off by the game-scene manager).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"

class Animator : public eng::Component {
 public:
  // One state: `apply(t)` poses the object at t seconds into the state (t runs to `length`,
  // then stops there, or wraps when `loop`).
  struct State {
    std::string name;
    float length = 1.f;
    bool loop = false;
    std::function<void(float t)> apply;
  };
  std::vector<State> states;
  std::vector<float> layerWeights{1.f};  // layer 0 is the base layer

  // Starts the named state from its beginning; an unknown name logs a warning and changes nothing.
  void Play(const std::string& stateName);
  void SetLayerWeight(int layer, float weight);
  // 0 for a layer that was never set.
  float GetLayerWeight(int layer) const;
  const std::string& currentState() const { return current_ < 0 ? kNone : states[size_t(current_)].name; }
  float stateTime() const { return time_; }

  void Update() override;

 private:
  static inline const std::string kNone;
  int current_ = -1;
  float time_ = 0.f;
};
