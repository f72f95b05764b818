// RateUsPopup: the prompt's timer, the stars and the two answers.
#include "meta/menus/rate_us_popup.h"

#include "ads/controller/ad_controller.h"
#include "meta/menus/inapp_review_manager.h"
#include "platform/core/time.h"
#include "platform/storage/settings.h"
#include "telemetry/analytics/halvex_analysis_manager.h"
#include "telemetry/analytics/halvex_remote_config.h"

using eng::Settings;

// A key that was never stored reads as 0, so a new player counts as not rated.
bool RateUsPopup::IsRated() { return Settings::GetInt(kIsRatedKey, 0) != 0; }
void RateUsPopup::SetIsRated(bool v) { Settings::SetInt(kIsRatedKey, v ? 1 : 0); }
bool RateUsPopup::IsFirstTimeRateUsDisplayed() { return Settings::GetInt(kFirstShownKey, 0) != 0; }
void RateUsPopup::SetIsFirstTimeRateUsDisplayed(bool v) { Settings::SetInt(kFirstShownKey, v ? 1 : 0); }

void RateUsPopup::Awake() {
  if (IsRated()) eng::Destroy(gameObject());
}

void RateUsPopup::Update() {
  // Still needed after Awake's check: Answer stores the rating a second before it destroys this
  // object, and no time may count in between.
  if (IsRated()) return;
  if ((rateUsBG && rateUsBG->activeSelf()) || (thankYouPanel && thankYouPanel->activeSelf())) return;
  timerCount += eng::Time::deltaTime();
  // Any other panel showing sets this back to zero, so the free seconds must be unbroken. It does
  // not advance while the prompt itself is up, because of the return above.
  screenFreeFor = AnotherPanelShows() ? 0.f : screenFreeFor + eng::Time::deltaTime();
  // Until the first prompt is recorded, 90 counted seconds are enough; otherwise the remote
  // interval decides. With an interval of 200, the first prompt is due at 90 s and the next one
  // 200 counted seconds after it.
  const bool firstDue = !IsFirstTimeRateUsDisplayed() && timerCount >= kFirstPromptSeconds;
  if (!firstDue && timerCount < float(HalvexRemoteConfig::Rate_us_popup)) return;
  if (screenFreeFor < kFreeScreenSeconds) return;  // due: it comes once the screen has been free a while
  // Recorded only once the prompt really comes, so a first prompt held back by another panel stays
  // due.
  if (firstDue) SetIsFirstTimeRateUsDisplayed(true);
  ShowPrompt();
}

bool RateUsPopup::AnotherPanelShows() const {
  for (const auto& p : otherPanels)
    if (p && p->activeInHierarchy()) return true;
  return false;
}

void RateUsPopup::ShowPrompt() {
  // The count towards the next prompt starts from this showing, not from the player's answer.
  timerCount = 0.f;
  for (auto& s : stars)
    if (s) s->SetActive(false);
  if (thankYouPanel) thankYouPanel->SetActive(false);
  if (rateUsBG) rateUsBG->SetActive(true);
  if (rateUsPanel) rateUsPanel->SetActive(true);
}

void RateUsPopup::StarClick(int index) {
  // Fills the stars up to the pressed one and clears the rest: index 2 lights the first three.
  for (int i = 0; i < int(stars.size()); ++i)
    if (stars[i]) stars[i]->SetActive(i <= index);
  StartRoutine(Answer(index));
}

void RateUsPopup::SendEvent(const std::string& name) {
  if (HalvexAnalysisManager* a = HalvexAnalysisManager::Instance) a->CustomEvent(name);
}

eng::Routine RateUsPopup::Answer(int index) {
  // Index 2 is three stars and takes the thank-you path; index 3 is four stars and is reported as
  // "Rate_US_4_Star".
  if (index < 3) {
    // Real time, so the wait also runs out while game time is stopped.
    co_await eng::WaitRealtime(kLowAnswerSeconds);
    if (rateUsPanel) rateUsPanel->SetActive(false);
    if (thankYouPanel) thankYouPanel->SetActive(true);
    timerCount = 0.f;
    SendEvent("Rate_US_Less_Then_4");
    co_return;
  }
  SendEvent("Rate_US_" + std::to_string(index + 1) + "_Star");
  SetIsRated(true);
  if (AdController* ads = AdController::instance) {
    // The ad controller keeps the review manager on its own object.
    auto* review = ads->gameObject()->GetComponent<InappReviewManager>();
    if (!review) review = ads->gameObject()->AddComponent<InappReviewManager>();
    // Run by the review manager and not by this component, because the popup's object is destroyed
    // a second later while the review flow may still be going.
    review->StartRoutine(review->requireRate());
  }
  co_await eng::WaitRealtime(kHighAnswerSeconds);
  // The prompt goes with its panel: the background and stars would otherwise stay over the
  // screen with nothing left to close them.
  if (rateUsBG) rateUsBG->SetActive(false);
  eng::Destroy(gameObject());
}
