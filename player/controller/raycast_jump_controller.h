// The animal action button: RaycastJumpController binds one on-screen button, every frame, to the
// animal straight ahead, and the animal reacts through ButtonJumpRaycast (a hop) or
// ScaleDownOnClick (it shrinks and, small enough, reappears at its next spawn point); a hostile
// creature (an ActionButtonDeath) dies.
//
// Usage (scene):
//  - RaycastJumpController on the camera (its ray starts at that object, along its forward):
//    set `jumpButton` to the action button and `animalLayer` to the animals' layer mask.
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

  void Update() override { DetectObject(); }
  // Rebinds the button's click to the animal ahead, or to nothing.
  void DetectObject();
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
