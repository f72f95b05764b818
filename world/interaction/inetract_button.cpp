// The dig button's hold step and the place button's tap step.
#include "world/interaction/inetract_button.h"

#include <algorithm>

#include "meta/audio/audio_manager_new.h"
#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"
#include "player/controller/mini_player.h"
#include "player/managers/game_manager.h"
#include "player/managers/ui_manager.h"
#include "world/interaction/world_interactor.h"

using namespace eng;

namespace {

// "Dig" sounds once per hold as the progress passes each mark.
constexpr float kDigMarks[] = {0.2f, 0.4f, 0.6f, 0.8f};
constexpr int kDigMarkCount = int(sizeof(kDigMarks) / sizeof(kDigMarks[0]));

void PlayDig() {
  if (AudioManagerNew::Instance) AudioManagerNew::Instance->Play("Dig");
}

}  // namespace

// An interactor of another type fails the cast and leaves the scene's own reference in place.
void InetractButton::Start() {
  // The manager's references win; a scene without one keeps what it set itself.
  if (GameManager* gm = GameManager::instance) {
    if (auto* wi = dynamic_cast<WorldInteractor*>(gm->worldInteractor.get())) worldInteractor = wi;
    if (gm->player) miniPlayer = gm->player.get();
  }
}

// Starts a new hold from zero, even if the previous press was never released.
void InetractButton::PointerDown() {
  isPointerDown = true;
  pointerDownTime = Time::time();
  holdCompleted = false;
  digMarksSounded_ = 0;
  ResetEffects();
}

void InetractButton::Update() {
  if (!isDiggingButton || !isPointerDown || holdCompleted) return;
  const float elapsed = Time::time() - pointerDownTime;
  // A threshold of zero or less counts as complete at once, which also avoids dividing by zero.
  const float progress = holdTimeThreshold > 0.f ? Clamp01(elapsed / holdTimeThreshold) : 1.f;
  SetFiller(progress);
  if (worldInteractor) worldInteractor->UpdateCrackEffect(progress);
  if (miniPlayer) miniPlayer->UpdateToolAnimation(progress);
  // A loop, because one long frame can pass several marks: going from 0.15 to 0.45 sounds twice,
  // for 0.2 and 0.4.
  while (digMarksSounded_ < kDigMarkCount && progress >= kDigMarks[digMarksSounded_]) {
    ++digMarksSounded_;
    PlayDig();
  }
  if (elapsed >= holdTimeThreshold) {
    // Stops further Update passes for this press, so holding on does not dig again; only
    // PointerDown clears it.
    holdCompleted = true;
    if (worldInteractor) {
      worldInteractor->HandleInteraction(true);
      worldInteractor->UpdateCrackEffect(0.f);
    }
    if (miniPlayer) miniPlayer->ResetToolAnimation();
    SetFiller(0.f);
  }
}

void InetractButton::PointerUp() {
  if (!isPointerDown) return;
  const float elapsed = Time::time() - pointerDownTime;
  if (!holdCompleted && !isDiggingButton && elapsed <= tapTimeThreshold && worldInteractor) {
    worldInteractor->HandleInteraction(false);  // which sounds "Place" when a block goes in
  }
  isPointerDown = false;
  ResetEffects();
}

void InetractButton::OnDisable() {
  // A button hidden mid-press never hears its release: drop the press with its effects.
  if (!isPointerDown) return;
  isPointerDown = false;
  ResetEffects();
}

// The place button runs this as well, so its press and release also clear the filler in the HUD.
void InetractButton::ResetEffects() {
  SetFiller(0.f);
  if (worldInteractor) worldInteractor->UpdateCrackEffect(0.f);
  if (miniPlayer) miniPlayer->ResetToolAnimation();
}

void InetractButton::SetFiller(float amount) {
  if (UIManager* ui = UIManager::Instance)
    if (Image* f = ui->filler.get()) f->SetFillAmount(amount);
}
