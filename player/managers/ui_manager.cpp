// UIManager: HUD operations.
#include "player/managers/ui_manager.h"

#include "meta/audio/audio_manager_new.h"
#include "meta/save/gdata.h"
#include "platform/core/time.h"
#include "platform/ui/shine.h"
#include "platform/ui/tween_system.h"
#include "player/managers/game_manager.h"

namespace {
// Every sound of the HUD goes through here or StopSound, so with no AudioManagerNew the HUD stays
// silent but works as usual.
void PlaySound(const char* name) {
  if (AudioManagerNew::Instance) AudioManagerNew::Instance->Play(name);
}
void StopSound(const char* name) {
  if (AudioManagerNew::Instance) AudioManagerNew::Instance->Stop(name);
}
// The text on a panel's first child, or null.
eng::Text* FirstChildText(const eng::Ref<eng::GameObject>& panel) {
  // A missing panel, child or Text component all end in null, so the callers need just one test
  // before they set the text.
  if (!panel) return nullptr;
  eng::Transform* child = panel->transform().GetChild(0);
  return child ? child->gameObject()->GetComponent<eng::Text>() : nullptr;
}
void Reshow(const eng::Ref<eng::GameObject>& panel) {
  if (!panel) return;
  // SetActive(true) alone would change nothing on a panel that is already showing; going through
  // off makes it appear afresh for each new message.
  panel->SetActive(false);
  panel->SetActive(true);
}
}  // namespace

void UIManager::Awake() { instanceSlot_.Claim(); }

void UIManager::Start() { StartRoutine(StartRoutineHud()); }

void UIManager::OnDestroy() {
  instanceSlot_.Release();
}

eng::Routine UIManager::StartRoutineHud() {
  // Real time, so the objective opens even if the time scale is 0 when the scene starts.
  co_await eng::WaitRealtime(kStartDelay);
  UpdateCoinsText();
  ShowObjective();
}

void UIManager::ButtonClickSound() { PlaySound("Button"); }

void UIManager::UpdateCoinsText() {
  // With no GData the counters show 500 rather than stay blank.
  int coins = GData::Instance ? GData::Instance->Coins.Value() : kCoinsWithoutGameData;
  for (auto& t : coinText)
    if (t) t->SetText(std::to_string(coins));
}

void UIManager::ShowObjective() {
  // Returns before time is stopped, so a scene without an objective text keeps running.
  if (!objectiveText) return;
  objectiveText->SetText(objectiveString);
  if (objectivePanel) objectivePanel->SetActive(true);
  // Holds game time until OnObjectiveOkBtnClick. WaitSeconds routines stand still meanwhile,
  // WaitRealtime ones go on.
  eng::Time::SetTimeScale(0.f);
}

// Undoes ShowObjective. Setting the time scale to 1 while the pause is on would run the game
// behind it, so in that case only the value kept for the resume is changed.
void UIManager::OnObjectiveOkBtnClick() {
  if (objectivePanel) objectivePanel->SetActive(false);
  // Closed over a pause: the pause keeps holding time, and its resume lets the game run.
  if (GameManager* gm = GameManager::instance; gm && gm->isPause)
    gm->timeScaleBeforePause = 1.f;
  else
    eng::Time::SetTimeScale(1.f);
  ButtonClickSound();
}

void UIManager::ShowNotification(const std::string& str) {
  if (notificationBar) notificationBar->SetActive(false);
  PlaySound("Notification");
  if (notificationBar) notificationBar->SetActive(true);
  if (eng::Text* t = FirstChildText(notificationBar)) t->SetText(str);
  // The old timer must go first, or it would hide the new text early: with a second notification 2
  // s after the first, the bar would close at 3 s instead of 5 s.
  if (notificationTimer_) StopRoutine(notificationTimer_);
  notificationTimer_ = StartRoutine(ShowNotifcationCo());
}

eng::Routine UIManager::ShowNotifcationCo() {
  // Game time: a notification shown over a paused game waits for the game to run again.
  co_await eng::WaitSeconds(kNotificationTime);
  if (notificationBar) notificationBar->SetActive(false);
  // Clears the handle of the finished routine, so the next ShowNotification has nothing to stop.
  notificationTimer_ = {};
}

void UIManager::ShowTask(const std::string& task) {
  Reshow(taskPanel);
  if (eng::Text* t = FirstChildText(taskPanel)) t->SetText(task);
  PlaySound("Task");
}

void UIManager::HideTask() {
  if (taskPanel) taskPanel->SetActive(false);
}

void UIManager::ShowWarning(const std::string& task) {
  Reshow(warningPanel);
  if (eng::Text* t = FirstChildText(warningPanel)) t->SetText(task);
  // The sound is paired with HideWarning, which stops it by the same name.
  PlaySound("WarningLoop");
}

void UIManager::HideWarning() {
  if (warningPanel) warningPanel->SetActive(false);
  StopSound("WarningLoop");
}

eng::Image* UIManager::FadeImage() const { return fadeInOut ? fadeInOut->GetComponent<eng::Image>() : nullptr; }

void UIManager::DoFadeIn(std::function<void()> action, float fadeInValue) {
  eng::Image* img = FadeImage();
  // With nothing to fade, the action still runs, at once, so callers can put their next step in
  // it.
  if (!img) {
    if (action) action();
    return;
  }
  // The lambda holds its own copy of action, because the tween finishes long after this call has
  // returned.
  eng::Tweens::Fade(*img, 1.f, fadeInValue).SetEase(eng::Ease::OutQuint).SetRealtime(true).OnComplete([action] {
    if (action) action();
  });
}

void UIManager::DoFadeInOut(std::function<void()> action, float fadeInValue, float fadeOutValue) {
  // Activated before the image is looked up; the path without an image switches it off again
  // below.
  if (fadeInOut) fadeInOut->SetActive(true);
  eng::Image* img = FadeImage();
  if (!img) {
    if (action) action();
    if (fadeInOut) fadeInOut->SetActive(false);
    return;
  }
  // References rather than raw pointers: the callbacks run later, when the image or its object may
  // be gone.
  eng::Ref<eng::Image> ref(img);
  eng::Ref<eng::GameObject> cover = fadeInOut;
  eng::Tweens::Fade(*img, 1.f, fadeInValue)
      .SetEase(eng::Ease::OutQuint)
      .SetRealtime(true)
      .OnComplete([action, ref, cover, fadeOutValue] {
        // Runs while the screen is fully covered. With fadeInValue 0.5 and fadeOutValue 0.3,
        // action runs at 0.5 s and the cover is switched off at 0.8 s.
        if (action) action();
        // The action itself may have destroyed the image, for example by changing the scene.
        if (!ref) return;
        eng::Tweens::Fade(*ref.get(), 0.f, fadeOutValue)
            .SetEase(eng::Ease::OutQuint)
            .SetRealtime(true)
            .OnComplete([cover] {
              if (cover) cover->SetActive(false);
            });
      });
}

void UIManager::PopupAnimate(eng::Transform* obj, bool addShiny, float animateSize) {
  // Keeps a second endless pulse from stacking on the first; a tween of another kind on obj blocks
  // the pulse too.
  if (!obj || eng::Tweens::IsTweening(obj)) return;
  // Half a second each way: from scale 1 with animateSize 1.1, it reaches 1.1 at 0.5 s and is back
  // at 1 at 1 s.
  eng::Tweens::Scale(*obj, animateSize, 0.5f).SetEase(eng::Ease::Linear).SetLoops(-1, eng::LoopType::Yoyo);
  eng::GameObject* g = obj->gameObject();
  if (addShiny) {
    // CancelAnimation only disables the shine, so a later pulse finds it here and switches it on
    // instead of adding another.
    if (eng::Shine* shine = g->GetComponent<eng::Shine>()) {
      shine->SetEnabled(true);
    } else {
      shine = g->AddComponent<eng::Shine>();
      shine->brightness = 0.5f;
      shine->loop = true;
      shine->Play();
    }
  }
  if (eng::Transform* hand = obj->Find("hand")) hand->gameObject()->SetActive(true);
}

void UIManager::CancelAnimation(eng::Transform* obj, float scale) {
  if (!obj || !eng::Tweens::IsTweening(obj)) return;
  // The tween ends before the scale is set, or its next step would overwrite it.
  eng::Tweens::Kill(obj, false);
  // The pulse can stop at any size between its two ends, so the caller names the resting scale.
  obj->SetLocalScale({scale, scale, scale});
  if (eng::Shine* shine = obj->gameObject()->GetComponent<eng::Shine>()) shine->SetEnabled(false);
  if (eng::Transform* hand = obj->Find("hand")) hand->gameObject()->SetActive(false);
}
