// PlayerSounds: the sounds of the player's body: footsteps by the block underfoot at walking and
// running pace, the jump's take-off and the landing after a fall. Played by name through the
// audio manager (the effects group), skipped without one.
//
// Usage (scene): on the player object beside SC_FPSController (set `controller`, or it is found
// at start).
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

class SC_FPSController;

class PlayerSounds : public eng::Component {
 public:
  eng::Ref<SC_FPSController> controller;
  float walkStepSeconds = 0.45f;  // between footsteps at walking pace, game time
  float runStepSeconds = 0.32f;   // at running pace (over the mean of walking and running speed)
  float minStepSpeed = 1.f;       // slower than this (units per second, along the ground) is standing
  float landingSpeed = 4.f;       // falling at least this fast when touching down sounds a landing

  // What was played, for the report and tests.
  int steps = 0, jumps = 0, landings = 0;
  std::string lastStep;  // "StepEarth", ...

  void Start() override;
  void Update() override;

  // The step sound for the block under `feet` (world units), "StepStone" when none is known.
  static std::string StepSoundAt(eng::Vec3 feet);

 private:
  void Play(const std::string& name);
  bool wasGrounded_ = true;
  float lastVertical_ = 0.f;
  float stepTimer_ = 0.f;
  eng::Vec3 lastPosition_{0.f};
};
