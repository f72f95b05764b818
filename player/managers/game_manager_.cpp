// GameManager_: the scene-bound panel, time and placement operations.
#include "player/managers/game_manager_.h"

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "player/managers/animator.h"

namespace {
// These operations switch panels, and the ones that hold the game also set the global time scale
// and listener volume. No earlier value is remembered: Resume and SkipClose both write 1 to each,
// so with overlapping panels the last call decides. Placement and layer calls act on whichever
// player object is currently set, and Show lets a scene leave a panel unset.
void Show(const eng::Ref<eng::GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}
}  // namespace

void GameManager_::Awake() {
  Show(ENV, true);
  instanceSlot_.Claim();
}

void GameManager_::OnDestroy() {
  instanceSlot_.Release();
}

void GameManager_::Pause() {
  eng::AudioListener::SetVolume(0.5f);
  eng::Time::SetTimeScale(0.f);
  Show(PausePanel, true);
}

void GameManager_::Resume() {
  eng::AudioListener::SetVolume(1.f);
  eng::Time::SetTimeScale(1.f);
  Show(PausePanel, false);
}

void GameManager_::SkipOpen() {
  Show(skipPanel, true);
  // Time creeps instead of stopping: ten real seconds advance the game by 0.01 s.
  eng::Time::SetTimeScale(kSkipTimeScale);
  eng::AudioListener::SetVolume(0.5f);
}

void GameManager_::SkipClose() {
  Show(skipPanel, false);
  eng::Time::SetTimeScale(1.f);
  eng::AudioListener::SetVolume(1.f);
}

void GameManager_::PlayerPositionAndRotation(eng::Transform* DummyPosition) {
  if (!player || !DummyPosition) return;
  player->transform().SetPositionAndRotation(DummyPosition->position(), DummyPosition->rotation());
}

void GameManager_::GameOver() {
  Show(LevelFailPanel, true);
  eng::AudioListener::SetVolume(0.5f);
  // Time stays stopped until another call sets the scale, such as Resume or SkipClose.
  eng::Time::SetTimeScale(0.f);
}

void GameManager_::FadeIn() { StartRoutine(Fadein()); }

eng::Routine GameManager_::Fadein() {
  Show(Fade, true);
  if (Fade)
    if (Animator* a = Fade->GetComponent<Animator>()) a->Play("FadeInOut");
  // Game time: a fade begun over a paused game stays up until time runs again.
  co_await eng::WaitSeconds(kFadeSeconds);
  Show(Fade, false);
}

void GameManager_::infoshow() { Show(ObjectivePanel, true); }

void GameManager_::infoclose() { Show(ObjectivePanel, false); }

void GameManager_::SetLayerWeight(int index, float weight) {
  if (!player) return;
  Animator* a = player->GetComponent<Animator>();
  // An animator on the player object itself wins; children are searched only when it has none.
  if (!a) a = player->GetComponentInChildren<Animator>(true);
  if (a)
    a->SetLayerWeight(index, weight);
  else
    eng::Log::Warning("GameManager_: the player has no animator; layer " + std::to_string(index) + " unchanged");
}

void GameManager_::LayerWaitSetTrue(int index) { SetLayerWeight(index, 1.f); }

void GameManager_::LayerWaitSetFalse(int index) { SetLayerWeight(index, 0.f); }

// Later placement and layer calls go to the new object; after a null they do nothing.
void GameManager_::PlayerChange(eng::GameObject* NewPlayer) { player = NewPlayer; }

void GameManager_::Ai_Spown(eng::GameObject* spown) {
  if (!Ai || !spown) return;
  Ai->transform().SetPosition(spown->transform().position());
  Ai->transform().SetRotation(spown->transform().rotation());
}
