// TargetHealth: damage, the smoothed bar, the fail panel's fade, revive and respawn.
#include "creatures/actors/target_health.h"

#include "ads/controller/ads_manager_brikora.h"
#include "ads/controller/free_mode_ad_brikora.h"
#include "creatures/actors/shooting_ai_spawner.h"
#include "meta/audio/audio_manager_new.h"
#include "meta/loading/loading.h"
#include "platform/core/log.h"
#include "platform/core/report.h"
#include "platform/core/time.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "player/controller/input_cover.h"

using namespace eng;

void TargetHealth::Start() {
  targetFill = 1.f;
  currentHealth = maxHealth;
  if (Player && !characterController) characterController = Player->GetComponent<CharacterController>();
  if (healthBarFill) healthBarFill->SetFillAmount(1.f);
  if (failPanel) {
    CanvasGroup* group = failPanel->GetComponent<CanvasGroup>();
    if (!group) group = failPanel->AddComponent<CanvasGroup>();
    failCanvasGroup = group;
    group->alpha = 0.f;
    failPanel->SetActive(false);
  }
  Ref<TargetHealth> self(this);
  reportSections_ = {
      Report::AddSection("player.health", [self]() -> Json { return self ? Json(self->currentHealth) : Json(); }),
      Report::AddSection("player.max_health", [self]() -> Json { return self ? Json(self->maxHealth) : Json(); }),
      Report::AddSection("player.hurt_while_covered",
                         [self]() -> Json { return self ? Json(self->hurtWhileCovered) : Json(); }),
      Report::AddSection("fail_panel", [self]() -> Json { return self ? Json(self->failPanelShown()) : Json(); })};
}

void TargetHealth::SetHeartbeat(bool on) {
  heartbeat_ = on;
  AudioManagerNew* audio = AudioManagerNew::Instance;
  if (!audio) return;
  if (on)
    audio->Play("LowHealth");
  else
    audio->Stop("LowHealth");
}

void TargetHealth::OnDestroy() {
  if (heartbeat_) SetHeartbeat(false);  // the audio manager outlives the scene
  for (int id : reportSections_) Report::RemoveSection(id);
  reportSections_.clear();
}

void TargetHealth::Update() {
  // The watch behind the overlays: health lost between two frames that were both covered, by
  // whatever path, is damage the player could not answer (a loss that brings the fail panel up
  // belongs to the frame before it).
  const bool covered = InputCovered();
  if (covered && watchedCovered_ && currentHealth < watchedHealth_) hurtWhileCovered += watchedHealth_ - currentHealth;
  watchedCovered_ = covered;
  watchedHealth_ = currentHealth;
  // The heartbeat while alive below 30 %; it stops at death, a respawn or a revive above it.
  const bool low = currentHealth > 0.f && currentHealth < kLowHealthFraction * maxHealth;
  if (low != heartbeat_) SetHeartbeat(low);
  if (!healthBarFill) return;
  const float fill = healthBarFill->fillAmount;
  healthBarFill->SetFillAmount(fill + (targetFill - fill) * Clamp01(Time::deltaTime() * healthSmoothSpeed));
}

bool TargetHealth::InputCovered() const {
  const InputCover* c = cover.get();
  return c ? c->Covered() : InputCover::FullScreenAdInFront();
}

void TargetHealth::TakeDamage(float amount) {
  if (currentHealth <= 0.f) return;
  // Behind the loading screen, an ad or a panel the player can neither see nor dodge the shot.
  if (amount > 0.f && InputCovered()) return;
  currentHealth = Clamp(currentHealth - amount, 0.f, maxHealth);
  targetFill = maxHealth > 0.f ? currentHealth / maxHealth : 0.f;
  if (amount > 0.f)
    if (AudioManagerNew* audio = AudioManagerNew::Instance) audio->Play("Hurt");
  if (currentHealth <= 0.f) Die();
}

void TargetHealth::Die() {
  if (!failPanel || !failCanvasGroup) return;
  failPanel->SetActive(true);
  StopFade();
  fade_ = StartRoutine(FadeInFailPanel());
}

Routine TargetHealth::FadeInFailPanel() {
  float timer = 0.f;
  while (timer < failFadeDuration) {
    timer += Time::deltaTime();
    if (failCanvasGroup) failCanvasGroup->alpha = Clamp01(timer / failFadeDuration);
    co_await NextFrame();
  }
  Time::SetTimeScale(0.f);
  if (failCanvasGroup) failCanvasGroup->alpha = 1.f;
}

void TargetHealth::StopFade() {
  if (fade_) StopRoutine(fade_);
  fade_ = {};
}

void TargetHealth::AddHealth(float amount) {
  AdsManager_Brikora* ads = AdsManager_Brikora::instance;
  if (!ads) return;
  Ref<TargetHealth> self(this);
  ads->ShowRewarded([self, amount] {
    if (TargetHealth* h = self.get()) h->ReviveReward(amount);
  });
}

void TargetHealth::ReviveReward(float amount) {
  if (currentHealth <= 0.f) {
    currentHealth = Clamp(currentHealth + amount, 0.f, maxHealth);
    targetFill = maxHealth > 0.f ? currentHealth / maxHealth : 0.f;
    // A revive during the fade must not let the fade stop time behind the hidden panel.
    StopFade();
    if (failPanel) failPanel->SetActive(false);
    Time::SetTimeScale(1.f);
  }
  if (FreeModeAd_Brikora* offer = FreeModeAd_Brikora::instance) offer->ShowAD();
}

void TargetHealth::Player_Spown() {
  if (Loading) Loading->ShowDummyLoading(failPanel.get(), nullptr);
  if (Player && Player_Spown_Point) {
    CharacterController* cc = characterController.get();
    if (cc) cc->SetEnabled(false);
    const Transform& point = Player_Spown_Point->transform();
    Player->transform().SetPositionAndRotation(point.position() + kUp * kSpawnLift, point.rotation());
    if (cc) cc->SetEnabled(true);
  }
  if (ShootingAISpawner* s = spawner.get())
    s->RespawnAllObjects();
  else
    Log::Error("TargetHealth: no spawner to place the creatures anew");
  targetFill = 1.f;
  currentHealth = maxHealth;
  StopFade();  // a respawn during the fade: time must not stop afterwards
  if (failPanel) {
    if (failCanvasGroup) failCanvasGroup->alpha = 0.f;
    Time::SetTimeScale(1.f);
    failPanel->SetActive(false);
  }
}

bool TargetHealth::failPanelShown() const { return failPanel && failPanel->activeInHierarchy(); }
