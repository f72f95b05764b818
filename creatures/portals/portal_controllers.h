// The portal set pieces that share the rune stone's shape (set-up, guarded toggle, a fade that
// drives glow, light and sound from one value between 0 and 1, an optional idle animation):
//   Portal_Controller       an orb charges for 2.5 s, then the portal surface fades in (0.3/s)
//   PortalGate_Controller   a gate whose symbol drifts while it glows (0.2/s up, 0.4/s down)
//   PortalRound_Controller  a floating ring (0.1/s up, 0.4/s down); its fade keeps its direction
//   Rift_Controller         a rift with rune blasts every 2-6 s (0.8/s)
//   Vortex_Controller       a vortex whose rocks jitter (0.6/s)
// Every particle effect takes the controller's colour at set-up; each renderer's glow is its own
// material copy, so two set pieces never share a glow.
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
}  // namespace eng

using ParticleList = std::vector<eng::Ref<eng::ParticleSystem>>;
using SoundList = std::vector<eng::Ref<eng::AudioSource>>;

class Portal_Controller : public eng::Component {
 public:
  eng::Color effectsColor{1.f, 0.55f, 0.2f, 1.f};
  eng::Ref<eng::MeshRenderer> portalRenderer;  // [0] frame glow, [1] the portal surface
  ParticleList effectsParticles;               // [0] the orb, [2] the open portal
  eng::Ref<eng::Light> portalLight;
  eng::Ref<eng::AudioSource> orbAudio, flashAudio, portalAudio;
  float maxVolOrb = 0.08f, maxVolportal = 0.8f, maxIntPortalLight = 4.f, transitionSpeed = 0.3f;
  bool inTransition = false, activated = false;
  float fadeFloat = 0.f;
  eng::MaterialPtr frameMat, surfaceMat;

  static constexpr float kOrbSeconds = 2.2f, kFlashSeconds = 0.3f;

  void Awake() override;
  void TogglePortal(bool _activate);

 private:
  eng::Routine PreActivation();
  eng::Routine Fade(bool up);
  void Apply();
};

class PortalGate_Controller : public eng::Component {
 public:
  eng::Color effectsColor{0.5f, 1.f, 0.6f, 1.f};
  eng::Ref<eng::MeshRenderer> gateRenderer;    // [0] glow, [1] the portal surface
  eng::Ref<eng::MeshRenderer> symbolRenderer;  // uses the gate's material [0]
  ParticleList effectsParticles;
  eng::Ref<eng::Light> portalLight;
  eng::Ref<eng::AudioSource> portalAudio, flashAudio;
  bool inTransition = false, activated = false;
  float fadeFloat = 0.f, fullLight = 0.f;
  eng::MaterialPtr glowMat, surfaceMat;

  void OnEnable() override;
  void F_TogglePortalGate(bool _activate);

 private:
  eng::Routine Fade(bool up);
  eng::Routine SymbolDrift();
  eng::RoutineHandle drift_;
};

class PortalRound_Controller : public eng::Component {
 public:
  eng::Color effectsColor{0.7f, 0.5f, 1.f, 1.f};
  eng::Ref<eng::MeshRenderer> portalRoundMeshTF;
  ParticleList effectsParticles;
  eng::Ref<eng::Light> portalLight;
  eng::Ref<eng::AudioSource> portalAudio;
  bool floatingAnimationOn = true;
  float floatSpeed = 0.2f;
  portal_fx::Curve floatingCurve;  // height over a 0..1 phase
  bool activated = false, fading = false, floating = false;
  float fadeFloat = 0.f, fullLight = 0.f;
  eng::Vec3 homePosition{0.f};
  eng::MaterialPtr glowMat;

  void OnEnable() override;
  void F_TogglePortalRound(bool _activate);

 private:
  eng::Routine Fade();
  eng::Routine Floating();
  eng::RoutineHandle float_;
};

class Rift_Controller : public eng::Component {
 public:
  eng::Color effectsColor{1.f, 0.3f, 0.35f, 1.f};
  eng::Ref<eng::MeshRenderer> riftRenderer;
  ParticleList effectsParticles;  // [0..3] the rift, [4] the rune blast
  SoundList sounds;               // [0] the hum, [1] the blast
  eng::Ref<eng::Light> riftLight;
  float maxIntLight = 4.f, transitionSpeed = 0.8f;
  bool inTransition = false, activated = false;
  float fadeFloat = 0.f;
  eng::MaterialPtr glowMat;

  void Awake() override;
  void F_ToggleRift(bool _activate);

 private:
  eng::Routine Fade(bool up);
  eng::Routine RuneBlasts();
  eng::RoutineHandle blasts_;
};

class Vortex_Controller : public eng::Component {
 public:
  eng::Color effectsColor{0.3f, 0.6f, 1.f, 1.f};
  std::vector<eng::Ref<eng::MeshRenderer>> renderers;  // [0] shared with [1], [2] shared with [3]
  eng::Ref<eng::GameObject> rocksBaseTF;                // its first two children jitter
  ParticleList effectsParticles;
  SoundList sounds;                                     // [1], [2] at 0.8, [3] at 0.2
  eng::Ref<eng::Light> vortexLight;
  float maxIntLight = 4.f, transitionSpeed = 0.6f;
  bool inTransition = false, activated = false;
  float fadeFloat = 0.f;
  eng::MaterialPtr matA, matB;

  void Awake() override;
  void F_ToggleVortex(bool _activate);

 private:
  eng::Routine Fade(bool up);
  eng::Routine RockJitter();
  eng::RoutineHandle jitter_;
};
