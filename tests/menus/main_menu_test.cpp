// The main menu on the real scene: the first-run profile flow, avatars and their unlock videos,
// the settings and exit toggles, coins for a video, links and the run report's view.
#include <gtest/gtest.h>

#include "meta/menus/main_menu.h"
#include "meta/save/gdata.h"
#include "platform/core/report.h"
#include "platform/services/services.h"
#include "platform/ui/input_field.h"
#include "tests/menus/menus_fixture.h"

namespace {

using namespace menus_test;
using eng::Settings;

// Presses the real main menu's buttons by object name and reads the outcome from the MainMenu
// component, Settings, GData and a counting ad controller. A test that sets kFirstRunKey to 1
// before Load starts past the first-run panels; with the key absent the menu opens on the flag
// panel. WithAds comes before Load and its object is kept across scene changes, so its counts
// cover what the loaded scene asks for. Stored values outlive a second Load, which is how the
// tests tell saved state from state the menu resets at start.
class MainMenuTest : public MenuTest {
 protected:
  // Looks the menu up on each call, because Load replaces the scene and a pointer taken before it
  // would refer to the old menu.
  MainMenu* Menu() { return eng::FindObjectOfType<MainMenu>(); }
  void OpenAvatars() {
    ASSERT_TRUE(Press("ShowProfile"));
    ASSERT_TRUE(Press("ProfileItemClick(1)"));
  }
  // Types into the name field and ends the edit, as a player does.
  void EnterName(const std::string& text) {
    auto* field = Shown("PlayerNameInput")->GetComponent<eng::InputField>();
    ASSERT_NE(field, nullptr);
    field->ActivateInputField();
    field->SetText(text);
    // Ending the edit is what stores the name: the first-start test finds the key set before it
    // presses the save button.
    field->DeactivateInputField();
  }
};

TEST_F(MainMenuTest, FirstStartWalksThroughFlagNameAndAvatarToTheDailyReward) {
  Load("MainMenu");
  MainMenu* m = Menu();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->OpenPanels(), std::vector<std::string>{"flagPanel"});
  EXPECT_EQ(m->nameText->text, "Riduv");
  EXPECT_TRUE(m->avatarSelectors[0]->activeSelf());
  EXPECT_TRUE(m->flagSelectors[0]->activeSelf());
  EXPECT_FALSE(m->avatarsAdsObject[0]->activeSelf());
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(m->avatarsAdsObject[i]->activeSelf()) << "avatar " << i << " is locked";

  ASSERT_TRUE(Press("OnFlagSelectBtnClick(5)"));
  EXPECT_TRUE(m->flagSelectors[5]->activeSelf());
  EXPECT_FALSE(m->flagSelectors[0]->activeSelf());
  ASSERT_TRUE(Press("SaveFlagBtnClick"));
  RunOverlay();
  EXPECT_EQ(m->OpenPanels(), std::vector<std::string>{"namePanel"});

  EnterName("");
  EXPECT_TRUE(Settings::HasKey(MainMenu::kNameKey));
  EXPECT_EQ(Settings::GetString(MainMenu::kNameKey, "x"), "") << "the empty name is stored";
  ASSERT_TRUE(Press("SaveNameBtnClick"));
  EXPECT_EQ(m->nameText->text, "") << "shown empty, not the default";
  RunOverlay();
  EXPECT_EQ(m->OpenPanels(), std::vector<std::string>{"avatarPanel"});
  EXPECT_FALSE(Settings::HasKey(MainMenu::kFirstRunKey));

  ASSERT_TRUE(Press("SaveAvatarBtnClick"));
  EXPECT_EQ(Settings::GetInt(MainMenu::kFirstRunKey, 0), 1);
  RunOverlay();
  EXPECT_EQ(m->OpenPanels(), std::vector<std::string>{"dailyRewardPanel"}) << "the first reward is due";

  // The stored name and flag reach a restarted menu; the first-run flow does not come back.
  Load("MainMenu");
  EXPECT_EQ(Menu()->OpenPanels(), std::vector<std::string>{});
  EXPECT_EQ(Menu()->nameText->text, "");
  eng::Json report = eng::Report::Collect();
  EXPECT_EQ(report["profile"], (eng::Json{{"name", ""}, {"avatar", 0}, {"flag", 5}, {"gender", 0}, {"first_run_done", true}}));
}

// Flag, gender and avatar are stored the moment they are chosen (a process killed right after
// keeps them) and a restarted menu shows them; an avatar no longer unlocked gives way to 0.
TEST_F(MainMenuTest, ChoicesAreStoredWhenMadeAndShownAfterARestart) {
  WithAds();
  Settings::SetInt(MainMenu::kFirstRunKey, 1);
  Load("MainMenu");
  OpenAvatars();
  EXPECT_EQ(ads->interstitials, 1) << "opening the profile asks for one";
  ASSERT_TRUE(Press("OnAvatarClick(0)"));
  EXPECT_EQ(ads->rewardedShown, 0) << "an unlocked avatar never asks for a video";
  ASSERT_TRUE(Press("OnAvatarClick(2)"));
  EXPECT_EQ(ads->rewardedShown, 1);
  EXPECT_EQ(GData::Instance->ModeArray.Value(), (GData::IntArray{1, 0, 1, 0}));
  EXPECT_FALSE(Menu()->avatarsAdsObject[2]->activeSelf());
  EXPECT_EQ(Menu()->avatarImage->sprite, Menu()->avatars[2]) << "the card shows the choice at once";
  ASSERT_TRUE(Press("OnAvatarClick(2)"));
  EXPECT_EQ(ads->rewardedShown, 1) << "now unlocked: no second video";
  ASSERT_TRUE(Press("OnGenderClick(1)"));
  ASSERT_TRUE(Press("ProfileItemClick(2)"));
  ASSERT_TRUE(Press("OnFlagSelectBtnClick(7)"));

  // Nothing of the menu's memory survives a kill: read what is on disk.
  Settings::ResetForTests();
  EXPECT_EQ(Settings::GetInt(MainMenu::kAvatarKey, -1), 2);
  EXPECT_EQ(Settings::GetInt(MainMenu::kGenderKey, -1), 1);
  EXPECT_EQ(Settings::GetInt(MainMenu::kFlagKey, -1), 7);

  Load("MainMenu");
  MainMenu* m = Menu();
  EXPECT_TRUE(m->avatarSelectors[2]->activeSelf());
  EXPECT_FALSE(m->avatarSelectors[0]->activeSelf());
  EXPECT_EQ(m->avatarImage->sprite, m->avatars[2]);
  EXPECT_TRUE(m->flagSelectors[7]->activeSelf());
  EXPECT_FALSE(m->flagSelectors[0]->activeSelf());
  EXPECT_EQ(m->flagImage->sprite, m->flags[7]);
  EXPECT_TRUE(m->genderTick[1]->activeSelf());
  EXPECT_FALSE(m->genderTick[0]->activeSelf());
  EXPECT_TRUE(m->avatarsAdsObject[1]->activeSelf());
  const eng::Json profile = eng::Report::Collect()["profile"];
  EXPECT_EQ(profile["avatar"], 2);
  EXPECT_EQ(profile["flag"], 7);
  EXPECT_EQ(profile["gender"], 1);

  // Stored values the menu cannot show: a locked avatar, a flag past the last, an odd gender.
  GData::Instance->SetArrayValue(GData::Instance->ModeArray, 2, 0);
  Settings::SetInt(MainMenu::kFlagKey, 99);
  Settings::SetInt(MainMenu::kGenderKey, 7);
  Load("MainMenu");
  m = Menu();
  EXPECT_TRUE(m->avatarSelectors[0]->activeSelf());
  EXPECT_EQ(m->avatarImage->sprite, m->avatars[0]);
  EXPECT_EQ(Settings::GetInt(MainMenu::kAvatarKey, -1), 0) << "the shown avatar is the stored one";
  EXPECT_TRUE(m->flagSelectors[0]->activeSelf());
  EXPECT_TRUE(m->genderTick[0]->activeSelf());
  EXPECT_EQ(eng::Report::Collect()["profile"]["flag"], 0) << "the report says what the menu shows";
  EXPECT_EQ(eng::Report::Collect()["profile"]["gender"], 0);
}

TEST_F(MainMenuTest, NoVideoReadyLeavesTheAvatarLockedAndTheCoinsAlone) {
  WithAds();
  ads->rewardedReady = false;
  Settings::SetInt(MainMenu::kFirstRunKey, 1);
  Load("MainMenu");
  OpenAvatars();
  ASSERT_TRUE(Press("OnAvatarClick(3)"));
  ASSERT_TRUE(Press("WatchVideoCoins"));
  EXPECT_EQ(ads->rewardedShown, 0);
  EXPECT_EQ(GData::Instance->ModeArray.Value()[3], 0);
  EXPECT_EQ(GData::Instance->Coins.Value(), 0);
  EXPECT_EQ(Settings::GetInt(MainMenu::kAvatarKey, 0), 0) << "the locked avatar is not chosen";
}

// A Play that comes while the reward's closing overlay still runs (a scripted press can reach it
// there) loads the shop all the same, at either moment of that run.
TEST_F(MainMenuTest, PlayDuringTheClosingOverlayStillLoadsTheShop) {
  for (float into : {0.3f, scenes::kLoadingPauseSeconds + 0.5f}) {
    SCOPED_TRACE(into);
    Settings::SetInt(MainMenu::kFirstRunKey, 1);
    Load("MainMenu");
    ASSERT_TRUE(Press("dailyRewardPanel_Open"));
    Frame();
    ASSERT_TRUE(Press("Close"));
    RunFor(into);
    ASSERT_TRUE(Press("OnPlayButtonClick"));
    EXPECT_GT(RunUntil([&] { return Scene() == "ToolSelection"; }, 6.f), -1.f);
  }
}

TEST_F(MainMenuTest, SettingsAndExitToggleAndOnlyTheirShowingAsksForAnInterstitial) {
  WithAds();
  Settings::SetInt(MainMenu::kFirstRunKey, 1);
  Load("MainMenu");
  MainMenu* m = Menu();
  ASSERT_TRUE(Press("OnSettingButtonClick"));
  EXPECT_TRUE(m->SettingPanel->activeSelf());
  ASSERT_TRUE(Press("OnSettingButtonClick"));  // the panel's Close carries the same operation
  EXPECT_FALSE(m->SettingPanel->activeSelf());
  // Two presses but one request: the one that closes the panel asks for nothing.
  EXPECT_EQ(ads->interstitials, 1);
  ASSERT_TRUE(Press("OnExitButtonClick"));
  EXPECT_TRUE(m->ExitPanel->activeSelf());
  ASSERT_TRUE(Press("OnExitButtonClick"));
  EXPECT_FALSE(m->ExitPanel->activeSelf());
  EXPECT_EQ(ads->interstitials, 2);
}

TEST_F(MainMenuTest, TheMusicSliderStoresTheVolume) {
  Settings::SetInt(MainMenu::kFirstRunKey, 1);
  GData* preset = nullptr;
  Load("MainMenu");
  preset = GData::Instance;
  ASSERT_NE(preset, nullptr);
  EXPECT_FLOAT_EQ(Menu()->soundSlider->value(), 1.f);
  Menu()->soundSlider->SetValue(0.25f);
  // The slider's change reaches the game data at once, without a save button.
  EXPECT_FLOAT_EQ(GData::Instance->Sound.Value(), 0.25f);
  Load("MainMenu");
  EXPECT_FLOAT_EQ(Menu()->soundSlider->value(), 0.25f) << "the slider starts at the stored volume";
}

TEST_F(MainMenuTest, ACoinVideoPaysFiftyAndTheLinksGoThroughTheDevice) {
  WithAds();
  auto device = std::make_unique<eng::NullDevice>();
  eng::NullDevice* d = device.get();
  eng::Services::SetDevice(std::move(device));
  Settings::SetInt(MainMenu::kFirstRunKey, 1);
  Load("MainMenu");
  ASSERT_TRUE(Press("WatchVideoCoins"));
  EXPECT_EQ(GData::Instance->Coins.Value(), 50);
  EXPECT_EQ(Menu()->coinTexts[0]->text, "50");
  ASSERT_TRUE(Press("OnRateUsButtonClick"));
  EXPECT_EQ(d->lastUrl, "market://details?id=com.brikora.game");
  ASSERT_TRUE(Press("OnPrivacyButtonClick"));
  EXPECT_EQ(d->lastUrl, Menu()->PrivacyPolicyUrl);
  ASSERT_TRUE(Press("OnExitButtonClick"));
  ASSERT_TRUE(Press("OnExitYesButtonClick"));
  EXPECT_TRUE(d->quitAsked);
}

}  // namespace
