// TweenSystem: steps the engine's tweens after LateUpdate (game time with the time scale, real
// time without). The Tweens:: helpers start the common tweens on the running engine's system:
// opacity of an Image, Text or CanvasGroup, and uniform scale of a Transform. Each tween's
// target key is the component or transform it animates.
#pragma once
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/tween.h"

namespace eng {

class TweenSystem : public EngineSystem {
 public:
  void PostUpdate() override;
  void OnShutdown() override { runner_.KillAll(); }
  TweenRunner& runner() { return runner_; }
  static TweenSystem* Get();

 private:
  TweenRunner runner_;
};

namespace Tweens {
// Opacity (colour alpha) to `to` over `duration` seconds, linear, game time unless changed.
Tween Fade(Graphic& g, float to, float duration);
Tween Fade(CanvasGroup& g, float to, float duration);
// Uniform local scale to (to, to, to); starts from the current x scale.
Tween Scale(Transform& t, float to, float duration);

// Without a running TweenSystem the helpers above set the end value at once (logged) and run a
// completion action as soon as it is given, so game flows still finish; these report nothing.
int Kill(const void* target, bool complete = false);
void KillAll(bool complete = false);
bool IsTweening(const void* target);
}  // namespace Tweens

}  // namespace eng
