// PixelTransition: pixelation strength from 1 down to 0 in real time.
#include "meta/loading/pixel_transition.h"

#include <algorithm>

#include "platform/core/time.h"

// Each showing sets full pixelation at once, drops any earlier fade and starts a routine that
// lowers the strength frame by frame, checking the effect again after each wait because it may be
// gone by then.
void PixelTransition::OnEnable() {
  if (!_imageEffect) _imageEffect = gameObject()->GetComponent<eng::PixelationEffect>();
  if (!_imageEffect) return;
  _imageEffect->strength = 1.f;
  StopAllRoutines();
  StartRoutine(Transition());
}

eng::Routine PixelTransition::Transition() {
  co_await eng::WaitRealtime(startDelay);
  if (!_imageEffect) co_return;
  _imageEffect->strength = 1.f;
  float duration = float(transitionAMount);
  float t = 0.f;
  while (duration > t) {
    t += eng::Time::unscaledDeltaTime();
    if (!_imageEffect) co_return;
    // With a duration of 2 seconds, 0.5 seconds in gives 1 - 0.25 = 0.75.
    _imageEffect->strength = 1.f - std::clamp(t / duration, 0.f, 1.f);
    co_await eng::NextFrame();
  }
  if (_imageEffect) _imageEffect->strength = 0.f;
}
