// MainMenu: start-up, the first-run profile flow, choices and the other buttons.
#include "meta/menus/main_menu.h"

#include "ads/controller/ads_manager_brikora.h"
#include "meta/audio/audio_manager_new.h"
#include "meta/loading/loading.h"
#include "meta/menus/daily_reward.h"
#include "meta/menus/menu_report.h"
#include "meta/save/gdata.h"
#include "meta/save/progress_records.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/report.h"
#include "platform/core/time.h"
#include "platform/core/utf8_text.h"
#include "platform/services/services.h"
#include "platform/storage/settings.h"
#include "platform/ui/input_field.h"

using eng::Settings;

namespace {
// Fetched again on each call and possibly null, so callers test the result before use and the menu
// also works without ads.
AdsManager_Brikora* Ads() { return AdsManager_Brikora::instance; }
void ShowIf(const eng::Ref<eng::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

void MainMenu::Start() {
  if (!Settings::HasKey(kFirstRunKey)) ShowIf(flagPanel, true);
  eng::Time::SetTimeScale(1.f);
  const float sound = GData::Instance ? GData::Instance->Sound.Value() : 1.f;
  if (soundSlider) {
    soundSlider->SetValueWithoutNotify(sound);
    eng::Ref<MainMenu> self(this);
    soundSlider->onValueChanged.AddListener([self](float v) {
      if (self) self->OnSoundSliderChanged(v);
    });
  }
  if (AudioManagerNew::Instance) AudioManagerNew::Instance->SetMusicVolume(sound);
  SetCoinsText();
  // The stored choices, each checked against what the menu can show. A value it cannot show (an
  // avatar not or no longer unlocked, a flag past the last, an odd gender) gives way to the first,
  // which is then stored, so the store, the report and the screen agree.
  bool repaired = false;
  auto keep = [&repaired](const char* key, int stored, int shown) {
    if (stored == shown) return;
    eng::Log::Warning(std::string("Profile: stored ") + key + " " + std::to_string(stored) + " cannot be shown; using " +
                      std::to_string(shown));
    Settings::SetInt(key, shown);
    repaired = true;
  };
  const int gender = Settings::GetInt(kGenderKey, 0);
  MarkGender(gender == 1 ? 1 : 0);
  keep(kGenderKey, gender, gender == 1 ? 1 : 0);
  const int flag = Settings::GetInt(kFlagKey, 0);
  const int shownFlag = flag >= 0 && flag < int(flagSelectors.size()) ? flag : 0;
  MarkFlag(shownFlag);
  keep(kFlagKey, flag, shownFlag);
  // The avatar: the save's choice, else the settings' (progress_records.h), only when unlocked;
  // a repair goes to both stores.
  const int avatar = progress::ReadAvatar();
  const int shownAvatar = IsAvatarUnlocked(avatar) ? avatar : 0;
  MarkAvatar(shownAvatar);
  const int storedAvatar = Settings::GetInt(kAvatarKey, 0);
  if (storedAvatar != shownAvatar || (GData::Instance && GData::Instance->Current_Player.Value() != shownAvatar)) {
    eng::Log::Warning("Profile: stored avatar " + std::to_string(storedAvatar) + " cannot be shown; using " +
                      std::to_string(shownAvatar));
    progress::ChooseAvatar(shownAvatar, false);
  }
  if (repaired) Settings::Save();
  UpdateName();
  UpdateAvatar();
  UpdateAvatarAdsIcons();
  if (Ads()) Ads()->ShowTopBanner();

  eng::Ref<MainMenu> self(this);
  reportProfile_ = eng::Report::AddSection("profile", [] {
    return eng::Json{{"name", PlayerName()},
                     {"avatar", progress::ReadAvatar()},
                     {"flag", Settings::GetInt(kFlagKey, 0)},
                     {"gender", Settings::GetInt(kGenderKey, 0)},
                     {"first_run_done", Settings::HasKey(kFirstRunKey)}};
  });
  reportPanels_ = menus::AddOpenPanelsSection([self] { return self ? self->OpenPanels() : std::vector<std::string>{}; });
  if (dailyReward)
    reportDaily_ = eng::Report::AddSection("daily", [] {
      DailyReward::State st = DailyReward::Read();
      return eng::Json{{"day", st.day}, {"due", st.due}, {"status", st.status}};
    });
}

void MainMenu::OnDestroy() {
  // The loop runs over addresses because RemoveSection resets the id it is given; copies would
  // leave the members holding dead ids.
  for (int* id : {&reportProfile_, &reportPanels_, &reportDaily_}) menus::RemoveSection(*id);
}

void MainMenu::Update() {
  // The menu is a pointer screen: whatever the last scene did with the cursor, free it.
  eng::Input::SetCursorLocked(false);
}

std::vector<std::string> MainMenu::OpenPanels() const {
  // The order here is the order of the names in the report. A new panel has to be added to this
  // list to appear there.
  return menus::ShowingNames(
      {&SettingPanel, &ExitPanel, &LoadingPanel, &flagPanel, &namePanel, &avatarPanel, &profilePanel, &dailyRewardPanel});
}

void MainMenu::ButtonSound() {
  if (AudioManagerNew::Instance) AudioManagerNew::Instance->Play("Button");
}

void MainMenu::SetCoinsText() {
  // Without game data the counters show 0. The menu does not listen to Coins, so code that changes
  // the balance has to call this afterwards.
  const int coins = GData::Instance ? GData::Instance->Coins.Value() : 0;
  for (auto& t : coinTexts)
    if (t) t->SetText(std::to_string(coins));
}

std::string MainMenu::PlayerName() {
  const std::string stored = Settings::GetString(kNameKey, kDefaultName);
  return stored.substr(0, eng::CharacterPrefix(stored, kNameMaxCharacters,
                                               size_t(kNameMaxCharacters) * eng::InputField::kMaxBytesPerCharacter));
}

void MainMenu::UpdateName() {
  if (!nameText) return;
  nameText->richText = false;  // a name is shown as typed: "<color=red>" in it is text
  nameText->SetText(PlayerName());
}

void MainMenu::UpdateAvatar() {
  const int index = progress::ReadAvatar();
  if (avatarImage && index >= 0 && index < int(avatars.size())) avatarImage->sprite = avatars[index];
}

bool MainMenu::IsAvatarUnlocked(int index) {
  if (!GData::Instance) return index == 0;
  const GData::IntArray& unlocked = GData::Instance->ModeArray.Value();
  return index >= 0 && index < int(unlocked.size()) && unlocked[index] == 1;
}

void MainMenu::UpdateAvatarAdsIcons() {
  if (!GData::Instance || avatarsAdsObject.empty()) return;
  const size_t flagsStored = GData::Instance->ModeArray.Value().size();
  for (size_t i = 0; i < avatarsAdsObject.size() && i < flagsStored; ++i)
    ShowIf(avatarsAdsObject[i], !IsAvatarUnlocked(int(i)));
}

// Hands the change of panels to the Loading component on LoadingPanel. Without that panel or
// component nothing is hidden or shown. A null show means that no panel follows.
void MainMenu::DummyLoading(eng::GameObject* hide, eng::GameObject* show) {
  if (!LoadingPanel) return;
  if (Loading* l = LoadingPanel->GetComponent<Loading>()) l->ShowDummyLoading(hide, show);
}

// --- First-run flow: flag, name, avatar ---

void MainMenu::SaveFlagBtnClick() {
  // After the first run the panel was opened from the profile and just closes; during it, the name
  // panel comes next.
  if (Settings::HasKey(kFirstRunKey)) ShowIf(flagPanel, false);
  else DummyLoading(flagPanel.get(), namePanel.get());
  ButtonSound();
}

void MainMenu::SaveNameBtnClick() {
  if (Settings::HasKey(kFirstRunKey)) {
    ShowIf(namePanel, false);
  } else {
    DummyLoading(namePanel.get(), avatarPanel.get());
    if (Ads()) Ads()->ShowInterstitial();
  }
  // Reads the name back from the settings, where MobileKeyboardInput::OnEndEdit puts it, so
  // editing has to end before this for the new name to show.
  UpdateName();
  ButtonSound();
}

// Last step of the first-run flow. The key is tested at the top and written at the bottom: writing
// it earlier would send the first run down the later-edit branch, without the loading overlay and
// the daily reward check.
void MainMenu::SaveAvatarBtnClick() {
  if (Settings::HasKey(kFirstRunKey)) {
    ShowIf(avatarPanel, false);
  } else {
    DummyLoading(avatarPanel.get(), nullptr);
    if (dailyReward) dailyReward->CheckAndOpenPanel();
  }
  UpdateAvatar();
  ButtonSound();
  Settings::SetInt(kFirstRunKey, 1);
  // CompleteAvatarSelection sets the avatar index without saving, so this Save covers that value
  // as well as the first-run key.
  Settings::Save();
}

void MainMenu::ShowProfile() {
  ShowIf(profilePanel, true);
  ButtonSound();
  if (Ads()) Ads()->ShowInterstitial();
}

void MainMenu::HideProfile() {
  ShowIf(profilePanel, false);
  ButtonSound();
}

// Opens the editor for one profile entry over the profile panel, which stays open. Other values
// only play the sound.
void MainMenu::ProfileItemClick(int value) {
  if (value == 2) ShowIf(flagPanel, true);
  else if (value == 1) ShowIf(avatarPanel, true);
  else if (value == 0) ShowIf(namePanel, true);
  ButtonSound();
}

// --- Choices ---

// Choices are stored (and the store flushed) as they are made, so a kill or a lost battery
// keeps them.

void MainMenu::MarkFlag(int value) {
  for (auto& m : flagSelectors) ShowIf(m, false);
  if (value >= 0 && value < int(flagSelectors.size())) ShowIf(flagSelectors[value], true);
  if (flagImage && value >= 0 && value < int(flags.size())) flagImage->sprite = flags[value];
}

void MainMenu::OnFlagSelectBtnClick(int value) {
  MarkFlag(value);
  if (value >= 0 && value < int(flagSelectors.size())) {
    Settings::SetInt(kFlagKey, value);
    Settings::Save();
  }
  ButtonSound();
}

void MainMenu::MarkGender(int value) {
  if (genderTick.size() >= 2) {
    ShowIf(genderTick[0], value == 0);
    ShowIf(genderTick[1], value != 0);
  }
}

void MainMenu::OnGenderClick(int value) {
  MarkGender(value);
  Settings::SetInt(kGenderKey, value == 0 ? 0 : 1);
  Settings::Save();
  ButtonSound();
}

void MainMenu::MarkAvatar(int value) {
  for (auto& m : avatarSelectors) ShowIf(m, false);
  if (value >= 0 && value < int(avatarSelectors.size())) ShowIf(avatarSelectors[value], true);
}

void MainMenu::OnAvatarClick(int value) {
  if (IsAvatarUnlocked(value)) {
    CompleteAvatarSelection(value);
    return;
  }
  // An index past the unlock flags has nothing to unlock: no video for it.
  if (value < 0 || !GData::Instance || value >= int(GData::Instance->ModeArray.Value().size())) return;
  if (!Ads()) return;
  eng::Ref<MainMenu> self(this);
  Ads()->ShowRewarded([self, value] {
    if (!self) return;
    // The unlock and the choice are stored in one write: a kill leaves both or neither.
    if (!progress::ChooseAvatar(value, true)) return;
    self->MarkAvatar(value);
    self->ButtonSound();
    self->UpdateAvatar();
    self->UpdateAvatarAdsIcons();
  });
}

void MainMenu::CompleteAvatarSelection(int value) {
  // The choice is stored in the save and the settings together.
  if (progress::ChooseAvatar(value, false)) MarkAvatar(value);
  ButtonSound();
  UpdateAvatar();
}

// --- Other buttons ---

void MainMenu::OnPlayButtonClick() {
  ButtonSound();
  // Play always loads the next scene, also when it comes while a step overlay runs: that run
  // then ends with the load instead of just hiding the panel.
  if (LoadingPanel)
    if (Loading* l = LoadingPanel->GetComponent<Loading>()) l->loadObjectInstead = false;
  ShowIf(LoadingPanel, true);
  if (Ads()) Ads()->ShowInterstitial();
}

void MainMenu::OnSettingButtonClick() {
  // The settings panel is taller than the room under the top banner: the banner makes way while
  // it is up, also when its first fill or an ad's close would show it, and comes back when it closes.
  if (isSettingOpen) {
    ShowIf(SettingPanel, false);
    isSettingOpen = false;
    if (Ads()) Ads()->HoldTopBanner(false);
  } else {
    ShowIf(SettingPanel, true);
    isSettingOpen = true;
    if (Ads()) {
      Ads()->HoldTopBanner(true);
      Ads()->ShowInterstitial();
    }
  }
  ButtonSound();
}

void MainMenu::OnExitButtonClick() {
  // Works like the settings toggle: isExitOpen has to change together with the panel.
  if (isExitOpen) {
    ShowIf(ExitPanel, false);
    isExitOpen = false;
  } else {
    ShowIf(ExitPanel, true);
    isExitOpen = true;
    if (Ads()) Ads()->ShowInterstitial();
  }
  ButtonSound();
}

void MainMenu::OnExitYesButtonClick() {
  ButtonSound();
  eng::Services::Device().Quit();
}

void MainMenu::OnMoreGamesButtonClick() {
  ButtonSound();
  OpenLink(MoreGamesUrl);
}

void MainMenu::OnPrivacyButtonClick() {
  ButtonSound();
  OpenLink(PrivacyPolicyUrl);
}

void MainMenu::OnRateUsButtonClick() {
  OpenLink(std::string(kStorePrefix) + packageIdentifier);
  ButtonSound();
}

void MainMenu::OpenLink(const std::string& url) {
  // Where no browser or store opens, the tap would otherwise show nothing at all.
  eng::Ref<MainMenu> self(this);
  eng::Services::Device().OpenURL(url, [self](bool opened) {
    if (!opened && self) self->ShowNotice(kLinkFailedText);
  });
}

void MainMenu::ShowNotice(const std::string& text) {
  if (!noticeBar) return;
  noticeBar->SetActive(false);
  noticeBar->SetActive(true);
  if (eng::Transform* first = noticeBar->transform().GetChild(0))
    if (auto* t = first->gameObject()->GetComponent<eng::Text>()) t->SetText(text);
  if (noticeCo_) StopRoutine(noticeCo_);
  noticeCo_ = StartRoutine(NoticeCo());
}

eng::Routine MainMenu::NoticeCo() {
  co_await eng::WaitSeconds(kNoticeSeconds);
  if (noticeBar) noticeBar->SetActive(false);
}

void MainMenu::WatchVideoCoins() {
  if (Ads()) {
    eng::Ref<MainMenu> self(this);
    // Coins are added in the reward callback alone; asking for the video gives nothing by itself.
    Ads()->ShowRewarded([self] {
      if (self) self->WatchVideoCallBack();
    });
  }
  ButtonSound();
}

void MainMenu::WatchVideoCallBack() {
  // A balance of 120 becomes 170. Without game data nothing is added, and the counters are redrawn
  // as 0.
  if (GData* data = GData::Instance) data->Coins.SetValue(data->Coins.Value() + kCoinsPerVideo);
  SetCoinsText();
}

// Runs on each slider change, keeping the stored volume and the playing music in step.
void MainMenu::OnSoundSliderChanged(float value) {
  if (GData* data = GData::Instance) data->Sound.SetValue(value);
  if (AudioManagerNew::Instance) AudioManagerNew::Instance->SetMusicVolume(value);
}

void MainMenu::dailyRewardPanel_Open() { ShowIf(dailyRewardPanel, true); }
