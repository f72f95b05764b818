// SC_FPSController: the first-person body. Walks, runs, jumps and falls through the character
// controller on its own object, climbs low steps with two forward probes, yaws the body and
// pitches the camera from the look axes, and locks the cursor when it starts.
//
// Usage (scene): on the player object (tagged "Player"), beside a CharacterController whose
// capsule rests its lower tip at or just below the object's origin (the step probes start at
// the origin, i.e. at the feet). Set `playerCamera` to the first-person camera, a child of the
// player at eye height; everything else has working defaults.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng {
class Camera;
class CharacterController;
}  // namespace eng

class SC_FPSController : public eng::Component {
 public:
  float walkingSpeed = 7.5f;       // units per second at full stick
  float runningSpeed = 11.5f;      // while left Shift is held
  float jumpSpeed = 8.f;           // vertical speed at take-off, units per second
  float gravity = 20.f;            // units per second squared, only while airborne
  eng::Ref<eng::Camera> playerCamera;
  float lookSpeed = 2.f;           // degrees per unit of look axis, per frame
  float lookXLimit = 45.f;         // pitch limit up and down, degrees
  float stepHeight = 0.4f;         // height of the upper probe above the origin
  float stepCheckDistance = 0.3f;  // length of both probes
  float stepSmooth = 0.1f;         // lift per frame while a step is climbed, units
  eng::Ref<eng::CharacterController> characterController;  // found at start when unset
  eng::Vec3 moveDirection{0.f};    // world-space velocity, units per second
  float rotationX = 0.f;           // camera pitch, degrees; positive looks down
  bool canMove = true;             // false ignores stick, jump and look (gravity still acts)
  bool invertLook = false;         // the look axis "Mouse Y" turned round: up looks down
  // Walking into a one-block step starts the jump by itself (the same jump as the key's): only
  // when grounded and walking, the jump key not held, something at knee height in the walking
  // direction and nothing at 1.5 or 2.6 units (so never into a two-block wall, nor onto a step
  // without room to stand). Walking off a ledge has nothing in front and never jumps.
  bool autoJump = false;
  float autoJumpReach = 0.75f;     // probe length from the body's axis, units (capsule radius + a little)

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void HandleMovement();
  void HandleMouseLook();
  // Runs only while grounded (the movement step checks).
  void StepClimb();
  // Whether the walk `horizontal` (world units per second) runs into a step that auto-jump takes.
  bool AutoJumpStepAhead(eng::Vec3 horizontal) const;

 private:
  int reportSection_ = -1;  // the run report's "player" section, while this body lives
  bool stepLifted_ = false;  // the probe lifted the body in the last movement step
};
