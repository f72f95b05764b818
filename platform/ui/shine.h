// Shine: a bright diagonal band that sweeps across a UI element (a reward button asking to be
// pressed). Real time, so it keeps moving while the game is paused.
#pragma once
#include "platform/core/component.h"
#include "platform/ui/graphic.h"

namespace eng {

class Shine : public Component, public IUIOverlay {
 public:
  float brightness = 0.5f;  // opacity of the band's core, 0..1
  bool loop = true;
  float duration = 0.8f;    // seconds for one sweep
  float interval = 1.2f;    // seconds of rest between sweeps
  float width = 0.25f;      // band width as a fraction of the element's width

  // Starts the sweep from the beginning.
  void Play();
  bool playing() const;
  void OnEnable() override { Play(); }
  void PopulateOverlay(UIDrawContext& ctx) override;

 private:
  double start_ = 0.0;
};

}  // namespace eng
