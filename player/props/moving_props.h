// Props that move parts of the scene: TriggerRotateY turns its object by a fixed yaw when any
// trigger overlap begins (a revolving gate), RotateObjectsOnMove spins parts such as wheels about
// their own x axis while a main object moves, and RotatorTool spins about a fixed axis.
//
// Usage (scene): TriggerRotateY on an object with a trigger collider (an overlap needs a moving
// side: a rigid body or the player's controller). RotateObjectsOnMove anywhere, with `mainObject`
// and `objectsToRotate` set. RotatorTool on the part to spin (or set `rotatingTransform`); it
// spins while `rotateOnn`.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

class TriggerRotateY : public eng::Component {
 public:
  float rotateAngleY = 90.f;  // degrees per turn
  float rotateTime = 0.3f;    // seconds of game time per turn
  bool isRotating = false;

  void OnTriggerEnter(eng::Collider& other) override;

 private:
  eng::Routine Turn();
};

class RotateObjectsOnMove : public eng::Component {
 public:
  eng::Ref<eng::GameObject> mainObject;
  std::vector<eng::Ref<eng::GameObject>> objectsToRotate;  // empty entries are skipped
  float rotationSpeed = 100.f;     // degrees per second
  float movementThreshold = 0.01f; // units per frame
  eng::Vec3 lastPosition{0.f};

  void Start() override;
  void Update() override;
};

class RotatorTool : public eng::Component {
 public:
  bool rotateOnn = false;
  eng::Ref<eng::GameObject> rotatingTransform;  // its own object if unset
  eng::Vec3 rotationAxis{0.f};
  eng::Space rotationSpace = eng::Space::Self;
  float rotationSpeed = 1.f;  // degrees per second

  void Start() override;
  void Update() override;
};
