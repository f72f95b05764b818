// Particle emission, simulation and billboards.
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace eng {

namespace {
// Each system of a run draws from its own stream: the n-th one made gets the n-th seed.
struct ParticleSeeds {
  uint32_t next = 0x2545F491u;
};
}  // namespace

void ParticleSystem::Awake() {
  ParticleSeeds* seeds = Engine::CurrentRunState<ParticleSeeds>();
  // The post-increment gives each system of a run a different seed, in the order they awake.
  // Without run state, the system takes the first seed.
  rng_.seed(seeds ? seeds->next++ : ParticleSeeds{}.next);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake && !everPlayed_) Play();
}

// Clearing finished_ lets the stop action fire again after a replay. A system that has stopped
// emitting but still has live particles starts a new cycle, and the old particles stay.
void ParticleSystem::Play() {
  everPlayed_ = true;
  finished_ = false;
  if (playing_ && emitting_) return;  // playing already: keep the cycle
  playing_ = emitting_ = true;
  StartCycle();
}

void ParticleSystem::StartCycle() {
  time_ = 0.f;
  emitDebt_ = 0.f;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = emitting_ = false;
  if (clear) particles_.clear();
}

Vec3 ParticleSystem::RandomDirection() {
  std::uniform_real_distribution<float> u(0.f, 1.f);
  // Uniform over the spherical cap within spreadAngle of +y.
  float cosMax = std::cos(Clamp(spreadAngle, 0.f, 180.f) * kDeg2Rad);
  // Equal steps in the cosine cover equal areas of a sphere, so drawing the cosine evenly avoids
  // crowding around the axis. With spreadAngle 90, cosMax is 0 and a draw of 0.5 gives cosine 0.5,
  // which is 60 degrees from up.
  float cosT = 1.f - u(rng_) * (1.f - cosMax);
  // Rounding can push the difference slightly below zero, where the square root would be NaN.
  float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
  float phi = u(rng_) * 6.2831853f;
  Vec3 local(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
  return transform().rotation() * local;
}

void ParticleSystem::Emit(int n) {
  if (!gameObject()) return;
  const Vec3 origin = transform().position();
  // Particles over the cap are dropped, not owed to a later step. A negative maxParticles counts
  // as zero.
  for (int i = 0; i < n && int(particles_.size()) < std::max(maxParticles, 0); ++i) {
    Particle p;
    p.position = origin;
    p.velocity = RandomDirection() * startSpeed;
    // The floor keeps the lifetime above zero, since Contribute divides age by it.
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.f) return;
  const Vec3 g(0.f, -9.81f * gravityModifier, 0.f);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  // Dead particles go before emission so that their places under maxParticles are free again in
  // this step. Particles emitted below start at age 0 and first move in the next step.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (playing_ && emitting_) {
    float before = time_;
    time_ += dt;
    if (rateOverTime > 0.f) {
      // Only the part of the step inside the cycle owes particles. With duration 1, time 0.75, dt
      // 0.5 and rate 8, the debt grows by 8 * 0.25 = 2, not 4.
      emitDebt_ += rateOverTime * (std::min(time_, duration) - std::min(before, duration));
      int n = int(emitDebt_);
      // The fraction carries over, so low rates still emit: rate 8 with steps of 0.0625 owes 0.5
      // each time and gives one particle every second step.
      emitDebt_ -= float(n);
      Emit(n);
    }
    // A new cycle starts at time 0, so any overshoot past duration is dropped. The duration check
    // stops a looping system of zero length from bursting on every step.
    if (time_ >= duration) {
      if (loop && duration > 0.f)
        StartCycle();
      else
        emitting_ = false;
    }
  }
  // A stopped or finished system is alive while its particles are.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
  // finished_ makes the stop action run once per play. It is tested here alone, so after Stop the
  // action waits for the next Simulate with a positive dt.
  if (everPlayed_ && !playing_ && particles_.empty() && !finished_) {
    finished_ = true;
    if (stopAction == ParticleStopAction::Destroy)
      Destroy(gameObject());
    else if (stopAction == ParticleStopAction::Disable)
      gameObject()->SetActive(false);
  }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Contribute(FrameBuildContext& ctx) {
  if (particles_.empty()) return;
  if (!(ctx.cullingMask & Layers::Mask(gameObject()->layer()))) return;
  ParticleBatch batch;
  Color tint = Color::White();
  if (material) {
    batch.texture = material->mainTexture;
    batch.uvOffset = material->mainTextureOffset;
    batch.uvScale = material->mainTextureScale;
    tint = material->color;
  }
  batch.particles.reserve(particles_.size());
  for (const auto& p : particles_) {
    Color c(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a);
    if (fadeOut) c.a *= 1.f - Clamp01(p.age / p.lifetime);
    batch.particles.push_back({p.position, p.size, c});
  }
  ctx.frame.particles.push_back(std::move(batch));
}

}  // namespace eng
