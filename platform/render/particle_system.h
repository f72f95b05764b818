// ParticleSystem: CPU-simulated camera-facing billboards. A cycle lasts `duration` seconds of
// game time: it emits `burstCount` particles at its start and `rateOverTime` per second during
// it; particles fly from the object at `startSpeed` in random directions (within `spreadAngle`
// of its up vector) and live `startLifetime` seconds under gravity, fading out.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/render_contributor.h"

namespace eng {

enum class ParticleStopAction { None, Disable, Destroy };

struct Particle {
  Vec3 position{0.f};  // world
  Vec3 velocity{0.f};  // world units per second
  float age = 0.f, lifetime = 1.f;
  float size = 0.1f;
  Color color = Color::White();
};

class ParticleSystem : public Component, public RenderContributor {
 public:
  // Main settings; change `duration` only while stopped.
  float duration = 1.f;
  bool loop = false;
  bool playOnAwake = true;
  float startLifetime = 1.f;
  float startSpeed = 3.f;
  float startSize = 0.15f;
  Color startColor = Color::White();
  float gravityModifier = 1.f;  // x 9.81 world units/s^2 downwards
  float spreadAngle = 180.f;    // degrees from the object's up; 180 = every direction
  int burstCount = 20;
  float rateOverTime = 0.f;     // particles per second while emitting
  int maxParticles = 500;
  bool fadeOut = true;          // alpha goes to 0 over each particle's life
  ParticleStopAction stopAction = ParticleStopAction::None;
  // Texture, its offset/scale (a block's atlas tile) and tint come from this material.
  MaterialPtr material;

  void Play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits n particles now.
  void Emit(int n);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  // Playing or with live particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }

  // Advances by dt seconds (Update calls it with the game frame time).
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Contribute(FrameBuildContext& ctx) override;

 private:
  void StartCycle();
  Vec3 RandomDirection();
  std::vector<Particle> particles_;
  std::minstd_rand rng_;  // its own stream: effects must not shift the game's random draws
  float time_ = 0.f;      // into the current cycle
  float emitDebt_ = 0.f;  // fractional particles owed by rateOverTime
  bool playing_ = false, emitting_ = false;
  bool everPlayed_ = false, finished_ = false;
};

}  // namespace eng
