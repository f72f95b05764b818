// Tweens: a float carried from its current value to a target over a duration, with easing, game
// or real time, loops (restart or back-and-forth) and a completion action. The runner is plain
// data stepped by frame times; TweenSystem (tween_system.h) steps one per engine frame.
//
// Each tween has a target key (the component or transform it animates) so that a target's
// tweens can be queried and killed together. A tween whose owner has been destroyed ends silently.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.h"

namespace eng {

enum class Ease { Linear, OutQuint };
enum class TweenClock { Game, Real };  // game time follows the time scale, real time does not
enum class LoopType { Restart, Yoyo };  // Yoyo plays every odd loop backwards

// Eased fraction of the way covered at elapsed fraction t (clamped to 0..1).
float EaseValue(Ease ease, float t);

struct TweenState;

// Handle of a running tween; every call is a no-op once the tween has ended.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::weak_ptr<TweenState> s) : state_(std::move(s)) {}
  // A tween that has already ended at its target: a completion action given to it runs at once.
  static Tween Finished() {
    Tween t;
    t.finished_ = true;
    return t;
  }

  Tween& SetEase(Ease ease);
  Tween& SetClock(TweenClock clock);
  Tween& SetRealtime(bool realtime) { return SetClock(realtime ? TweenClock::Real : TweenClock::Game); }
  // loops < 0 repeats forever; 1 (the default) plays once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Runs once when the tween reaches its end (never for endless loops or killed tweens).
  Tween& OnComplete(std::function<void()> action);

  bool active() const;
  // Ends the tween; with complete, jumps to the end value and runs the completion action.
  void Kill(bool complete = false);

 private:
  std::weak_ptr<TweenState> state_;
  bool finished_ = false;
};

class TweenRunner {
 public:
  using Getter = std::function<float()>;
  using Setter = std::function<void(float)>;

  TweenRunner() = default;
  ~TweenRunner();
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  // Starts tweening from get() (read now) to `to`. `owner` is the liveness of the object that
  // holds the value: once it is gone the tween ends without touching the value.
  Tween To(const void* target, Getter get, Setter set, float to, float duration,
           std::weak_ptr<Liveness> owner = {});

  // Advances every tween by its clock's frame time. Tweens started during the step (for example
  // by completion actions) begin with the next step.
  void Update(float gameDeltaTime, float realDeltaTime);

  // Ends the target's tweens (without completing them unless asked); returns how many.
  int Kill(const void* target, bool complete = false);
  void KillAll(bool complete = false);
  bool IsTweening(const void* target) const;
  int activeCount() const;

 private:
  void Finish(TweenState& s, bool runAction);
  std::vector<std::shared_ptr<TweenState>> tweens_;
  std::vector<std::shared_ptr<TweenState>> pending_;
  bool updating_ = false;
};

}  // namespace eng
