// First-person movement and look: velocity with carried-over vertical speed, the two-ray step
// probe, and yaw on the body with clamped pitch on the camera.
#include "player/controller/sc_fps_controller.h"

#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/report.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "player/controller/input_cover.h"
#include "player/controller/player_report.h"

using namespace eng;

namespace {

// The nearest hit along the probe that is not the player's own capsule: the probe starts at the
// feet, on or inside the capsule, and must only see the world in front.
bool ProbeHits(Vec3 origin, Vec3 dir, float length, const Collider* self) {
  for (const RaycastHit& h : Physics::RaycastAll(origin, dir, length, kAllLayers))
    if (h.collider != self) return true;
  return false;
}

}  // namespace

void SC_FPSController::Start() {
  if (!characterController) characterController = gameObject()->GetComponent<CharacterController>();
  Input::SetCursorLocked(true);
  Ref<SC_FPSController> self(this);
  reportSection_ = Report::AddSection("player", [self]() -> Json {
    SC_FPSController* c = self.get();
    if (!c) return nullptr;
    return PlayerReportSection(c->transform(), c->playerCamera ? &c->playerCamera->transform() : nullptr);
  });
}

void SC_FPSController::OnDestroy() {
  if (reportSection_ >= 0) Report::RemoveSection(reportSection_);
  reportSection_ = -1;
}

void SC_FPSController::Update() {
  HandleMovement();
  HandleMouseLook();
}

void SC_FPSController::HandleMovement() {
  const Vec3 forward = transform().forward();
  const Vec3 right = transform().right();
  const float speed = Input::GetKey(Key::LeftShift) ? runningSpeed : walkingSpeed;
  // A full-screen ad in front holds the player still: keys held down there must not walk the
  // player about unseen.
  const bool steer = canMove && !InputCover::FullScreenAdInFront();
  const float forwardAmount = steer ? speed * Input::GetAxis("Vertical") : 0.f;
  const float sideAmount = steer ? speed * Input::GetAxis("Horizontal") : 0.f;

  const float keptVertical = moveDirection.y;
  moveDirection = forward * forwardAmount + right * sideAmount;
  // A body lifted by the step probe last frame still counts as standing: the lift leaves it
  // hovering by the edge, and without this it would fall back before the climb completes.
  const bool grounded = characterController && (characterController->isGrounded() || stepLifted_);
  stepLifted_ = false;
  const bool jumpHeld = Input::GetButton("Jump");
  const Vec3 walk(moveDirection.x, 0.f, moveDirection.z);
  if (jumpHeld && steer && grounded)
    moveDirection.y = jumpSpeed;
  else if (autoJump && !jumpHeld && steer && grounded && AutoJumpStepAhead(walk))
    moveDirection.y = jumpSpeed;
  else
    moveDirection.y = keptVertical;
  if (!grounded) moveDirection.y -= gravity * Time::deltaTime();

  if (grounded) StepClimb();
  if (characterController) characterController->Move(moveDirection * Time::deltaTime());
}

void SC_FPSController::StepClimb() {
  if (!characterController) return;
  const Vec3 origin = transform().position();
  const Vec3 forward = transform().forward();
  if (!ProbeHits(origin, forward, stepCheckDistance, characterController)) return;
  if (ProbeHits(origin + kUp * stepHeight, forward, stepCheckDistance, characterController)) return;
  characterController->Move(Vec3(0.f, stepSmooth, 0.f));
  stepLifted_ = true;
}

bool SC_FPSController::AutoJumpStepAhead(Vec3 horizontal) const {
  if (!characterController || glm::length(horizontal) < 0.5f) return false;
  const Vec3 dir = glm::normalize(horizontal);
  const Vec3 origin = transform().position();
  const Collider* self = characterController.get();
  return ProbeHits(origin + kUp * 0.5f, dir, autoJumpReach, self) &&
         !ProbeHits(origin + kUp * 1.5f, dir, autoJumpReach, self) &&
         !ProbeHits(origin + kUp * 2.6f, dir, autoJumpReach, self);
}

void SC_FPSController::HandleMouseLook() {
  if (!canMove) return;
  rotationX -= Input::GetAxis("Mouse Y") * (invertLook ? -lookSpeed : lookSpeed);
  rotationX = Clamp(rotationX, -lookXLimit, lookXLimit);
  if (playerCamera) playerCamera->transform().SetLocalRotation(AngleAxis(rotationX, kRight));
  transform().SetRotation(transform().rotation() * AngleAxis(Input::GetAxis("Mouse X") * lookSpeed, kUp));
}
