// The five portal set pieces beside the rune stone: their set-ups, toggles, fades and idle
// animations.
#include "creatures/portals/portal_controllers.h"

#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

using namespace eng;
using namespace portal_fx;

namespace {
// The renderer's own copy of material `i`, its glow set to `c` at strength 0.
MaterialPtr Glow(MeshRenderer* r, int i, Color c) {
  // A missing renderer or material gives null, which the local SetFloat skips, so a set piece
  // without it still runs its fades.
  MaterialPtr m = r ? r->material(i) : nullptr;
  if (m) {
    m->SetColor(kEmissionColor, c);
    m->SetFloat(kEmissionStrength, 0.f);
  }
  return m;
}
MaterialPtr Surface(MeshRenderer* r, int i, Color c) {
  MaterialPtr m = r ? r->material(i) : nullptr;
  if (m) {
    m->SetColor(kColorMain, c);
    m->SetFloat(kPortalFade, 0.f);
  }
  return m;
}
void SetFloat(const MaterialPtr& m, const char* name, float v) {
  if (m) m->SetFloat(name, v);
}
AudioSource* At(const SoundList& s, size_t i) { return i < s.size() ? s[i].get() : nullptr; }
ParticleSystem* At(const ParticleList& p, size_t i) { return i < p.size() ? p[i].get() : nullptr; }
}  // namespace

// --- Portal_Controller ---

void Portal_Controller::Awake() {
  ColourAll(effectsParticles, effectsColor);
  frameMat = Glow(portalRenderer.get(), 0, effectsColor);
  surfaceMat = Surface(portalRenderer.get(), 1, effectsColor);
  if (portalLight) {
    portalLight->color = effectsColor;
    portalLight->intensity = 0.f;
  }
  Volume(portalAudio.get(), 0.f);
}

void Portal_Controller::TogglePortal(bool _activate) {
  // A request during a transition is dropped, not queued. The flag is set here, before the routine
  // starts, and cleared at the end of Fade, so it also covers the orb and flash waits.
  if (inTransition || _activate == activated) return;
  activated = _activate;
  inTransition = true;
  if (_activate) {
    StartRoutine(PreActivation());
  } else {
    if (auto* p = At(effectsParticles, 2)) p->Stop();
    StartRoutine(Fade(false));
  }
}

Routine Portal_Controller::PreActivation() {
  // The volume is set anew because the previous opening's Fade turned it down.
  Volume(orbAudio.get(), maxVolOrb);
  Play(orbAudio.get());
  if (auto* p = At(effectsParticles, 0)) p->Play();
  co_await WaitSeconds(kOrbSeconds);
  Play(flashAudio.get());
  Play(portalAudio.get());
  co_await WaitSeconds(kFlashSeconds);
  if (auto* p = At(effectsParticles, 2)) p->Play();
  co_await Fade(true);
}

// One value drives sound, surface, frame and light: at 0.5 the sound and the light stand at half
// their maxima.
void Portal_Controller::Apply() {
  Volume(portalAudio.get(), fadeFloat * maxVolportal);
  SetFloat(surfaceMat, kPortalFade, fadeFloat);
  SetFloat(frameMat, kEmissionStrength, fadeFloat);
  if (portalLight) portalLight->intensity = fadeFloat * maxIntPortalLight;
}

Routine Portal_Controller::Fade(bool up) {
  for (;;) {
    const float dt = Time::deltaTime();
    fadeFloat = Toward(fadeFloat, up ? 1.f : 0.f, transitionSpeed * dt);
    if (up && orbAudio) {
      // The orb sound loses 0.1 of volume per second and is stopped when the portal is fully open,
      // whatever volume is left.
      orbAudio->volume = std::max(0.f, orbAudio->volume - 0.1f * dt);
      if (fadeFloat >= 1.f) orbAudio->Stop();
    }
    // Applied before the end test, so the final 1 or 0 is written too.
    Apply();
    const bool done = up ? fadeFloat >= 1.f : fadeFloat <= 0.f;
    if (done) {
      if (!up) {
        Stop(portalAudio.get());
        if (auto* p = At(effectsParticles, 2)) p->Stop();
      }
      inTransition = false;
      co_return;
    }
    co_await NextFrame();
  }
}

// --- PortalGate_Controller ---

void PortalGate_Controller::OnEnable() {
  ColourAll(effectsParticles, effectsColor);
  glowMat = Glow(gateRenderer.get(), 0, effectsColor);
  surfaceMat = Surface(gateRenderer.get(), 1, effectsColor);
  // The symbol shares the gate's glow material, so one write in Fade lights both.
  if (symbolRenderer && glowMat) symbolRenderer->SetSharedMaterial(glowMat);
  if (portalLight) {
    // Must be read before the light is set to 0 below. A later enable that finds the light at 0
    // keeps the earlier full value.
    fullLight = portalLight->intensity > 0.f ? portalLight->intensity : fullLight;
    portalLight->color = effectsColor;
    portalLight->intensity = 0.f;
  }
  fadeFloat = 0.f;
  activated = inTransition = false;
}

void PortalGate_Controller::F_TogglePortalGate(bool _activate) {
  if (inTransition || _activate == activated) return;
  activated = _activate;
  inTransition = true;
  if (_activate) {
    PlayAll(effectsParticles);
    Play(portalAudio.get());
    Play(flashAudio.get());
    // A drift is started only if none is running; two at once would pull the symbol towards
    // different targets.
    if (!drift_ || !IsRoutineRunning(drift_)) drift_ = StartRoutine(SymbolDrift());
  } else {
    StopAll(effectsParticles);
  }
  StartRoutine(Fade(_activate));
}

Routine PortalGate_Controller::Fade(bool up) {
  for (;;) {
    const float dt = Time::deltaTime();
    // Opening moves at 0.2 per second and closing at 0.4, so opening takes twice as many steps.
    fadeFloat = Toward(fadeFloat, up ? 1.f : 0.f, (up ? 0.2f : 0.4f) * dt);
    SetFloat(glowMat, kEmissionStrength, fadeFloat);
    SetFloat(surfaceMat, kPortalFade, fadeFloat * 0.4f);
    if (portalLight) portalLight->intensity = fadeFloat * fullLight;
    Volume(portalAudio.get(), fadeFloat * 0.8f);
    if (up ? fadeFloat >= 1.f : fadeFloat <= 0.f) {
      if (!up) {
        Stop(portalAudio.get());
        // The symbol keeps drifting through the closing fade and stops only once the gate is dark.
        if (drift_) StopRoutine(drift_);
        drift_ = {};
      }
      inTransition = false;
      co_return;
    }
    co_await WaitSeconds(dt > 0.f ? dt : 1.f / 60.f);  // one frame's time
  }
}

Routine PortalGate_Controller::SymbolDrift() {
  if (!symbolRenderer) co_return;
  Transform& s = symbolRenderer->transform();
  const Vec3 home = s.localPosition();
  Vec3 target = home;
  float blend = 0.f;
  for (;;) {
    // On the first pass the symbol is at its target, so a new one is drawn at once, up to 0.08
    // from home in y and in z; x stays.
    if (glm::length(s.localPosition() - target) < 1e-4f) {
      target = {home.x, home.y + Random::Range(-0.08f, 0.08f), home.z + Random::Range(-0.08f, 0.08f)};
      blend = 0.f;
    } else {
      // The blend grows by 0.001 a step, so the symbol starts gently and then closes in faster:
      // after 100 steps, 4 s of waits, a step covers a tenth of the remaining gap.
      s.SetLocalPosition(Lerp(s.localPosition(), target, blend));
      blend += 0.001f;
    }
    co_await WaitSeconds(0.04f);
  }
}

// --- PortalRound_Controller ---

void PortalRound_Controller::OnEnable() {
  homePosition = transform().position();
  ColourAll(effectsParticles, effectsColor);
  glowMat = Glow(portalRoundMeshTF.get(), 0, effectsColor);
  if (portalLight) {
    fullLight = portalLight->intensity > 0.f ? portalLight->intensity : fullLight;
    portalLight->color = effectsColor;
    portalLight->intensity = 0.f;
  }
}

void PortalRound_Controller::F_TogglePortalRound(bool _activate) {
  if (_activate == activated) return;  // not guarded by a running fade
  activated = _activate;
  if (_activate) {
    PlayAll(effectsParticles);
    Play(portalAudio.get());
    if (floatingAnimationOn && !floating) float_ = StartRoutine(Floating());
  } else {
    StopAll(effectsParticles);
    if (float_) StopRoutine(float_);
    float_ = {};
    // A stopped routine cannot clear its own flag, so it is cleared here; left set, the next
    // opening would not float.
    floating = false;
  }
  if (!fading) StartRoutine(Fade());  // a running fade keeps its direction to its end
}

Routine PortalRound_Controller::Fade() {
  fading = true;
  const bool up = activated;
  for (;;) {
    const float dt = Time::deltaTime();
    // Opening at 0.1 per second takes four times as many steps as closing at 0.4.
    fadeFloat = Toward(fadeFloat, up ? 1.f : 0.f, (up ? 0.1f : 0.4f) * dt);
    SetFloat(glowMat, kEmissionStrength, fadeFloat);
    if (portalLight) portalLight->intensity = fadeFloat * fullLight;
    Volume(portalAudio.get(), fadeFloat * 0.8f);
    if (up ? fadeFloat >= 1.f : fadeFloat <= 0.f) {
      if (!up) Stop(portalAudio.get());
      fading = false;
      co_return;
    }
    co_await WaitSeconds(dt > 0.f ? dt : 1.f / 60.f);
  }
}

Routine PortalRound_Controller::Floating() {
  floating = true;
  float t = 0.f;
  for (;;) {
    t += Time::deltaTime() * floatSpeed;
    // The phase wraps to 0, so the curve needs equal values at 0 and 1 to avoid a jump; a
    // floatSpeed of 0.5 gives a cycle of 2 s.
    if (t >= 1.f) t = 0.f;
    transform().SetPosition(homePosition + kUp * Eval(floatingCurve, t));
    co_await NextFrame();
  }
}

// --- Rift_Controller ---

void Rift_Controller::Awake() {
  // The scene's own intensity becomes the peak of the fade, so it must be read before the light is
  // set to 0 below.
  if (riftLight && riftLight->intensity > 0.f) maxIntLight = riftLight->intensity;
  ColourAll(effectsParticles, effectsColor);
  glowMat = Glow(riftRenderer.get(), 0, effectsColor);
  if (riftLight) {
    riftLight->color = effectsColor;
    riftLight->intensity = 0.f;
  }
}

void Rift_Controller::F_ToggleRift(bool _activate) {
  if (inTransition || _activate == activated) return;
  activated = _activate;
  inTransition = true;
  if (_activate) {
    // System 4 is left to RuneBlasts, which restarts it at its own times.
    for (size_t i = 0; i < 4; ++i)
      if (auto* p = At(effectsParticles, i)) p->Play();
    Play(At(sounds, 0));
    blasts_ = StartRoutine(RuneBlasts());
  } else {
    if (blasts_) StopRoutine(blasts_);
    blasts_ = {};
    for (size_t i = 0; i < 3; ++i)
      if (auto* p = At(effectsParticles, i)) p->Stop();
  }
  StartRoutine(Fade(_activate));
}

Routine Rift_Controller::Fade(bool up) {
  for (;;) {
    fadeFloat = Toward(fadeFloat, up ? 1.f : 0.f, transitionSpeed * Time::deltaTime());
    Volume(At(sounds, 0), fadeFloat * 0.8f);
    SetFloat(glowMat, kEmissionStrength, fadeFloat);
    if (riftLight) riftLight->intensity = fadeFloat * maxIntLight;
    if (up ? fadeFloat >= 1.f : fadeFloat <= 0.f) {
      if (!up) Stop(At(sounds, 0));
      inTransition = false;
      co_return;
    }
    co_await NextFrame();
  }
}

Routine Rift_Controller::RuneBlasts() {
  for (;;) {
    if (ParticleSystem* p = At(effectsParticles, 4)) {
      // Stopped first so that the new duration is set on a system at rest.
      p->Stop(true);
      p->duration = Random::Range(0.8f, 1.f);
      p->Play();
    }
    if (AudioSource* s = At(sounds, 1)) {
      s->pitch = Random::Range(0.85f, 0.9f);
      s->Play();
    }
    // The first blast comes at once, the next after 2 to 6 s. The loop has no end of its own:
    // F_ToggleRift stops it when the rift closes.
    co_await WaitSeconds(Random::Range(2.f, 6.f));
  }
}

// --- Vortex_Controller ---

void Vortex_Controller::Awake() {
  if (vortexLight && vortexLight->intensity > 0.f) maxIntLight = vortexLight->intensity;
  ColourAll(effectsParticles, effectsColor);
  auto r = [this](size_t i) { return i < renderers.size() ? renderers[i].get() : nullptr; };
  // Renderers 0 and 1 share one material, 2 and 3 another, so Fade has only two to write.
  matA = Glow(r(0), 0, effectsColor);
  if (r(1) && matA) r(1)->SetSharedMaterial(matA);
  matB = Glow(r(2), 0, effectsColor);
  if (r(3) && matB) r(3)->SetSharedMaterial(matB);
  if (vortexLight) {
    vortexLight->color = effectsColor;
    vortexLight->intensity = 0.f;
  }
}

void Vortex_Controller::F_ToggleVortex(bool _activate) {
  if (inTransition || _activate == activated) return;
  activated = _activate;
  inTransition = true;
  if (_activate) {
    PlayAll(effectsParticles);
    // Fade sets the volume of sounds 1 to 3; sound 0 plays at the volume it already has.
    for (const auto& s : sounds) Play(s.get());
    jitter_ = StartRoutine(RockJitter());
  } else {
    StopAll(effectsParticles);
    if (jitter_) StopRoutine(jitter_);
    jitter_ = {};
  }
  StartRoutine(Fade(_activate));
}

Routine Vortex_Controller::Fade(bool up) {
  for (;;) {
    fadeFloat = Toward(fadeFloat, up ? 1.f : 0.f, transitionSpeed * Time::deltaTime());
    Volume(At(sounds, 1), fadeFloat * 0.8f);
    Volume(At(sounds, 2), fadeFloat * 0.8f);
    Volume(At(sounds, 3), fadeFloat * 0.2f);
    SetFloat(matA, kEmissionStrength, fadeFloat * 0.4f);
    SetFloat(matB, kEmissionStrength, fadeFloat * 0.4f);
    if (vortexLight) vortexLight->intensity = fadeFloat * maxIntLight;
    if (rocksBaseTF) {
      // Only the height changes: the rocks rise from local y 0 to 0.5 with the fade, 0.25 at
      // halfway, whatever y the scene gave them.
      Vec3 p = rocksBaseTF->transform().localPosition();
      rocksBaseTF->transform().SetLocalPosition({p.x, fadeFloat * 0.5f, p.z});
    }
    if (up ? fadeFloat >= 1.f : fadeFloat <= 0.f) {
      if (!up)
        for (const auto& s : sounds) Stop(s.get());
      inTransition = false;
      co_return;
    }
    co_await NextFrame();
  }
}

Routine Vortex_Controller::RockJitter() {
  if (!rocksBaseTF) co_return;
  std::vector<Transform*> rocks;
  std::vector<Vec3> home;
  // At most the first two children take part. Their pointers are held across the waits, so they
  // must outlive the routine.
  for (int i = 0; i < 2 && i < rocksBaseTF->transform().childCount(); ++i) {
    rocks.push_back(rocksBaseTF->transform().GetChild(i));
    home.push_back(rocks.back()->localPosition());
  }
  for (;;) {
    for (size_t i = 0; i < rocks.size(); ++i) {
      rocks[i]->SetLocalRotation(Euler(Random::Range(0.f, 360.f), Random::Range(0.f, 360.f), Random::Range(0.f, 360.f)));
      // Each offset is taken from the stored home, so the shakes of 0.05 do not add up while the
      // routine runs.
      rocks[i]->SetLocalPosition(home[i] + Random::OnUnitSphere() * 0.05f);
    }
    co_await WaitSeconds(Random::Range(0.05f, 0.1f));
  }
}
