// OtherSelection: stepping through the panels, the character marks and the notification.
#include "meta/menus/other_selection.h"

#include "ads/controller/ads_manager_brikora.h"
#include "meta/audio/audio_manager_new.h"
#include "meta/loading/loading.h"
#include "meta/menus/main_menu.h"
#include "meta/menus/menu_report.h"
#include "platform/core/scene.h"
#include "platform/ui/graphic.h"
#include "telemetry/analytics/halvex_remote_config.h"

namespace {
AdsManager_Brikora* Ads() { return AdsManager_Brikora::instance; }
void ShowIf(const eng::Ref<eng::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

void OtherSelection::Start() {
  // Each lock mark is set once, from the unlock state at start; a press asks CharacterLocked again
  // rather than reading the mark.
  for (int i = 0; i < int(characterLocks.size()); ++i) ShowIf(characterLocks[i], CharacterLocked(i));
  MarkCurrentCharacter();
  if (Ads()) Ads()->ShowMedRectBanner();
  eng::Ref<OtherSelection> self(this);
  reportPanels_ = menus::AddOpenPanelsSection([self] {
    if (!self) return std::vector<std::string>{};
    std::vector<const eng::Ref<eng::GameObject>*> panels;
    for (const auto& p : self->selectionPanels) panels.push_back(&p);
    // ShowingNames takes pointers to refs, so the overlay's ref needs a named local that lives
    // until the call returns. Without a loading component it stays null.
    eng::Ref<eng::GameObject> load(self->loading ? self->loading->gameObject() : nullptr);
    panels.push_back(&load);
    return menus::ShowingNames(panels);
  });
}

void OtherSelection::OnDestroy() { menus::RemoveSection(reportPanels_); }

void OtherSelection::PlayButtonSound() {
  if (AudioManagerNew::Instance) AudioManagerNew::Instance->Play("Button");
}

void OtherSelection::MarkCurrentCharacter() {
  for (auto& m : characterSelector) ShowIf(m, false);
  // An index outside the list leaves every mark off, since the loop above has already cleared
  // them.
  if (currentCharacter >= 0 && currentCharacter < int(characterSelector.size())) ShowIf(characterSelector[currentCharacter], true);
}

// Only characters with an entry in characterLocks can be locked: with three lock marks, index 3
// counts as open whatever its avatar's state.
bool OtherSelection::CharacterLocked(int index) const {
  return index >= 0 && index < int(characterLocks.size()) && !MainMenu::IsAvatarUnlocked(index);
}

void OtherSelection::OnCharacterButtonClick(int val) {
  if (CharacterLocked(val)) {
    OnLockClick();
    return;
  }
  currentCharacter = val;
  MarkCurrentCharacter();
  PlayButtonSound();
}

// Steps one panel back at once, without the overlay that Select uses; from panel 0 it leaves for
// kBackScene instead.
void OtherSelection::Back() {
  PlayButtonSound();
  if (currentIndex <= 0) {
    eng::SceneManager::LoadScene(kBackScene);
    return;
  }
  if (currentIndex < int(selectionPanels.size())) ShowIf(selectionPanels[currentIndex], false);
  --currentIndex;
  ShowIf(selectionPanels[currentIndex], true);
}

void OtherSelection::Select() {
  PlayButtonSound();
  if (!loading) return;
  const int count = int(selectionPanels.size());
  // The int count matters: with no panels it gives 0 < -1, which is false, so the press goes
  // straight to the final load, where an unsigned size minus one would wrap. With four panels,
  // indexes 0 to 2 step on and 3 loads the game.
  if (currentIndex < count - 1) {
    // Leaving panels 0, 2, 4 and so on asks for an interstitial regardless of the remote setting;
    // the odd ones do so only with Ad_AllScreen on.
    if (currentIndex % 2 == 0 || HalvexRemoteConfig::Ad_AllScreen)
      if (Ads()) Ads()->ShowInterstitial();
    // Both panels are picked before currentIndex moves, so the overlay gets the one being left and
    // the one after it.
    loading->ShowDummyLoading(selectionPanels[currentIndex].get(), selectionPanels[currentIndex + 1].get());
    ++currentIndex;
  } else {
    // Cleared before the overlay is activated, so the flag is already false when the overlay comes
    // up for the real load.
    loading->loadObjectInstead = false;
    loading->gameObject()->SetActive(true);
    if (Ads()) Ads()->ShowInterstitial();
  }
}

void OtherSelection::OnLockClick() {
  ShowNotification("Selected Item is locked");
  PlayButtonSound();
}

void OtherSelection::ShowNotification(const std::string& text) {
  if (!notification) return;
  notification->SetActive(false);
  notification->SetActive(true);
  if (eng::Transform* first = notification->transform().GetChild(0))
    if (auto* t = first->gameObject()->GetComponent<eng::Text>()) t->SetText(text);
  // An older countdown has to end here, or it would hide the new text early: with notices at 0 s
  // and 2 s, the first timer would close the second after one second instead of three.
  if (notiCo_) StopRoutine(notiCo_);
  notiCo_ = StartRoutine(NotiCo());
}

eng::Routine OtherSelection::NotiCo() {
  co_await eng::WaitSeconds(kNotificationSeconds);
  if (notification) notification->SetActive(false);
}
