// FreeModeAd_Brikora: the game scene's timed free-reward offer. After a countdown in game time
// (HalvexRemoteConfig::timerAD seconds; frozen while the game is paused) it stops time and
// offers a rewarded video worth 50 coins, when the device is online and a video is ready;
// otherwise it simply counts down again.
#pragma once
#include <functional>

#include "platform/core/object.h"
#include "platform/core/static_instance.h"

class FreeModeAd_Brikora : public eng::Component {
 public:
  static inline eng::RunInstance<FreeModeAd_Brikora> instance;  // the last offer created
  eng::StaticInstance<&FreeModeAd_Brikora::instance> instanceSlot_{this};  // claims and clears it

  eng::Ref<eng::GameObject> showAdPanel;      // proposes the video
  eng::Ref<eng::GameObject> adCompletePanel;  // shown after the offer was answered
  // Refreshes the HUD's coin counters after a reward; the scene points it at its HUD.
  std::function<void()> refreshCoinTexts;

  static constexpr int kRewardCoins = 50;
  static constexpr float kCompletePanelDelay = 3.f;  // seconds of real time

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Stops the running countdown, if any, and starts a new one from the beginning.
  void ShowAD();
  // Stops the countdown; only ShowAD restarts it.
  void HideAD();
  bool counting() const;

  void OnWatchADButtonClick();
  void OnNoThanksButtonClick();
  void OnOkButtonClick();
  // Opens the completion panel after kCompletePanelDelay; the flag changes nothing.
  void OkPanelCall(bool check);

 private:
  eng::Routine Countdown();
  eng::Routine CompletePanel();
  eng::RoutineHandle countdown_;
};
