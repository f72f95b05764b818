// DamageFlash: a red flash over the view and a short cry each time the player's health drops,
// so a hit from a shot nobody saw coming is felt at once. Purely feedback; it changes no health.
//
// Usage (scene): on the HUD; `health` is the player's TargetHealth, `flash` a full-screen image
// (kept transparent and without raycasts), `hurt` an optional audio source with its clip.
#pragma once
#include "platform/core/object.h"

namespace eng {
class AudioSource;
class Image;
}  // namespace eng
class TargetHealth;

class DamageFlash : public eng::Component {
 public:
  eng::Ref<TargetHealth> health;
  eng::Ref<eng::Image> flash;
  eng::Ref<eng::AudioSource> hurt;
  float peakAlpha = 0.35f;   // opacity right after a hit
  float fadeSeconds = 0.45f; // game time back to clear

  void Start() override;
  void Update() override;

 private:
  float last_ = -1.f;
  float alpha_ = 0.f;
};
