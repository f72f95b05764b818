// PixelTransition: when its object is shown, the picture starts fully pixelated and clears over
// `transitionAMount` seconds after `startDelay`, both in real time.
#pragma once
#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"

class PixelTransition : public eng::Component {
 public:
  eng::Ref<eng::PixelationEffect> _imageEffect;  // taken from this object when unset
  float startDelay = 0.f;                        // seconds of real time
  int transitionAMount = 1;                      // fade length in whole seconds

  void OnEnable() override;

 private:
  eng::Routine Transition();
};
