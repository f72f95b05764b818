// DamageFlash: health drops to a fading red overlay.
#include "creatures/actors/damage_flash.h"

#include "creatures/actors/target_health.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"

using namespace eng;

void DamageFlash::Start() {
  if (health) last_ = health->currentHealth;
  if (flash) flash->SetAlpha(0.f);
}

// Health is polled once a frame, so several hits between two frames make one flash, and healing
// makes none.
void DamageFlash::Update() {
  if (!health || !flash) return;
  const float now = health->currentHealth;
  if (last_ >= 0.f && now < last_) {
    alpha_ = peakAlpha;
    if (hurt) hurt->Play();
  }
  last_ = now;
  // Scaling by peakAlpha makes a full fade last fadeSeconds whatever the peak; a new hit restarts
  // it from the top.
  if (alpha_ > 0.f) alpha_ = std::max(0.f, alpha_ - peakAlpha * Time::deltaTime() / fadeSeconds);
  flash->SetAlpha(alpha_);
}
