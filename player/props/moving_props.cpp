// TriggerRotateY's turn, RotateObjectsOnMove's wheels and RotatorTool's spin.
#include "player/props/moving_props.h"

#include "platform/core/time.h"

using namespace eng;

void TriggerRotateY::OnTriggerEnter(Collider&) {
  if (isRotating) return;  // an overlap during a turn is ignored
  isRotating = true;
  StartRoutine(Turn());
}

Routine TriggerRotateY::Turn() {
  // Both ends are fixed once, so each step is worked out from them and rounding does not add up.
  const float startY = transform().eulerAngles().y;
  const float endY = startY + rotateAngleY;
  float elapsed = 0.f;
  while (elapsed < rotateTime) {
    const Vec3 e = transform().eulerAngles();
    // From yaw 10 with the defaults, 0.1 s gives 10 + 90 × 1/3 = 40. Pitch and roll are read anew,
    // so changes made to them during the turn survive.
    transform().SetEulerAngles({e.x, startY + (endY - startY) * Clamp01(elapsed / rotateTime), e.z});
    elapsed += Time::deltaTime();
    co_await NextFrame();
  }
  const Vec3 e = transform().eulerAngles();
  // The loop stops without writing the full angle, so it is set here. A rotateTime of 0 skips the
  // loop and jumps straight to the end.
  transform().SetEulerAngles({e.x, endY, e.z});
  isRotating = false;
}

void RotateObjectsOnMove::Start() {
  // Without this the first Update would measure the distance from the origin and take it for
  // movement.
  if (mainObject) lastPosition = mainObject->transform().position();
}

void RotateObjectsOnMove::Update() {
  if (!mainObject) return;
  const Vec3 now = mainObject->transform().position();
  if (glm::length(now - lastPosition) > movementThreshold)
    for (const Ref<GameObject>& o : objectsToRotate)
      if (o) o->transform().Rotate(kRight, rotationSpeed * Time::deltaTime(), Space::Self);
  // Stored on every frame, moving or not, so the threshold is compared with one frame's travel.
  lastPosition = now;
}

void RotatorTool::Start() {
  if (!rotatingTransform) rotatingTransform = gameObject();
}

void RotatorTool::Update() {
  if (!rotateOnn || !rotatingTransform) return;
  rotatingTransform->transform().Rotate(rotationAxis, rotationSpeed * Time::deltaTime(), rotationSpace);
}
