// The animal action button: RaycastJumpController binds one on-screen button, every frame, to the
// animal straight ahead, and the animal reacts through ButtonJumpRaycast (a hop) or
// ScaleDownOnClick (it shrinks and, small enough, reappears at its next spawn point); a hostile
// creature (an ActionButtonDeath) dies.
//
// Usage (scene):
//  - RaycastJumpController on the camera (its ray starts at that object, along its forward):
//    set `jumpButton` to the action button and `animalLayer` to the animals' layer mask.
//    Optional vertical aim help: `aimAssistAngle` > 0 also looks that many degrees above and
//    below the crosshair (in the view's vertical plane, the nearest angle first) when the
//    crosshair itself is on nothing, and `sightLayers` names what blocks those looks (terrain).
//  - ButtonJumpRaycast on an animal with a Rigidbody: set `rb`; optional `jumpParticle`,
//    `audioSource`, `jumpSound`. Terrain objects must be tagged "Chunk" for it to land.
//  - ScaleDownOnClick on an animal: set `targetObject` (the animal's body) and `spawnPoints`;
//    optional `clickParticle`, `audioSource`, `clickSound`.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace eng {
class AudioSource;
class Button;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace eng

class RaycastJumpController : public eng::Component {
 public:
  float rayDistance = 5.f;
  uint32_t animalLayer = 0;        // layer mask of the animals
  eng::Ref<eng::Button> jumpButton;
  // Vertical aim help, degrees either side of the crosshair (0: the crosshair's ray alone). A
  // small, hopping creature on a slope below or above the eye is hard to line up on a phone;
  // the player turns to face it and the action finds it up or down that line.
  float aimAssistAngle = 0.f;
  float aimAssistStep = 3.f;       // degrees between the extra looks
  uint32_t sightLayers = 0;        // layers that hide an animal from the extra looks
  int actions = 0;                 // presses that reached an animal or a creature (run report)

  void Start() override;
  void OnDestroy() override;
  void Update() override { DetectObject(); }
  // Rebinds the button's click to the animal ahead, or to nothing.
  void DetectObject();
  // The animal the button acts on now (the crosshair's, else the nearest in the aim help's
  // fan), or none.
  eng::GameObject* FindTarget() const;

 private:
  int reportSection_ = -1;
};

class ButtonJumpRaycast : public eng::Component {
 public:
  eng::Ref<eng::Rigidbody> rb;
  float jumpForce = 5.f;      // upward impulse
  float forwardForce = 2.f;   // impulse along the animal's own forward
  eng::Ref<eng::ParticleSystem> jumpParticle;  // optional
  eng::Ref<eng::AudioSource> audioSource;       // optional
  eng::AudioClipPtr jumpSound;                  // optional
  bool isGrounded = true;

  // Hops once per landing: a second press before the animal touches terrain does nothing.
  void Jump();
  void OnCollisionEnter(const eng::Collision& collision) override;
};

class ScaleDownOnClick : public eng::Component {
 public:
  eng::Ref<eng::GameObject> targetObject;   // the animal's body
  float scaleAmount = 0.8f;                 // factor per press
  float duration = 0.2f;                    // seconds of game time per shrink
  float minScaleToDisable = 0.3f;           // x scale at or below which it moves on
  std::vector<eng::Ref<eng::GameObject>> spawnPoints;  // where it reappears, in turn
  int currentSpawnIndex = 0;
  eng::Vec3 originalScale{1.f};             // recorded at start
  eng::Ref<eng::ParticleSystem> clickParticle;  // optional
  eng::Ref<eng::AudioSource> audioSource;        // optional
  eng::AudioClipPtr clickSound;                  // optional

  void Start() override;
  // A press during a running shrink restarts from the current, partly shrunk scale.
  void ScaleDown();

 private:
  eng::Routine ShrinkRoutine();
  void MoveToNextSpawnPoint();
};
