// RateUsPopup: asks for a star rating after some counted time in a scene. Four or five stars
// start the store's review flow and end the prompting for good; one to three show a thank-you
// panel and the prompting goes on. The timer counts game time and stands still while the prompt
// or the thank-you panel shows; a prompt that comes due while another panel of the screen shows
// waits until none has shown for a few seconds, so a tap aimed at the control under a closing
// panel never lands on a star that appeared in the same moment.
#pragma once
#include <string>
#include <vector>

#include "platform/core/object.h"

class RateUsPopup : public eng::Component {
 public:
  static constexpr const char* kIsRatedKey = "RateUsPopup_IsRated";
  static constexpr const char* kFirstShownKey = "IsFirstTimeRateUsDisplayed";
  static constexpr float kFirstPromptSeconds = 90.f;  // game time
  static constexpr float kLowAnswerSeconds = 0.9f;    // real time before the thank-you
  static constexpr float kHighAnswerSeconds = 1.f;    // real time before the prompt goes
  static constexpr float kFreeScreenSeconds = 3.f;    // game time with no other panel before it comes

  eng::Ref<eng::GameObject> rateUsBG;
  eng::Ref<eng::GameObject> rateUsPanel;
  eng::Ref<eng::GameObject> thankYouPanel;
  std::vector<eng::Ref<eng::GameObject>> stars;  // filled star images, star 1 first
  // The screen's other panels: a prompt that comes due while one of them shows waits until none
  // does, so its stars never sit over another panel's controls.
  std::vector<eng::Ref<eng::GameObject>> otherPanels;
  float timerCount = 0.f;                        // seconds counted towards the next prompt
  float screenFreeFor = 0.f;                     // game seconds since another panel last showed

  // Stored in the settings store as 0 or 1.
  static bool IsRated();
  static void SetIsRated(bool v);
  static bool IsFirstTimeRateUsDisplayed();
  static void SetIsFirstTimeRateUsDisplayed(bool v);

  void Awake() override;
  void Update() override;

  void StarClick(int index);  // 0 for one star .. 4 for five
  void ShowPrompt();

 private:
  eng::Routine Answer(int index);
  bool AnotherPanelShows() const;
  static void SendEvent(const std::string& name);
};
