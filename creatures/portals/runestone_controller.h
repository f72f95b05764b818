// Runestone_Controller: a rune stone that wakes with a two-second glow: its rocks rise and turn
// around it, two rune rings fade in and spin, its light and force-field sounds swell; once awake
// the rocks bob on a curve and the light flickers. Toggled by ToggleRuneStone(bool); a toggle
// while a transition runs, or one that changes nothing, is ignored.
//
// Usage (scene): set the fields below the colour; the stone's renderer gets its own material,
// shared with the rocks (the first four children of `rocksBaseTF`).
#pragma once
#include <vector>

#include "creatures/portals/portal_fx.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace eng {
class AudioSource;
class Light;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
}  // namespace eng

class Runestone_Controller : public eng::Component {
 public:
  eng::Color effectsColor{0.4f, 0.8f, 1.f, 1.f};
  eng::Ref<eng::MeshRenderer> runeStoneRenderer;
  eng::Ref<eng::GameObject> rocksBaseTF;       // parent of the floating rocks (at most 4)
  std::vector<eng::Ref<eng::ParticleSystem>> effectsParticles;  // [0] the core, [0] and [1] played
  eng::Ref<eng::Light> portalLight;
  eng::Ref<eng::AudioSource> implodeAudio, forceFieldAudio, cracklingAudio;
  std::vector<eng::Ref<eng::GameObject>> runes;  // the two rune rings
  portal_fx::Curve rockAnimCurve;                // rock height over animation time 0..5
  float maxVolForcefield = 1.f;
  float maxVolCrackling = 1.f;
  float maxIntPortalLight = 2.f;
  float transitionSpeed = 0.5f;                  // fade units per second
  eng::Ref<eng::GameObject> myTF, coreParticlesTF;
  std::vector<eng::Ref<eng::GameObject>> rocks;
  std::vector<eng::Ref<eng::SpriteRenderer>> runeRenderers;
  bool inTransition = false, activated = false, animating = false;
  eng::MaterialPtr matInstance;
  eng::Color runesWantedeColor;
  float fadeFloat = 0.f;                         // 0 dormant .. 1 active
  eng::RoutineHandle transitionCor, animateCor;

  static constexpr float kRockRise = 1.5f;  // rock base height when fully awake
  static constexpr float kRuneAlphaLimit = 0.7f;

  void Awake() override;
  void ToggleRuneStone(bool _activate);

 private:
  eng::Routine TransitionSequence();
  eng::Routine AnimateActiveEffects();
  void TurnParts(float rate, float dt);
};
