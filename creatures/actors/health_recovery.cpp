// HealthRecovery: the calm timer and the climb back to full health.
#include "creatures/actors/health_recovery.h"

#include "creatures/actors/target_health.h"
#include "platform/core/time.h"

using namespace eng;

void HealthRecovery::Update() {
  TargetHealth* h = health.get();
  if (!h) return;
  const float now = h->currentHealth;
  // A drop since the last frame is a hit (or a death): the calm starts over.
  if (now <= 0.f || (last_ >= 0.f && now < last_)) calm_ = 0.f;
  else calm_ += Time::deltaTime();
  if (now > 0.f && calm_ >= calmSeconds && now < h->maxHealth) h->TakeDamage(-perSecond * Time::deltaTime());
  last_ = h->currentHealth;
}
