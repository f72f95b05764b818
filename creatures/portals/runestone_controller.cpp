// Runestone_Controller: set-up, the guarded toggle, the fade and the awake animation.
#include "creatures/portals/runestone_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

using namespace eng;
using namespace portal_fx;

// Drives the whole stone from one value, fadeFloat. Awake puts the parts in their dormant state,
// and ToggleRuneStone starts TransitionSequence, which moves fadeFloat towards 1 or 0 and derives
// glow, light, volumes and rock height from it each frame. On reaching 1 it starts
// AnimateActiveEffects, which loops until a toggle off stops it. The flag activated holds the
// state being aimed for, while inTransition keeps a second transition from starting.
void Runestone_Controller::Awake() {
  myTF = gameObject();
  if (!effectsParticles.empty() && effectsParticles[0]) coreParticlesTF = effectsParticles[0]->gameObject();
  ColourAll(effectsParticles, effectsColor);
  if (runeStoneRenderer) {
    matInstance = runeStoneRenderer->material(0);
    if (matInstance) {
      matInstance->SetColor(kEmissionColor, effectsColor);
      matInstance->SetFloat(kEmissionStrength, 0.f);
    }
  }
  rocks.clear();
  if (rocksBaseTF)
    for (int i = 0; i < rocksBaseTF->transform().childCount() && i < 4; ++i) {
      GameObject* rock = rocksBaseTF->transform().GetChild(i)->gameObject();
      rocks.push_back(rock);
      // The rocks take the stone's own material, so the one glow strength written per frame in the
      // transition lights them as well.
      if (auto* r = rock->GetComponent<MeshRenderer>(); r && matInstance) r->SetSharedMaterial(matInstance);
    }
  runesWantedeColor = effectsColor;
  // Colour is set once here with alpha 0; the transition later writes alpha alone.
  runesWantedeColor.a = 0.f;
  runeRenderers.clear();
  for (const auto& rune : runes)
    if (rune)
      if (auto* s = rune->GetComponent<SpriteRenderer>()) {
        s->color = runesWantedeColor;
        runeRenderers.push_back(s);
      }
  Volume(forceFieldAudio.get(), 0.f);
  Volume(cracklingAudio.get(), 0.f);
  if (portalLight) {
    portalLight->color = effectsColor;
    portalLight->intensity = 0.f;
  }
}

void Runestone_Controller::ToggleRuneStone(bool _activate) {
  // Since activated flips as soon as a transition starts, inTransition is tested too: a toggle off
  // halfway up is dropped, not queued.
  if (inTransition || _activate == activated) return;
  Play(implodeAudio.get());
  if (_activate) {
    activated = true;
    transitionCor = StartRoutine(TransitionSequence());
    for (size_t i = 0; i < effectsParticles.size() && i < 2; ++i)
      if (effectsParticles[i]) effectsParticles[i]->Play();
    Play(forceFieldAudio.get());
    Play(cracklingAudio.get());
  } else {
    activated = false;
    // The idle loop writes the rock base height and the light as well, so it has to stop before
    // the downward fade takes them over.
    if (animating) {
      StopRoutine(animateCor);
      animating = false;
    }
    transitionCor = StartRoutine(TransitionSequence());
  }
}

// Rune rings about the stone's right axis, rock base about its up axis, the rocks about its
// forward axis; `rate` scales every speed (the fade while in transition, 1 when awake).
void Runestone_Controller::TurnParts(float rate, float dt) {
  const Transform& me = transform();
  if (runes.size() > 0 && runes[0]) runes[0]->transform().Rotate(me.right(), -120.f * dt, Space::World);
  if (runes.size() > 1 && runes[1]) runes[1]->transform().Rotate(me.right(), 40.f * dt, Space::World);
  if (rocksBaseTF) {
    Transform& base = rocksBaseTF->transform();
    // The turn is applied in the base's own space, so the stone's up axis is first converted into
    // that space.
    base.Rotate(base.InverseTransformDirection(me.up()), rate * -120.f * dt, Space::Self);
  }
  // Alternating signs make neighbouring rocks spin opposite ways. Awake collects at most four
  // rocks, which keeps the index within this table.
  static constexpr float kRockRates[4] = {220.f, -280.f, 340.f, -300.f};
  for (size_t i = 0; i < rocks.size(); ++i)
    if (rocks[i]) rocks[i]->transform().Rotate(me.forward(), rate * kRockRates[i] * dt, Space::World);
}

Routine Runestone_Controller::TransitionSequence() {
  inTransition = true;
  const Vec3 basePos = rocksBaseTF ? rocksBaseTF->transform().localPosition() : Vec3(0.f);
  // Read once, because the idle bob can leave the base above or below kRockRise; scaling this
  // height on the way down avoids a jump.
  const float startHeight = basePos.y;
  const bool up = activated;
  for (;;) {
    const float dt = Time::deltaTime();
    // At the default speed of 0.5 a frame of 0.02 s moves the fade by 0.01, so a full run takes 2
    // s.
    fadeFloat = Toward(fadeFloat, up ? 1.f : 0.f, transitionSpeed * dt);
    // At fadeFloat 0.5 the rise gives 0.5 * 1.5 = 0.75, while a descent that began at 1.8 gives
    // 0.9.
    float height = up ? fadeFloat * kRockRise : fadeFloat * startHeight;
    if (up && fadeFloat >= 1.f) {
      // Clearing the flag does not end this pass: the lines below still write the exact end values
      // to every part, and the routine returns after the next frame.
      inTransition = false;
      animateCor = StartRoutine(AnimateActiveEffects());
    } else if (!up && fadeFloat <= 0.f) {
      inTransition = false;
      for (size_t i = 0; i < effectsParticles.size() && i < 2; ++i)
        if (effectsParticles[i]) effectsParticles[i]->Stop();
      Stop(forceFieldAudio.get());
      Stop(cracklingAudio.get());
    }
    Volume(forceFieldAudio.get(), fadeFloat * maxVolForcefield);
    Volume(cracklingAudio.get(), fadeFloat * maxVolCrackling);
    // Rune alpha follows the fade only up to 0.7, so the rings stay partly transparent when awake
    // and, going down, hold their alpha until the fade is back at that limit.
    if (fadeFloat <= kRuneAlphaLimit)
      for (const auto& s : runeRenderers)
        if (s) s->color.a = fadeFloat;
    if (matInstance) matInstance->SetFloat(kEmissionStrength, fadeFloat);
    if (rocksBaseTF) {
      Vec3 p = rocksBaseTF->transform().localPosition();
      rocksBaseTF->transform().SetLocalPosition({p.x, height, p.z});
    }
    TurnParts(fadeFloat, dt);
    if (portalLight) portalLight->intensity = fadeFloat * maxIntPortalLight;
    if (coreParticlesTF) coreParticlesTF->transform().SetLocalScale(Vec3(fadeFloat));
    co_await NextFrame();
    if (!inTransition) co_return;
  }
}

Routine Runestone_Controller::AnimateActiveEffects() {
  animating = true;
  // Only x and z are kept; the height is computed anew from the curve each frame, so no error
  // builds up.
  const Vec3 basePos = rocksBaseTF ? rocksBaseTF->transform().localPosition() : Vec3(0.f);
  float animTime = 0.f;
  float lightTarget = maxIntPortalLight;
  while (animating) {
    const float dt = Time::deltaTime();
    // The phase runs from 0 to 5 at transitionSpeed, 10 s per round at the default, then restarts
    // at 0. The curve needs equal values at both ends to loop without a jump; with no curve the
    // base rests at kRockRise.
    animTime = Toward(animTime, 5.f, transitionSpeed * dt);
    if (animTime >= 5.f) animTime = 0.f;
    if (rocksBaseTF)
      rocksBaseTF->transform().SetLocalPosition({basePos.x, Eval(rockAnimCurve, animTime) + kRockRise, basePos.z});
    if (rocksBaseTF) rocksBaseTF->transform().Rotate(transform().up(), -120.f * dt, Space::World);
    // Rocks and runes at full rate (the base turned above in world axes).
    const Transform& me = transform();
    if (runes.size() > 0 && runes[0]) runes[0]->transform().Rotate(me.right(), -120.f * dt, Space::World);
    if (runes.size() > 1 && runes[1]) runes[1]->transform().Rotate(me.right(), 40.f * dt, Space::World);
    static constexpr float kRockRates[4] = {220.f, -280.f, 340.f, -300.f};
    for (size_t i = 0; i < rocks.size(); ++i)
      if (rocks[i]) rocks[i]->transform().Rotate(me.forward(), kRockRates[i] * dt, Space::World);
    if (Light* l = portalLight.get()) {
      // The comparison can be exact because Toward lands on its target. With maxIntPortalLight 2
      // each new target lies between 1.5 and 2.5.
      if (l->intensity == lightTarget) lightTarget = maxIntPortalLight + Random::Range(-0.5f, 0.5f);
      l->intensity = Toward(l->intensity, lightTarget, 1.5f * dt);
    }
    co_await NextFrame();
  }
}
