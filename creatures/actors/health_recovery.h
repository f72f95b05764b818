// HealthRecovery: the player's slow recovery out of combat. Once no hit has landed for
// `calmSeconds` of game time, health climbs back by `perSecond` points a second up to full,
// through TargetHealth's own damage path (a negative amount heals, never beyond its maximum). A
// hit starts the calm over; a dead player (health 0) does not recover: only a revive or a
// respawn brings them back.
//
// Usage (scene): beside the player's TargetHealth; set `health`.
#pragma once
#include "platform/core/object.h"

class TargetHealth;

class HealthRecovery : public eng::Component {
 public:
  eng::Ref<TargetHealth> health;
  float calmSeconds = 4.f;  // game time without a hit before recovery starts
  float perSecond = 5.f;    // health points a second while recovering

  void Update() override;

  // Game time since the last hit (or since the player came back from a death).
  float calm() const { return calm_; }

 private:
  float calm_ = 0.f;
  float last_ = -1.f;  // health the last frame ended with (-1: not yet seen)
};
