// GameManager: scene start, pause toggle, restart, home and the coin reward.
#include "player/managers/game_manager.h"

#include "ads/controller/ads_manager_brikora.h"
#include "ads/controller/free_mode_ad_brikora.h"
#include "meta/loading/loading.h"
#include "meta/save/gdata.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/tween_system.h"
#include "player/managers/sorvelle_dialogue_manager.h"
#include "player/managers/ui_manager.h"

namespace {
void ClickSound() {
  if (UIManager::Instance) UIManager::Instance->ButtonClickSound();
}
void RestartOffer() {
  if (FreeModeAd_Brikora::instance) FreeModeAd_Brikora::instance->ShowAD();
}
// Stops the free-reward offer's countdown when a rewarded video could be shown instead.
void PauseOfferIfRewardedReady() {
  if (AdsManager_Brikora::instance && AdsManager_Brikora::instance->IsRewardedAvailable() &&
      FreeModeAd_Brikora::instance)
    FreeModeAd_Brikora::instance->HideAD();
}
eng::GameObject* LoadingPanel() { return UIManager::Instance ? UIManager::Instance->loadingPanel.get() : nullptr; }
}  // namespace

void GameManager::Awake() { instanceSlot_.Claim(); }

void GameManager::OnDestroy() {
  instanceSlot_.Release();
}

void GameManager::Start() {
  if (Sorvelle_DialogueManager::Instance)
    Sorvelle_DialogueManager::Instance->LoadDialogueMan(kStartMessage);
  else
    eng::Log::Warning("GameManager: no dialogue manager in the scene; start message skipped");
  if (world) world->SetActive(true);
  if (AdsManager_Brikora::instance) AdsManager_Brikora::instance->HideMedRectBanner();
}

void GameManager::OnDisable() {
  // No tween may outlive the scene's objects.
  eng::Tweens::KillAll(false);
}

void GameManager::OnPauseButtonClick() {
  eng::GameObject* panel = UIManager::Instance ? UIManager::Instance->pausePanel.get() : nullptr;
  if (!isPause) {
    if (panel) panel->SetActive(true);
    isPause = true;
    // Asked before time stops, so the ad layer sees a running game.
    if (AdsManager_Brikora::instance) AdsManager_Brikora::instance->ShowInterstitial();
    PauseOfferIfRewardedReady();
    timeScaleBeforePause = eng::Time::timeScale();
    eng::Time::SetTimeScale(0.f);
  } else {
    if (panel) panel->SetActive(false);
    isPause = false;
    eng::Time::SetTimeScale(timeScaleBeforePause);
    RestartOffer();
  }
  ClickSound();
}

void GameManager::OnRestartButtonClick() {
  eng::Time::SetTimeScale(1.f);
  if (eng::GameObject* panel = LoadingPanel()) {
    if (Loading* loading = panel->GetComponent<Loading>()) loading->loadObjectInstead = false;
    panel->SetActive(true);
  } else {
    eng::Log::Warning("GameManager: no loading panel; restart ignored");
  }
  ClickSound();
}

void GameManager::OnHomeButtonClick() {
  eng::Time::SetTimeScale(1.f);
  eng::GameObject* panel = LoadingPanel();
  Loading* loading = panel ? panel->GetComponent<Loading>() : nullptr;
  if (loading) {
    loading->sceneName = kHomeScene;
    // A run already under way has started loading its own scene: begin again towards home.
    if (panel->activeSelf()) panel->SetActive(false);
    // Home is a scene change: object mode left over from a stopped fake-loading run must not
    // turn it into an overlay that goes nowhere.
    loading->loadObjectInstead = false;
    panel->SetActive(true);
  } else {
    // Without a loading panel, still go home rather than strand the player.
    eng::Log::Warning("GameManager: no loading panel; loading MainMenu at once");
    eng::SceneManager::LoadScene(kHomeScene);
  }
  ClickSound();
}

void GameManager::WatchAdtoGetCoins() {
  PauseOfferIfRewardedReady();
  // The video may close after this scene has gone; the coins are paid all the same.
  if (AdsManager_Brikora::instance) AdsManager_Brikora::instance->ShowRewarded([] { GrantAdCoins(); });
  ClickSound();
}

void GameManager::WatchVideoCallBack() { GrantAdCoins(); }

void GameManager::GrantAdCoins() {
  RestartOffer();
  if (GData* data = GData::Instance) data->Coins.SetValue(data->Coins.Value() + kCoinsPerAd);
  if (UIManager::Instance) UIManager::Instance->UpdateCoinsText();
}
