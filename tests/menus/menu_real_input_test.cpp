// The main menu driven by real SDL mouse events pushed into the pump and aimed where the UI lays
// the buttons out: the first-run flow, the daily reward and Play, the rate prompt beside the
// profile panels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "meta/menus/main_menu.h"
#include "meta/menus/other_selection.h"
#include "meta/menus/rate_us_popup.h"
#include "meta/save/gdata.h"
#include "platform/core/report.h"
#include "platform/host/sdl_input.h"
#include "platform/local_ads/local_ad_network.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"
#include "tests/menus/menus_fixture.h"

namespace {

using namespace menus_test;
using eng::Settings;

class MenuRealInput : public MenuTest {
 protected:
  eng::UISystem* ui = nullptr;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    engine.AddSystem(std::make_unique<eng::SdlInputSystem>());
    MenuTest::SetUp();
    ui = engine.AddSystem(std::make_unique<eng::UISystem>());
    eng::Input::SetScreenSize({1280, 720});
  }
  void TearDown() override {
    MenuTest::TearDown();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  std::optional<eng::Vec2> Centre(const std::string& name) const {
    for (const auto& b : ui->VisibleButtons())
      if (b.name == name) return eng::Vec2{b.rect.x + b.rect.w * 0.5f, b.rect.y + b.rect.h * 0.5f};
    return std::nullopt;
  }
  static void Mouse(bool down, eng::Vec2 p) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = int(p.x);
    e.button.y = int(p.y);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // A mouse click where the button is laid out; false when it is not showing.
  bool ClickOn(const std::string& name) {
    auto c = Centre(name);
    if (!c) return false;
    Mouse(true, *c);
    Frame();
    Mouse(false, *c);
    Frame();
    return true;
  }
  std::string Dump() const {
    std::string o;
    for (const auto& b : ui->VisibleButtons()) o += " " + b.name + (b.interactable ? "+" : "-");
    return o;
  }
  bool Clickable(const std::string& name) const {
    for (const auto& b : ui->VisibleButtons())
      if (b.name == name) return b.interactable;
    return false;
  }
  // Waits (up to a few seconds) until the button shows as clickable, then clicks it.
  bool ClickWhenShown(const std::string& name) {
    return RunUntil([&] { return Clickable(name); }, 5.f) > -1.f && ClickOn(name);
  }
  // The first-run flag, name and avatar steps by mouse, each clicked as soon as it shows as
  // clickable, up to the daily reward panel.
  void FirstRunToTheReward() {
    Load("MainMenu");
    Frame();
    for (const char* step : {"SaveFlagBtnClick", "SaveNameBtnClick", "SaveAvatarBtnClick"}) {
      ASSERT_GT(RunUntil([&] { return Clickable(step); }, 5.f), -1.f) << step << Dump();
      ASSERT_TRUE(ClickOn(step)) << step;
    }
    ASSERT_GT(RunUntil([&] { return Clickable("Claim"); }, 5.f), -1.f);
  }
};

// A newcomer's choices by mouse: flag on the first-run step, an avatar unlocked by its video,
// the gender in the profile. A restarted menu shows them all, and the character screen shows the
// unlocked face as free.
TEST_F(MenuRealInput, ChoicesMadeByMouseStayAndTheCharacterScreenAgrees) {
  WithAds();
  Load("MainMenu");
  Frame();
  ASSERT_TRUE(ClickWhenShown("OnFlagSelectBtnClick(4)"));
  ASSERT_TRUE(ClickWhenShown("SaveFlagBtnClick"));
  ASSERT_TRUE(ClickWhenShown("SaveNameBtnClick"));
  ASSERT_TRUE(ClickWhenShown("OnAvatarClick(1)"));  // locked: its video plays and pays at once
  ASSERT_TRUE(ClickWhenShown("SaveAvatarBtnClick"));
  ASSERT_TRUE(ClickWhenShown("Close"));
  ASSERT_TRUE(ClickWhenShown("ShowProfile"));
  ASSERT_TRUE(ClickWhenShown("OnGenderClick(1)"));
  ASSERT_TRUE(ClickWhenShown("HideProfile"));

  Load("MainMenu");
  Frame();
  auto* m = eng::FindObjectOfType<MainMenu>();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->flagSelectors[4]->activeSelf());
  EXPECT_EQ(m->flagImage->sprite, m->flags[4]);
  EXPECT_TRUE(m->avatarSelectors[1]->activeSelf());
  EXPECT_EQ(m->avatarImage->sprite, m->avatars[1]);
  EXPECT_TRUE(m->genderTick[1]->activeSelf());
  const eng::Json profile = eng::Report::Collect()["profile"];
  EXPECT_EQ(profile, (eng::Json{{"name", "Riduv"}, {"avatar", 1}, {"flag", 4}, {"gender", 1}, {"first_run_done", true}}));

  Load("CharacterSelection");
  Frame();
  auto* sel = eng::FindObjectOfType<OtherSelection>();
  ASSERT_NE(sel, nullptr);
  EXPECT_FALSE(sel->characterLocks[1]->activeSelf()) << "unlocked in the menu, free here";
  EXPECT_TRUE(sel->characterLocks[2]->activeSelf());
  ASSERT_TRUE(ClickWhenShown("OnCharacterButtonClick(1)"));
  EXPECT_EQ(sel->currentCharacter, 1);
  ASSERT_TRUE(ClickWhenShown("OnCharacterButtonClick(2)"));
  EXPECT_EQ(sel->currentCharacter, 1) << "a locked face is not chosen";
}

// The rate prompt comes due during the first-run steps: it waits until no panel shows, so the
// steps' controls take their clicks; five stars then put the whole prompt away.
TEST_F(MenuRealInput, TheRatePromptWaitsForTheFirstRunStepsAndFiveStarsPutItAway) {
  Load("MainMenu");
  Frame();
  auto* rate = eng::FindObjectOfType<RateUsPopup>();
  ASSERT_NE(rate, nullptr);
  eng::Ref<eng::GameObject> prompt = rate->rateUsBG;
  ASSERT_TRUE(prompt);
  RunFor(65.f, 0.05f);
  EXPECT_FALSE(prompt->activeSelf()) << "due, but the flag panel shows";
  ASSERT_TRUE(ClickWhenShown("OnFlagSelectBtnClick(2)"));
  EXPECT_EQ(Settings::GetInt(MainMenu::kFlagKey, -1), 2) << "the click reached the flag";
  for (const char* step : {"SaveFlagBtnClick", "SaveNameBtnClick", "SaveAvatarBtnClick", "Close"}) {
    ASSERT_TRUE(ClickWhenShown(step)) << step << Dump();
    EXPECT_FALSE(prompt->activeSelf()) << step;
  }
  // The reward's close runs the loading overlay; Play is free to take a tap when it goes, and
  // the prompt comes only a few seconds later.
  ASSERT_GT(RunUntil([&] { return Clickable("OnPlayButtonClick"); }, 5.f), -1.f) << Dump();
  EXPECT_FALSE(prompt->activeInHierarchy()) << "not in the moment the screen comes free";
  ASSERT_GT(RunUntil([&] { return prompt->activeInHierarchy(); }, 5.f), -1.f) << "once the menu is free";
  Frame();  // laid out from the next frame on
  EXPECT_FALSE(Clickable("OnPlayButtonClick")) << "the prompt is in front";
  ASSERT_TRUE(ClickWhenShown("StarClick(4)"));
  RunFor(1.1f);
  EXPECT_FALSE(prompt->activeSelf()) << "the star panel closed";
  EXPECT_TRUE(Clickable("OnPlayButtonClick"));
}

// After the reward closes, Play sits under the loading overlay for a moment: it must not be
// reported as clickable then, and the first click once it is must lead on.
TEST_F(MenuRealInput, PlayAnswersTheFirstClickAfterTheDailyRewardCloses) {
  for (const char* closer : {"Claim", "Close"}) {
    SCOPED_TRACE(closer);
    // A new player each time: the claim record is kept in the save as well as in the settings.
    if (GData::Instance) GData::Instance->ResetData();
    else Settings::DeleteAll();
    FirstRunToTheReward();
    ASSERT_TRUE(ClickOn(closer));
    RunFor(0.6f);
    ASSERT_TRUE(Centre("OnPlayButtonClick")) << "laid out under the overlay";
    EXPECT_FALSE(Clickable("OnPlayButtonClick")) << "the loading overlay covers it";
    ASSERT_TRUE(ClickOn("OnPlayButtonClick"));  // lands on the overlay
    ASSERT_GT(RunUntil([&] { return Clickable("OnPlayButtonClick"); }, 5.f), -1.f);
    EXPECT_EQ(Scene(), "MainMenu");
    ASSERT_TRUE(ClickOn("OnPlayButtonClick"));
    EXPECT_GT(RunUntil([&] { return Scene() == "ToolSelection"; }, 6.f), -1.f);
  }
}

// The profile's interstitial covers the menu: what lies under it is not clickable, a click there
// does not reach Play, and once the ad and the profile are closed the first click on Play leads on.
TEST_F(MenuRealInput, UnderAFullScreenAdNothingIsClickableAndAfterItPlayAnswers) {
  engine.AddSystem(std::make_unique<eng::LocalAdNetworkSystem>());
  auto net = std::make_unique<eng::LocalAdNetwork>(eng::LocalAdBehaviour::Defaults(), /*overlay=*/true);
  eng::LocalAdNetwork* n = net.get();
  eng::Services::SetAdMediation(std::move(net));
  bool ready = false;
  n->Initialize("key", [&ready](bool) { ready = true; });
  ASSERT_GT(RunUntil([&] { return ready; }, 3.f), -1.f);
  n->Load(eng::AdFormat::Interstitial, "inter");
  ASSERT_GT(RunUntil([&] { return n->IsReady(eng::AdFormat::Interstitial, "inter"); }, 5.f), -1.f);
  Settings::SetInt(MainMenu::kFirstRunKey, 1);
  Load("MainMenu");
  ASSERT_TRUE(ClickWhenShown("ShowProfile"));
  n->Show(eng::AdFormat::Interstitial, "inter", "Profile");
  Frame();
  Frame();
  ASSERT_TRUE(Centre("AdCloseButton")) << "the ad shows" << Dump();
  EXPECT_FALSE(Clickable("HideProfile"));
  EXPECT_FALSE(Clickable("OnPlayButtonClick"));
  ASSERT_TRUE(ClickOn("OnPlayButtonClick"));  // lands on the ad
  ASSERT_TRUE(ClickWhenShown("AdCloseButton"));
  ASSERT_TRUE(ClickWhenShown("HideProfile"));
  EXPECT_EQ(Scene(), "MainMenu");
  ASSERT_TRUE(ClickWhenShown("OnPlayButtonClick"));
  EXPECT_GT(RunUntil([&] { return Scene() == "ToolSelection"; }, 6.f), -1.f);
}

// The settings panel is taller than the room under the top banner: opened by a click, the
// banner goes; closed by the panel's own Close, it comes back.
TEST_F(MenuRealInput, TheTopBannerMakesWayForTheSettingsPanel) {
  struct BannerWatch : game_test::CountingAdController {
    bool up = false;
    void ShowBannerAd(BannerAdTypes type, const std::string&) override { up = up || type == BANNER; }
    void HoldBanner(bool held) override { up = !held; }
  };
  eng::GameObject* g = eng::CreateGameObject("Ads");
  auto* banner = g->AddComponent<BannerWatch>();
  g->AddComponent<AdsManager_Brikora>();
  Settings::SetInt(MainMenu::kFirstRunKey, 1);
  Load("MainMenu");
  Frame();
  auto* m = eng::FindObjectOfType<MainMenu>();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(banner->up) << "the menu shows its banner";

  ASSERT_TRUE(ClickWhenShown("OnSettingButtonClick"));  // the top bar's Settings
  ASSERT_TRUE(m->SettingPanel->activeSelf());
  EXPECT_FALSE(banner->up) << "the banner covers the panel's top edge";
  // The panel's Close carries the same name; the top bar's button lies under the panel.
  std::optional<eng::Vec2> close;
  ASSERT_GT(RunUntil([&] {
              for (const auto& b : ui->VisibleButtons())
                if (b.name == "OnSettingButtonClick" && b.interactable) close = eng::Vec2{b.rect.x + b.rect.w * 0.5f, b.rect.y + b.rect.h * 0.5f};
              return close.has_value();
            }, 3.f), -1.f) << Dump();
  EXPECT_GT(close->y, 360.f) << "the panel's Close, low on the panel";
  Mouse(true, *close);
  Frame();
  Mouse(false, *close);
  Frame();
  EXPECT_FALSE(m->SettingPanel->activeSelf());
  EXPECT_TRUE(banner->up) << "the banner is back with the menu";
}

}  // namespace
