// Objects of the main menu and their wiring. Every control is named after the operation it calls
// (with its argument in parentheses), every panel after its MainMenu field.
#include "scenes/mainmenu/main_menu_scene.h"

#include <string>

#include "assets/textures/menu_art.h"
#include "meta/menus/daily_reward.h"
#include "meta/menus/internet_check.h"
#include "meta/menus/main_menu.h"
#include "meta/menus/mobile_keyboard_input.h"
#include "meta/menus/rate_us_popup.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/storage/data_dir.h"
#include "platform/ui/ui_factory.h"
#include "scenes/mainmenu/loading_panel.h"
#include "scenes/mainmenu/long_lived_objects.h"
#include "scenes/menus/menu_widgets.h"
#include "scenes/menus/settings_controls.h"
#include "world/store/world_db.h"

namespace scenes {
namespace {

using namespace eng;
using namespace scenes::menu;

// Builds the main menu as one canvas and fills in the MainMenu component on it. Each builder
// creates its controls, stores the panels, texts and marks the menu needs in MainMenu's fields,
// and wires clicks to methods of MainMenu, DailyReward or RateUsPopup. Handlers hold a Ref and
// test it first, so a press after the target has gone does nothing. Creation order is drawing
// order, so the sequence in BuildMainMenuScene decides what covers what. The rate prompt's list of
// other panels is filled at the end, from fields the earlier builders have set.
std::string Arg(const char* op, int value) { return std::string(op) + "(" + std::to_string(value) + ")"; }

void BuildTopBar(Transform* c, MainMenu* m) {
  Ref<MainMenu> r(m);
  m->coinTexts.push_back(CoinCounter(c, "CoinPanel", ui::Fixed({0, 0}, {30, 30}, {300, 96})));
  Button* video = Control(c, "WatchVideoCoins", ui::Fixed({0, 0}, {350, 30}, {250, 96}), "+50 Video", 40.f, kGold,
                          [r] { if (r) r->WatchVideoCoins(); });
  LabelOf(video)->color = kDarkText;
  // Offsets run from the anchored corner, so Exit covers the 30 to 230 units left of the right
  // edge, and Settings, at -250, leaves a gap of 20 beside it.
  Control(c, "OnExitButtonClick", ui::Fixed({1, 0}, {-30, 30}, {200, 96}), "Exit", 44.f, kRed,
          [r] { if (r) r->OnExitButtonClick(); });
  Control(c, "OnSettingButtonClick", ui::Fixed({1, 0}, {-250, 30}, {250, 96}), "Settings", 44.f, kGrey,
          [r] { if (r) r->OnSettingButtonClick(); });

  // The profile card: avatar and name; pressing it opens the profile.
  Button* card = Control(c, "ShowProfile", ui::Fixed({0, 0}, {30, 150}, {470, 150}), "", 10.f, kPanel,
                         [r] { if (r) r->ShowProfile(); });
  Transform* ct = &card->transform();
  m->avatarImage = ui::CreateImage(ct, "avatarImage", ui::Fixed({0, 0.5f}, {15, 0}, {120, 120}), Color::White(),
                                   assets::MakeAvatarTexture(0));
  // The picture lies on top of the card's button. Without this it would take the press itself, and
  // the profile would not open from there.
  m->avatarImage->raycastTarget = false;
  // The left inset of 150 keeps the name clear of the avatar, which ends at 15 + 120 = 135. The
  // bottom inset of 60 leaves room for the hint line under it.
  m->nameText = Label(ct, "nameText", ui::Stretch(150, 10, 15, 60), "Riduv", 48.f, Color::White(), TextAnchor::MiddleLeft);
  m->nameText->fontStyle = FontStyle::Bold;
  // A long name shrinks on its one line instead of wrapping over the "Profile" hint; down to a
  // size at which the widest name of sixteen characters still fits the card.
  m->nameText->wrap = false;
  m->nameText->bestFit = true;
  m->nameText->minFontSize = 14.f;
  Label(ct, "ProfileHint", ui::Stretch(150, 85, 15, 10), "Profile", 34.f, {1, 1, 1, 0.75f}, TextAnchor::MiddleLeft);
  m->flagImage = ui::CreateImage(ct, "flagImage", ui::Fixed({1, 1}, {-18, -14}, {78, 52}), Color::White(),
                                 assets::MakeFlagTexture(0));
  m->flagImage->raycastTarget = false;
}

void BuildCentre(Transform* c, MainMenu* m) {
  Ref<MainMenu> r(m);
  Text* title = ui::CreateText(c, "Title", ui::Fixed({0.5f, 0}, {0, 230}, {1400, 200}), "<b>Brikora</b>", 150.f);
  title->shadow = true;
  title->shadowOffset = {6, 6};
  Label(c, "Subtitle", ui::Fixed({0.5f, 0}, {0, 420}, {1400, 70}), "Dig, build and explore", 48.f, {1, 1, 1, 0.9f});
  Control(c, "OnPlayButtonClick", ui::Fixed({0.5f, 0}, {0, 540}, {480, 160}), "Play", 80.f, kGreen,
          [r] { if (r) r->OnPlayButtonClick(); });
  Button* daily = Control(c, "dailyRewardPanel_Open", ui::Fixed({0.5f, 0}, {0, 730}, {480, 110}), "Daily Reward", 48.f,
                          kGold, [r] { if (r) r->dailyRewardPanel_Open(); });
  LabelOf(daily)->color = kDarkText;

  // The links along the bottom.
  const float y = -40.f;
  // The three links have centres 460 apart and are 400 wide, which leaves 60 between neighbours.
  // The negative y lifts them off the bottom edge they are anchored to.
  Control(c, "OnMoreGamesButtonClick", ui::Fixed({0.5f, 1}, {-460, y}, {400, 100}), "More Games", 44.f, kBlue,
          [r] { if (r) r->OnMoreGamesButtonClick(); });
  Control(c, "OnRateUsButtonClick", ui::Fixed({0.5f, 1}, {0, y}, {400, 100}), "Rate Us", 44.f, kBlue,
          [r] { if (r) r->OnRateUsButtonClick(); });
  Control(c, "OnPrivacyButtonClick", ui::Fixed({0.5f, 1}, {460, y}, {400, 100}), "Privacy", 44.f, kBlue,
          [r] { if (r) r->OnPrivacyButtonClick(); });
}

// The panel mixes two owners: the music slider belongs to MainMenu, while the rows below it are
// run by the SettingsPanel that BuildSettingsControls adds to the panel's root.
void BuildSettings(Transform* c, MainMenu* m) {
  Ref<MainMenu> r(m);
  GameObject* root = nullptr;
  // Modal returns the inner panel, where the controls go, and hands back the full-screen dimmer in
  // root. It is the dimmer that MainMenu keeps, since showing or hiding it takes the panel along.
  Transform* p = Modal(c, "SettingPanel", {1600, 1010}, "Settings", &root);
  m->SettingPanel = root;
  m->soundSlider = SliderRow(p, "soundSlider", "Music volume", 120.f);
  // The music row starts at 120, so the shared rows continue one row step lower. Their last
  // toggles end at 840, above the Close button, whose top is at 1010 - 30 - 110 = 870.
  BuildSettingsControls(p, root, 220.f);
  // Close calls the same method as the Settings button in the top bar, so a change to that method
  // affects both opening and closing.
  Control(p, "OnSettingButtonClick", ui::Fixed({0.5f, 1}, {0, -30}, {360, 110}), "Close", 48.f, kGrey,
          [r] { if (r) r->OnSettingButtonClick(); });
}

void BuildExit(Transform* c, MainMenu* m) {
  Ref<MainMenu> r(m);
  GameObject* root = nullptr;
  Transform* p = Modal(c, "ExitPanel", {1000, 460}, "Leave Brikora?", &root);
  m->ExitPanel = root;
  Label(p, "ExitText", ui::Fixed({0.5f, 0}, {0, 140}, {900, 80}), "Your progress is saved.", 44.f, {1, 1, 1, 0.85f});
  Control(p, "OnExitYesButtonClick", ui::Fixed({0.5f, 1}, {-200, -40}, {340, 110}), "Yes", 52.f, kRed,
          [r] { if (r) r->OnExitYesButtonClick(); });
  // No shares its method with the top bar's Exit button; only Yes calls a different one.
  Control(p, "OnExitButtonClick", ui::Fixed({0.5f, 1}, {200, -40}, {340, 110}), "No", 52.f, kGreen,
          [r] { if (r) r->OnExitButtonClick(); });
}

// New world: beside Play, with its confirmation. Yes empties world.db, so the next Play begins a
// new world; the game's save (coins, tools, profile) stays as it is.
void BuildNewWorld(Transform* c) {
  GameObject* root = nullptr;
  Transform* p = Modal(c, "NewWorldPanel", {1300, 460}, "New world", &root);
  Ref<GameObject> panel(root);
  Label(p, "NewWorldText", ui::Fixed({0.5f, 0}, {0, 140}, {1240, 80}), "Start a new world? The current one will be lost.",
        44.f, {1, 1, 1, 0.85f});
  Control(p, "NewWorldYesButton", ui::Fixed({0.5f, 1}, {-200, -40}, {340, 110}), "Yes", 52.f, kRed, [panel] {
    std::string message;
    // This path must stay equal to the one KeepGameWorld loads, otherwise Yes would clear a file
    // the game scene does not read.
    if (worldstore::ClearWorldFile(DataDir() + "/world.db", &message))
      Log::Info("World: the kept world is gone; the next Play begins a new one");
    else
      Log::Error("World: " + message);
    if (!message.empty()) Log::Warning("World: " + message);
    // The panel closes whether or not the file could be cleared; the outcome goes to the log only.
    if (panel) panel->SetActive(false);
  });
  Control(p, "NewWorldNoButton", ui::Fixed({0.5f, 1}, {200, -40}, {340, 110}), "No", 52.f, kGreen, [panel] {
    if (panel) panel->SetActive(false);
  });
  // The button is centred on Play's height: 565 + 55 equals 540 + 80. Play ends 240 right of the
  // centre and this one starts at 450 - 150 = 300, so they stay 60 apart.
  Control(c, "NewWorldButton", ui::Fixed({0.5f, 0}, {450, 565}, {300, 110}), "New world", 44.f, kBlue, [panel] {
    if (panel) panel->SetActive(true);
  });
  // The button sits under the panels drawn later; the panel itself above the button.
  root->transform().SetAsLastSibling();
}

void BuildProfile(Transform* c, MainMenu* m) {
  Ref<MainMenu> r(m);
  GameObject* root = nullptr;
  Transform* p = Modal(c, "profilePanel", {1100, 720}, "Profile", &root);
  m->profilePanel = root;
  const char* items[3] = {"Name", "Avatar", "Flag"};
  // The index picks the caption and is also the argument of ProfileItemClick, so reordering the
  // captions changes what each button asks for. The handler copies i, because the loop variable is
  // gone by the time of a press.
  for (int i = 0; i < 3; ++i)
    Control(p, Arg("ProfileItemClick", i), ui::Fixed({0.5f, 0}, {-340.f + 340.f * i, 150}, {300, 120}), items[i], 50.f,
            kBlue, [r, i] { if (r) r->ProfileItemClick(i); });
  Label(p, "GenderLabel", ui::Fixed({0.5f, 0}, {0, 320}, {800, 70}), "I play as", 44.f);
  const char* genders[2] = {"Boy", "Girl"};
  for (int g = 0; g < 2; ++g) {
    Button* b = Control(p, Arg("OnGenderClick", g), ui::Fixed({0.5f, 0}, {-170.f + 340.f * g, 400}, {300, 110}),
                        genders[g], 48.f, kGrey, [r, g] { if (r) r->OnGenderClick(g); });
    GameObject* tick = Outline(&b->transform(), "genderTick(" + std::to_string(g) + ")", kGold, 8.f, 6.f);
    tick->SetActive(false);
    // The ticks are stored in button order, so entry g belongs to the button that passes g to
    // OnGenderClick. They start hidden, which leaves it to the menu to show the chosen one.
    m->genderTick.push_back(tick);
  }
  Control(p, "HideProfile", ui::Fixed({0.5f, 1}, {0, -40}, {360, 110}), "Close", 48.f, kGrey,
          [r] { if (r) r->HideProfile(); });
}

void BuildFlags(Transform* c, MainMenu* m) {
  Ref<MainMenu> r(m);
  GameObject* root = nullptr;
  Transform* p = Modal(c, "flagPanel", {1500, 900}, "Choose your flag", &root);
  m->flagPanel = root;
  // Six by two, 3:2 flags.
  for (int i = 0; i < assets::kFlagCount; ++i) {
    // Fills row by row. For i = 8 the column is 2 and the row 1, which gives x = -550 + 440 = -110
    // and y = 170 + 230 = 400. More than twelve flags would open a third row at y = 630, reaching
    // 750 and so running into the Save button, whose top is at 900 - 50 - 120 = 730.
    const int col = i % 6, row = i / 6;
    Button* b = Control(p, Arg("OnFlagSelectBtnClick", i), ui::Fixed({0.5f, 0}, {-550.f + 220.f * col, 170.f + 230.f * row}, {180, 120}),
                        "", 10.f, Color::White(), [r, i] { if (r) r->OnFlagSelectBtnClick(i); });
    TexturePtr picture = assets::MakeFlagTexture(i);
    m->flags.push_back(picture);
    // The flag replaces the button's own background instead of lying over it, so the picture
    // itself is what is pressed. The white passed to Control leaves its colours untinted.
    if (auto* img = b->gameObject()->GetComponent<Image>()) {
      img->sprite = picture;
      img->type = ImageType::Simple;
    }
    GameObject* mark = Outline(&b->transform(), "flagSelectors(" + std::to_string(i) + ")", kGold, 9.f, 10.f);
    mark->SetActive(false);
    // flags and flagSelectors grow together, once per pass, so the same index names a picture, its
    // mark and the argument of OnFlagSelectBtnClick.
    m->flagSelectors.push_back(mark);
  }
  Control(p, "SaveFlagBtnClick", ui::Fixed({0.5f, 1}, {0, -50}, {400, 120}), "Save", 56.f, kGreen,
          [r] { if (r) r->SaveFlagBtnClick(); });
}

void BuildName(Transform* c, MainMenu* m) {
  Ref<MainMenu> r(m);
  GameObject* root = nullptr;
  Transform* p = Modal(c, "namePanel", {1100, 600}, "What is your name?", &root);
  m->namePanel = root;
  InputField* field = ui::CreateInputField(p, "PlayerNameInput", ui::Fixed({0.5f, 0}, {0, 190}, {800, 120}), "Type your name", 56.f);
  // The profile card's name text in BuildTopBar counts on names of at most sixteen characters at
  // its smallest font size, so a higher limit means checking that card too.
  field->characterLimit = MainMenu::kNameMaxCharacters;
  field->gameObject()->AddComponent<MobileKeyboardInput>();
  Label(p, "NameHint", ui::Fixed({0.5f, 0}, {0, 330}, {900, 60}), "Tap the box, type, then Save", 38.f, {1, 1, 1, 0.7f});
  Control(p, "SaveNameBtnClick", ui::Fixed({0.5f, 1}, {0, -50}, {400, 120}), "Save", 56.f, kGreen,
          [r] { if (r) r->SaveNameBtnClick(); });
}

void BuildAvatars(Transform* c, MainMenu* m) {
  Ref<MainMenu> r(m);
  GameObject* root = nullptr;
  Transform* p = Modal(c, "avatarPanel", {1500, 800}, "Choose your avatar", &root);
  m->avatarPanel = root;
  // One row without wrapping. The step of 320 from -480 balances four avatars around the centre,
  // at -480, -160, 160 and 480. A fifth would be centred at 800, outside the panel's half width of
  // 750.
  for (int i = 0; i < assets::kAvatarCount; ++i) {
    TexturePtr picture = assets::MakeAvatarTexture(i);
    m->avatars.push_back(picture);
    Button* b = Control(p, Arg("OnAvatarClick", i), ui::Fixed({0.5f, 0}, {-480.f + 320.f * i, 200}, {260, 260}), "", 10.f,
                        Color::White(), [r, i] { if (r) r->OnAvatarClick(i); });
    if (auto* img = b->gameObject()->GetComponent<Image>()) {
      img->sprite = picture;
      img->type = ImageType::Simple;
    }
    GameObject* mark = Outline(&b->transform(), "avatarSelectors(" + std::to_string(i) + ")", kGold, 10.f, 12.f);
    mark->SetActive(false);
    m->avatarSelectors.push_back(mark);
    // The ad mark of a locked avatar: a dark strip with a play sign.
    Image* ad = ui::CreatePanel(&b->transform(), "avatarsAdsObject(" + std::to_string(i) + ")",
                                ui::Fixed({0.5f, 1}, {0, 0}, {260, 80}), {0.f, 0.f, 0.f, 0.7f});
    // The strip covers the lower part of the avatar's button. It lets presses through, so pressing
    // the strip still runs OnAvatarClick for this avatar.
    ad->raycastTarget = false;
    Label(&ad->transform(), "Text", ui::Stretch(), "> Watch ad", 36.f, kGold)->fontStyle = FontStyle::Bold;
    ad->gameObject()->SetActive(false);
    // avatars, avatarSelectors and avatarsAdsObject each gain one entry per pass and must stay in
    // step, because the click passes only the index.
    m->avatarsAdsObject.push_back(ad->gameObject());
  }
  Control(p, "SaveAvatarBtnClick", ui::Fixed({0.5f, 1}, {0, -50}, {400, 120}), "Save", 56.f, kGreen,
          [r] { if (r) r->SaveAvatarBtnClick(); });
}

void BuildDailyReward(Transform* c, MainMenu* m) {
  GameObject* root = nullptr;
  Transform* p = Modal(c, "dailyRewardPanel", {1700, 820}, "Daily Reward", &root);
  m->dailyRewardPanel = root;
  // The component sits on the dimmer itself, so it is active only while the calendar is shown. It
  // and MainMenu point at each other, and both links are set here.
  auto* daily = root->AddComponent<DailyReward>();
  daily->mainMenu = m;
  m->dailyReward = daily;
  Ref<DailyReward> d(daily);
  const ui::Sprites sp = ui::DefaultSprites();
  // Cards are 200 wide with a step of 230. The start at -690 puts the fourth card, i = 3, at the
  // centre and the seventh at 690, so a different number of days needs a new start value. The last
  // day gets its own colour.
  for (int i = 0; i < DailyReward::kDays; ++i) {
    const bool last = i == DailyReward::kDays - 1;
    const float x = -690.f + 230.f * i;
    Image* card = ui::CreatePanel(p, "Day" + std::to_string(i + 1), ui::Fixed({0.5f, 0}, {x, 170}, {200, 300}),
                                  last ? Color{0.45f, 0.3f, 0.6f, 1.f} : Color{0.2f, 0.26f, 0.36f, 1.f});
    Transform* ct = &card->transform();
    Label(ct, "DayText", ui::Fixed({0.5f, 0}, {0, 14}, {190, 60}), "Day " + std::to_string(i + 1), 40.f)->fontStyle =
        FontStyle::Bold;
    // A pile of coins, bigger for later days.
    const int coins = last ? 5 : 1 + i / 2;
    // The count uses whole division: days 1 and 2 get one coin, 3 and 4 two, and so on, with five
    // for the last. The coins are spread around the card's centre, so five lie at -48, -24, 0, 24
    // and 48, and two at -12 and 12. Odd ones sit 8 higher, and at 64 wide they overlap into a
    // pile.
    for (int k = 0; k < coins; ++k)
      ui::CreateImage(ct, "Coin", ui::Fixed({0.5f, 0}, {24.f * (k - (coins - 1) / 2.f), 110.f - 8.f * (k % 2)}, {64, 64}), kGold, sp.circle)
          ->raycastTarget = false;
    // The amount is read from the component's own table, so a changed reward shows on the card
    // without an edit here.
    Label(ct, "Amount", ui::Fixed({0.5f, 1}, {0, -16}, {190, 60}), std::to_string(daily->dailyRewards[i]), 44.f, kGold)
        ->fontStyle = FontStyle::Bold;
    // The reward object: today's highlight; its first child is a "claimed" tick that the
    // calendar hides when it redraws.
    GameObject* glow = ui::CreateUIObject("rewardObjects(" + std::to_string(i) + ")", ct, ui::Stretch());
    GameObject* tick = Label(&glow->transform(), "Claimed", ui::Fixed({0.5f, 1}, {0, 50}, {200, 50}), "Today!", 36.f, kGold)
                           ->gameObject();
    tick->SetActive(false);
    // The frame is added after the tick on purpose: the tick has to remain the first child of the
    // glow.
    Outline(&glow->transform(), "Frame", kGold, 10.f, 10.f);
    glow->SetActive(false);
    // Cards are added in day order, so index i here and in dailyRewards means the same day.
    daily->rewardObjects.push_back(glow);
  }
  daily->statusText = Label(p, "statusText", ui::Fixed({0.5f, 0}, {0, 540}, {1500, 70}), "", 48.f);
  Button* claim = Control(p, "Claim", ui::Fixed({0.5f, 1}, {0, -40}, {440, 120}), "Claim", 56.f, kGreen,
                          [d] { if (d) d->Claim(); });
  // The menu of the calendar keeps the button's object rather than the button, so that Claim can
  // be hidden as a whole.
  daily->claimButton = claim->gameObject();
  // Close sits in the corner, so the panel stays balanced while Claim is hidden.
  Control(p, "Close", ui::Fixed({1, 0}, {-24, 24}, {110, 110}), "X", 60.f, kGrey, [d] { if (d) d->Close(); });
}

// The rate prompt: five stars on a dimmed background, and the thank-you panel after a low
// rating; "CloseRateUs" on either puts the background away.
RateUsPopup* BuildRatePrompt(Transform* c) {
  GameObject* bg = nullptr;
  Transform* p = Modal(c, "rateUsBG", {1200, 620}, "", &bg);
  // The popup component gets an object of its own outside the dimmed background, so hiding the
  // background does not deactivate the component.
  GameObject* root = CreateGameObject("RateUsPopup");
  auto* rate = root->AddComponent<RateUsPopup>();
  rate->rateUsBG = bg;
  Ref<RateUsPopup> r(rate);
  Ref<GameObject> bgRef(bg);

  // The star panel and the thank-you panel both fill the same modal, so only one of them should be
  // active at a time. The second is switched off once it is built.
  GameObject* stars = ui::CreateUIObject("rateUsPanel", p, ui::Stretch());
  rate->rateUsPanel = stars;
  Transform* st = &stars->transform();
  Label(st, "RateTitle", ui::Fixed({0.5f, 0}, {0, 30}, {1100, 90}), "Enjoying Brikora?", 64.f)->fontStyle = FontStyle::Bold;
  Label(st, "RateText", ui::Fixed({0.5f, 0}, {0, 130}, {1100, 70}), "Tap a star to rate the game", 44.f, {1, 1, 1, 0.85f});
  const TexturePtr star = assets::MakeStarTexture();
  for (int i = 0; i < 5; ++i) {
    // The button's own background is fully transparent. What the player sees are the two star
    // images placed on it, which ignore presses so that the button gets them.
    Button* b = Control(st, Arg("StarClick", i), ui::Fixed({0.5f, 0}, {-440.f + 220.f * i, 240}, {180, 180}), "", 10.f,
                        {0.f, 0.f, 0.f, 0.f}, [r, i] { if (r) r->StarClick(i); });
    ui::CreateImage(&b->transform(), "Empty", ui::Stretch(), {0.4f, 0.42f, 0.48f, 1.f}, star)->raycastTarget = false;
    // Created after the grey star and so drawn over it. Switching this object on turns the star
    // gold, and switching it off uncovers the grey one again.
    Image* filled = ui::CreateImage(&b->transform(), "stars(" + std::to_string(i) + ")", ui::Stretch(), kGold, star);
    filled->raycastTarget = false;
    filled->gameObject()->SetActive(false);
    rate->stars.push_back(filled->gameObject());
  }
  Control(st, "CloseRateUs", ui::Fixed({0.5f, 1}, {0, -36}, {320, 100}), "Later", 44.f, kGrey,
          [bgRef] { if (bgRef) bgRef->SetActive(false); });

  GameObject* thanks = ui::CreateUIObject("thankYouPanel", p, ui::Stretch());
  rate->thankYouPanel = thanks;
  Transform* tt = &thanks->transform();
  Label(tt, "ThanksTitle", ui::Fixed({0.5f, 0}, {0, 60}, {1100, 90}), "Thank you!", 70.f)->fontStyle = FontStyle::Bold;
  Label(tt, "ThanksText", ui::Fixed({0.5f, 0}, {0, 200}, {1100, 140}), "We read every rating and keep\nmaking the game better.",
        46.f);
  Ref<GameObject> thanksRef(thanks);
  // Both objects are hidden here. If only the background were, the thank-you panel would still be
  // active the next time the background is shown and would lie over the stars.
  Control(tt, "CloseThankYou", ui::Fixed({0.5f, 1}, {0, -36}, {320, 100}), "OK", 48.f, kGreen, [bgRef, thanksRef] {
    if (thanksRef) thanksRef->SetActive(false);
    if (bgRef) bgRef->SetActive(false);
  });
  thanks->SetActive(false);
  return rate;
}

// A short notice (a link that did not open) just above the links along the bottom, clear of
// the top banner; hidden until the menu shows one.
void BuildNotice(Transform* c, MainMenu* m) {
  // The bar covers 160 to 240 units above the bottom edge. The links end at 40 + 100 = 140, so 20
  // units stay free between them.
  Image* bar = ui::CreatePanel(c, "noticeBar", ui::Fixed({0.5f, 1}, {0, -160}, {900, 80}), {0.f, 0.f, 0.f, 0.8f});
  bar->raycastTarget = false;
  Label(&bar->transform(), "Text", ui::Stretch(20, 0, 20, 0), "", 44.f, {1.f, 0.6f, 0.55f, 1.f});
  bar->gameObject()->SetActive(false);
  m->noticeBar = bar->gameObject();
}

}  // namespace

void BuildMainMenuScene() {
  // Comes first so that the save data, audio and ad objects exist before the menu's components are
  // added.
  EnsureLongLivedObjects();

  GameObject* canvasObj = MenuCanvas("MenuCanvas");
  Transform* c = &canvasObj->transform();
  // The background is the first child of the canvas and so lies behind the controls added after
  // it.
  SkyBackground(c);
  auto* menu = canvasObj->AddComponent<MainMenu>();
  BuildTopBar(c, menu);
  BuildCentre(c, menu);
  BuildNewWorld(c);
  // Panels in drawing order: the profile's choices open above the profile, the loading overlay
  // covers everything.
  BuildProfile(c, menu);
  BuildFlags(c, menu);
  BuildName(c, menu);
  BuildAvatars(c, menu);
  BuildDailyReward(c, menu);
  BuildSettings(c, menu);
  BuildExit(c, menu);
  RateUsPopup* rate = BuildRatePrompt(c);
  BuildNotice(c, menu);
  menu->LoadingPanel = BuildLoadingPanel(c, kToolSelectionScene);
  // This has to follow the builders above, since it copies the panel fields they set. Taken
  // earlier, the list would hold panels that had not been created yet.
  rate->otherPanels = {menu->profilePanel,     menu->flagPanel,    menu->namePanel, menu->avatarPanel,
                       menu->dailyRewardPanel, menu->SettingPanel, menu->ExitPanel, menu->LoadingPanel};
  CreateGameObject("InternetCheck")->AddComponent<InternetCheck>();
}

}  // namespace scenes
