// HopSquash: vertical speed to body scale, volume kept.
#include "creatures/actors/hop_squash.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

using namespace eng;

void HopSquash::Start() {
  if (!rb) rb = gameObject()->GetComponent<Rigidbody>();
}

void HopSquash::Update() {
  if (!body || !rb) return;
  const float vy = rb->velocity().y;
  // Rising stretches; a landing (a fast fall that stops) squashes for a moment.
  float goal = Clamp(vy * stretchPerSpeed, -maxStretch, maxStretch);
  if (lastVy_ < -2.f && vy > -0.5f) stretch_ = -maxStretch;
  if (vy - lastVy_ > 3.f && vy > 2.f && voice) voice->Play();  // an impulse upwards: a hop
  lastVy_ = vy;
  stretch_ += (goal - stretch_) * Clamp01(Time::deltaTime() * followRate);
  const float h = 1.f + stretch_;
  const float w = 1.f / std::sqrt(h);
  body->transform().SetLocalScale({w, h, w});
}
