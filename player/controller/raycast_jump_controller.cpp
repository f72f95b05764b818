// Animal reactions bound to the action button: the forward ray that binds it, the hop and the
// shrink-and-respawn.
#include "player/controller/raycast_jump_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/report.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"
#include "platform/ui/selectable.h"
#include "player/controller/action_button_target.h"

using namespace eng;

void RaycastJumpController::Start() {
  Ref<RaycastJumpController> self(this);
  reportSection_ = Report::AddSection("player.actions", [self]() -> Json { return self ? Json(self->actions) : Json(); });
}

void RaycastJumpController::OnDestroy() {
  if (reportSection_ >= 0) Report::RemoveSection(reportSection_);
  reportSection_ = -1;
}

GameObject* RaycastJumpController::FindTarget() const {
  const Vec3 origin = transform().position();
  const Vec3 dir = glm::normalize(transform().forward());
  RaycastHit hit;
  if (Physics::Raycast(origin, dir, rayDistance, hit, animalLayer)) return hit.gameObject();
  if (!(aimAssistAngle > 0.f) || !(aimAssistStep > 0.f)) return nullptr;
  // The fan turns about the view's right axis, above and below in turn, nearest first. Its
  // looks stop at what hides an animal, so nothing is reached through a hill.
  const Vec3 right = transform().right();
  const uint32_t mask = animalLayer | sightLayers;
  for (float a = aimAssistStep; a <= aimAssistAngle + 1e-3f; a += aimAssistStep) {
    for (float sign : {1.f, -1.f}) {
      const Vec3 d = AngleAxis(sign * a, right) * dir;
      // Only a look that meets an animal at all needs the terrain's say.
      if (!Physics::Raycast(origin, d, rayDistance, hit, animalLayer)) continue;
      if (!Physics::Raycast(origin, d, rayDistance, hit, mask)) continue;
      GameObject* g = hit.gameObject();
      if (g && (Layers::Mask(g->layer()) & animalLayer)) return g;
    }
  }
  return nullptr;
}

void RaycastJumpController::DetectObject() {
  if (!jumpButton) return;
  jumpButton->onClick.RemoveAllListeners();
  GameObject* animal = FindTarget();
  if (!animal) return;
  Ref<RaycastJumpController> self(this);
  auto reached = [self] {
    if (self) ++self->actions;
  };
  if (auto* hop = animal->GetComponent<ButtonJumpRaycast>()) {
    Ref<ButtonJumpRaycast> r(hop);
    jumpButton->onClick.AddListener([r, reached] {
      reached();
      if (auto* h = r.get()) h->Jump();
    });
  } else if (auto* shrink = animal->GetComponent<ScaleDownOnClick>()) {
    Ref<ScaleDownOnClick> r(shrink);
    jumpButton->onClick.AddListener([r, reached] {
      reached();
      if (auto* s = r.get()) s->ScaleDown();
    });
  } else if (auto* death = animal->GetComponent<ActionButtonDeath>()) {
    // The component is also an eng::Component (the creature); hold it weakly like the others.
    if (auto* comp = dynamic_cast<Component*>(death)) {
      Ref<Component> r(comp);
      jumpButton->onClick.AddListener([r, reached] {
        reached();
        if (auto* d = dynamic_cast<ActionButtonDeath*>(r.get())) d->Die();
      });
    }
  }
}

void ButtonJumpRaycast::Jump() {
  if (!isGrounded) return;
  if (rb) rb->AddForce(kUp * jumpForce + transform().forward() * forwardForce, ForceMode::Impulse);
  if (jumpParticle) jumpParticle->Play();
  if (audioSource && jumpSound) audioSource->PlayOneShot(jumpSound);
  isGrounded = false;
}

void ButtonJumpRaycast::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("Chunk")) isGrounded = true;
}

void ScaleDownOnClick::Start() {
  if (targetObject) originalScale = targetObject->transform().localScale();
}

void ScaleDownOnClick::ScaleDown() {
  if (clickParticle) clickParticle->Play();
  if (audioSource && clickSound) audioSource->PlayOneShot(clickSound);
  // Two running shrinks would both write the scale each frame, so the old one stops first.
  StopAllRoutines();
  StartRoutine(ShrinkRoutine());
}

Routine ScaleDownOnClick::ShrinkRoutine() {
  if (!targetObject) co_return;
  Transform* target = &targetObject->transform();
  const Vec3 start = target->localScale();
  const Vec3 goal = start * scaleAmount;
  float t = 0.f;
  while (t < duration) {
    target->SetLocalScale(start + (goal - start) * Clamp01(t / duration));
    t += Time::deltaTime();
    co_await NextFrame();
    // The object may be destroyed during the wait, which would leave the raw target pointer
    // dangling.
    if (!targetObject) co_return;
  }
  target->SetLocalScale(goal);
  // With the defaults and a start at 1, full presses give 0.8, 0.64, 0.512, 0.41, 0.328 and 0.262,
  // so the sixth one respawns.
  if (goal.x <= minScaleToDisable) MoveToNextSpawnPoint();
}

void ScaleDownOnClick::MoveToNextSpawnPoint() {
  GameObject* body = targetObject.get();
  Transform* target = &body->transform();
  body->SetActive(false);
  // Without spawn points the animal comes back at full size where it stood.
  if (!spawnPoints.empty()) {
    currentSpawnIndex += 1;
    // The index advances before use: with three points and a start at 0, the visits run 1, 2, 0.
    if (currentSpawnIndex >= int(spawnPoints.size())) currentSpawnIndex = 0;
    if (GameObject* p = spawnPoints[currentSpawnIndex]) target->SetPosition(p->transform().position());
  }
  target->SetLocalScale(originalScale);
  body->SetActive(true);
}
