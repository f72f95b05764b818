// MainMenu: the main-menu scene's controls. Coin counters, play, settings with the music slider,
// the exit confirmation, links to more games, the privacy policy and the store page, coins for a
// rewarded video, and the player profile (flag, name, avatar, gender). On the first run it walks
// the player through flag, name and avatar before the menu is free. Coins and avatar unlocks
// live in the game data, the other profile values in the settings store.
#pragma once
#include <string>
#include <vector>

#include "meta/save/progress_records.h"
#include "platform/core/object.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"

class DailyReward;

class MainMenu : public eng::Component {
 public:
  // Settings keys and defaults.
  static constexpr const char* kFirstRunKey = "FirstRun";       // 1 once the first-run profile flow ended
  static constexpr const char* kNameKey = "PlayerX";            // the player's name
  static constexpr const char* kAvatarKey = progress::kAvatarKey;  // index of the chosen avatar
  static constexpr const char* kFlagKey = "PlayerFlag";         // index of the chosen flag
  static constexpr const char* kGenderKey = "PlayerGender";     // 0 or 1
  static constexpr const char* kDefaultName = "Riduv";
  static constexpr int kNameMaxCharacters = 16;  // typed or stored, as a reader counts characters
  static constexpr const char* kStorePrefix = "market://details?id=";
  static constexpr int kCoinsPerVideo = 50;
  static constexpr const char* kLinkFailedText = "Couldn't open the link";
  static constexpr float kNoticeSeconds = 3.f;  // game time a notice stays up

  std::vector<eng::Ref<eng::Text>> coinTexts;
  eng::Ref<eng::GameObject> SettingPanel;
  eng::Ref<eng::GameObject> ExitPanel;
  eng::Ref<eng::GameObject> LoadingPanel;  // carries the Loading component
  eng::Ref<eng::GameObject> flagPanel;
  eng::Ref<eng::GameObject> namePanel;
  eng::Ref<eng::GameObject> avatarPanel;
  eng::Ref<eng::GameObject> profilePanel;
  eng::Ref<eng::GameObject> dailyRewardPanel;
  std::string MoreGamesUrl = "https://brikora.example.com/games";
  std::string PrivacyPolicyUrl = "https://brikora.example.com/privacy";
  std::string packageIdentifier = "com.brikora.game";  // the store page is kStorePrefix + this
  eng::Ref<eng::Slider> soundSlider;                   // music volume 0..1
  std::vector<eng::Ref<eng::GameObject>> flagSelectors;
  std::vector<eng::Ref<eng::GameObject>> avatarSelectors;
  std::vector<eng::Ref<eng::GameObject>> avatarsAdsObject;  // shown while that avatar is locked
  std::vector<eng::TexturePtr> avatars;                     // one picture per avatar
  eng::Ref<eng::Image> avatarImage;
  std::vector<eng::TexturePtr> flags;  // one picture per flag
  eng::Ref<eng::Image> flagImage;      // optional: the chosen flag on the menu
  eng::Ref<eng::Text> nameText;
  eng::Ref<DailyReward> dailyReward;
  bool isSettingOpen = false;
  bool isExitOpen = false;
  std::vector<eng::Ref<eng::GameObject>> genderTick;  // tick of gender 0, tick of gender 1
  eng::Ref<eng::GameObject> noticeBar;                // a short notice (first child: its text), hidden

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Buttons.
  void OnPlayButtonClick();
  void OnMoreGamesButtonClick();
  void OnPrivacyButtonClick();
  void OnRateUsButtonClick();
  void OnSettingButtonClick();
  void OnExitButtonClick();
  void OnExitYesButtonClick();
  void WatchVideoCoins();
  void ShowProfile();
  void HideProfile();
  void SaveFlagBtnClick();
  void SaveNameBtnClick();
  void SaveAvatarBtnClick();
  void dailyRewardPanel_Open();
  void ProfileItemClick(int value);  // 0 name, 1 avatar, 2 flag
  void OnFlagSelectBtnClick(int value);
  void OnGenderClick(int value);
  void OnAvatarClick(int value);
  void OnSoundSliderChanged(float value);

  // The one avatar unlock state every screen shows: the game data's flag, and without game data
  // only avatar 0 (the default flags).
  static bool IsAvatarUnlocked(int index);

  void SetCoinsText();
  void UpdateName();
  // The stored name held to the typed name's rule (kNameMaxCharacters whole characters): a name
  // written into settings.json by hand is shown and reported no longer than one typed.
  static std::string PlayerName();
  void UpdateAvatar();
  void UpdateAvatarAdsIcons();
  void ButtonSound();
  // Shows `text` on the notice bar for kNoticeSeconds; a second notice replaces the first.
  void ShowNotice(const std::string& text);

  // The names of the menu's panels that are showing (the run report's "open_panels").
  std::vector<std::string> OpenPanels() const;

 private:
  void WatchVideoCallBack();
  void CompleteAvatarSelection(int value);
  // Marks a choice without storing it or clicking (start-up shows the stored choices).
  void MarkFlag(int value);
  void MarkGender(int value);
  void MarkAvatar(int value);
  void DummyLoading(eng::GameObject* hide, eng::GameObject* show);
  // Opens `url` with the platform's link opener; a failure shows kLinkFailedText.
  void OpenLink(const std::string& url);
  eng::Routine NoticeCo();
  eng::RoutineHandle noticeCo_;
  int reportProfile_ = -1, reportPanels_ = -1, reportDaily_ = -1;
};
