// The HUD's objects and their layout (canvas units, origin top-left, y down).
#include "scenes/game/game_hud.h"

#include <string>

#include "platform/ui/touch_controls.h"
#include "platform/ui/ui_factory.h"
#include "scenes/menus/settings_controls.h"
#include "scenes/mainmenu/loading_panel.h"

namespace scenes {
namespace {

using namespace eng;

const Color kPanel{0.08f, 0.1f, 0.14f, 0.78f};
const Color kDim{0.f, 0.f, 0.f, 0.55f};
const Color kModal{0.1f, 0.12f, 0.17f, 0.97f};  // opaque enough that the HUD below never shows through
const Color kGold{1.f, 0.8f, 0.2f, 1.f};
const Color kBlue{0.22f, 0.55f, 0.95f, 1.f};
const Color kGreen{0.3f, 0.72f, 0.32f, 1.f};
const Color kRed{0.86f, 0.27f, 0.24f, 1.f};

// Block bar: two rows of ten square slots above the bottom edge, centred in the gap between the
// on-screen stick (left 90..410) and the dig button (right 340..550) so touch never lands on two.
constexpr int kBlockColumns = 10;
constexpr float kSlot = 84.f, kSlotPitch = 92.f, kBarBottom = 18.f;
constexpr float kBarHeight = 2 * kSlotPitch + 12.f;
constexpr float kBottomCentreShift = (410.f - 550.f) / 2.f;

// A hidden line of text on a rounded strip, its text on child 0.
GameObject* TextLine(Transform* c, const std::string& name, float y, Color color, float width = 980.f) {
  Image* strip = ui::CreatePanel(c, name, ui::Fixed({0.5f, 0}, {0, y}, {width, 72}), color);
  Text* t = ui::CreateText(&strip->transform(), "Text", ui::Stretch(24, 4, 24, 4), "", 40.f);
  t->shadow = true;
  strip->gameObject()->SetActive(false);
  return strip->gameObject();
}

// A full-screen dimmer that takes every press, with a centred panel on it.
Transform* Modal(Transform* c, const std::string& name, Vec2 size, GameObject** root) {
  Image* dim = ui::CreateImage(c, name, ui::Stretch(), kDim);
  Image* panel = ui::CreatePanel(&dim->transform(), "Panel", ui::Fixed({0.5f, 0.5f}, {0, 0}, size), kModal);
  *root = dim->gameObject();
  dim->gameObject()->SetActive(false);
  return &panel->transform();
}

Text* Title(Transform* panel, const std::string& text, float y = 30.f) {
  Text* t = ui::CreateText(panel, "Title", ui::Fixed({0.5f, 0}, {0, y}, {800, 80}), text, 60.f);
  t->fontStyle = FontStyle::Bold;
  return t;
}

// A square outline of four thin bars.
void Frame(Transform* parent, Color color, float thickness) {
  ui::CreateImage(parent, "Top", [&] { RectSpec r = ui::Stretch(); r.anchorMax.y = 0; r.sizeDelta.y = thickness; r.pivot = {0.5f, 0}; return r; }(), color)->raycastTarget = false;
  ui::CreateImage(parent, "Bottom", [&] { RectSpec r = ui::Stretch(); r.anchorMin.y = 1; r.sizeDelta.y = thickness; r.pivot = {0.5f, 1}; return r; }(), color)->raycastTarget = false;
  ui::CreateImage(parent, "Left", [&] { RectSpec r = ui::Stretch(); r.anchorMax.x = 0; r.sizeDelta.x = thickness; r.pivot = {0, 0.5f}; return r; }(), color)->raycastTarget = false;
  ui::CreateImage(parent, "Right", [&] { RectSpec r = ui::Stretch(); r.anchorMin.x = 1; r.sizeDelta.x = thickness; r.pivot = {1, 0.5f}; return r; }(), color)->raycastTarget = false;
}

// A small key cap naming the desktop key of `button`, on the button's left (or under it), so
// clicking it presses the button too; hidden until the desktop controls show it.
GameObject* KeyCap(Button* button, const std::string& key, bool below = false) {
  RectSpec r;
  r.anchorMin = r.anchorMax = below ? Vec2{0.5f, 1.f} : Vec2{0.f, 0.5f};
  r.pivot = below ? Vec2{0.5f, 0.f} : Vec2{1.f, 0.5f};
  r.anchoredPosition = below ? Vec2{0.f, 10.f} : Vec2{-10.f, 0.f};
  r.sizeDelta = {key.size() > 1 ? 84.f : 56.f, 56.f};
  Image* cap = ui::CreatePanel(&button->transform(), "KeyHint", r, kPanel);
  Text* t = ui::CreateText(&cap->transform(), "Text", ui::Stretch(), key, 32.f);
  t->fontStyle = FontStyle::Bold;
  cap->gameObject()->SetActive(false);
  return cap->gameObject();
}

void BuildTopBar(Transform* c, GameHud& h) {
  const ui::Sprites sp = ui::DefaultSprites();
  Image* coins = ui::CreatePanel(c, "CoinPanel", ui::Fixed({0, 0}, {30, 30}, {290, 96}), kPanel);
  ui::CreateImage(&coins->transform(), "CoinIcon", ui::Fixed({0, 0.5f}, {18, 0}, {60, 60}), kGold, sp.circle)
      ->raycastTarget = false;
  Text* coinText = ui::CreateText(&coins->transform(), "CoinText", ui::Fixed({0, 0.5f}, {94, 0}, {180, 80}), "0", 52.f,
                                  Color::White(), TextAnchor::MiddleLeft);
  coinText->fontStyle = FontStyle::Bold;
  h.coinTexts.push_back(coinText);

  h.pauseButton = ui::CreateButton(c, "PauseButton", ui::Fixed({1, 0}, {-30, 30}, {110, 110}), "II", 56.f, kPanel);
  h.watchCoinsButton =
      ui::CreateButton(c, "WatchCoinsButton", ui::Fixed({1, 0}, {-160, 30}, {260, 110}), "+50 Free", 44.f, kGold);
  if (Transform* label = h.watchCoinsButton->transform().Find("Text"))
    if (Text* t = label->gameObject()->GetComponent<Text>()) t->color = {0.25f, 0.15f, 0.f, 1.f};
  // The pulse's pointing hand, shown while the button asks to be pressed.
  GameObject* hand = ui::CreateText(&h.watchCoinsButton->transform(), "hand", ui::Fixed({0.5f, 1}, {0, 56}, {120, 60}),
                                    "^", 56.f, Color::White())->gameObject();
  hand->SetActive(false);

  // Rewarded extras under the coin offer.
  h.toolButton = ui::CreateButton(c, "ToolButton", ui::Fixed({1, 0}, {-160, 160}, {260, 90}), "New tool", 38.f, kBlue);
  h.blackHoleButton =
      ui::CreateButton(c, "BlackHoleButton", ui::Fixed({1, 0}, {-160, 265}, {260, 90}), "Black hole", 38.f,
                       {0.45f, 0.25f, 0.7f, 1.f});

  h.keyHints = {{Key::Escape, nullptr, KeyCap(h.pauseButton, "Esc", true)},
                {Key::F, h.watchCoinsButton, KeyCap(h.watchCoinsButton, "F")},
                {Key::T, h.toolButton, KeyCap(h.toolButton, "T")},
                // Under its button: on its left it would reach into the objective panel's
                // corner on 16:9 screens.
                {Key::B, h.blackHoleButton, KeyCap(h.blackHoleButton, "B", true)}};

  h.taskPanel = TextLine(c, "TaskPanel", 30.f, {0.12f, 0.35f, 0.6f, 0.85f});
  h.notificationBar = TextLine(c, "NotificationBar", 112.f, {0.1f, 0.1f, 0.1f, 0.85f});
  h.warningPanel = TextLine(c, "WarningPanel", 194.f, {0.7f, 0.16f, 0.12f, 0.9f});
}

// The health bar under the coin counter: a red fill over a dark track, "HP" on its left.
void BuildHealthBar(Transform* c, GameHud& h) {
  Image* bar = ui::CreatePanel(c, "HealthBar", ui::Fixed({0, 0}, {30, 140}, {420, 56}), kPanel);
  bar->raycastTarget = false;
  Text* label = ui::CreateText(&bar->transform(), "HealthLabel", ui::Fixed({0, 0.5f}, {14, 0}, {70, 48}), "HP", 34.f,
                               Color::White(), TextAnchor::MiddleLeft);
  label->fontStyle = FontStyle::Bold;
  Image* track = ui::CreateImage(&bar->transform(), "HealthTrack", ui::Fixed({0, 0.5f}, {80, 0}, {320, 30}),
                                 {0.f, 0.f, 0.f, 0.55f});
  track->raycastTarget = false;
  Image* fill = ui::CreateImage(&track->transform(), "HealthFill", ui::Stretch(), {0.86f, 0.2f, 0.2f, 1.f});
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 1.f;
  fill->raycastTarget = false;
  h.healthFill = fill;
}

void BuildCrosshair(Transform* c) {
  ui::CreateImage(c, "CrosshairH", ui::Fixed({0.5f, 0.5f}, {0, 0}, {38, 5}), {1, 1, 1, 0.85f})->raycastTarget = false;
  ui::CreateImage(c, "CrosshairV", ui::Fixed({0.5f, 0.5f}, {0, 0}, {5, 38}), {1, 1, 1, 0.85f})->raycastTarget = false;
}

void BuildActionButtons(Transform* hud, GameHud& h) {
  const ui::Sprites sp = ui::DefaultSprites();
  // Shown on touch screens only: on a desktop the mouse digs and places and E acts, and the
  // buttons would cover the view and the held tool.
  GameObject* touchOnly = ui::CreateUIObject("TouchButtons", hud, ui::Stretch());
  touchOnly->AddComponent<TouchOnlyGroup>();
  Transform* c = &touchOnly->transform();
  // Right-hand cluster, clear of the engine's jump button in the corner (right/bottom 110..300).
  Image* dig = ui::CreateImage(c, "DigButton", ui::Fixed({1, 1}, {-340, -130}, {210, 210}), {1, 1, 1, 0.32f}, sp.circle);
  h.digButton = dig->gameObject();
  Image* filler = ui::CreateImage(&dig->transform(), "DigFiller", ui::Stretch(), {0.95f, 0.75f, 0.25f, 0.8f}, sp.circle);
  filler->type = ImageType::Filled;
  filler->fillMethod = FillMethod::Radial360;
  filler->fillOrigin = 2;
  filler->fillAmount = 0.f;
  filler->raycastTarget = false;
  h.digFiller = filler;
  Text* digLabel = ui::CreateText(&dig->transform(), "Text", ui::Stretch(), "Dig", 46.f);
  digLabel->shadow = true;

  Image* place = ui::CreateImage(c, "PlaceButton", ui::Fixed({1, 1}, {-110, -330}, {180, 180}), {1, 1, 1, 0.32f}, sp.circle);
  h.placeButton = place->gameObject();
  Text* placeLabel = ui::CreateText(&place->transform(), "Text", ui::Stretch(), "Place", 42.f);
  placeLabel->shadow = true;

  h.actionButton = ui::CreateButton(c, "ActionButton", ui::Fixed({1, 1}, {-360, -370}, {170, 110}), "Action", 38.f,
                                    {0.55f, 0.35f, 0.85f, 0.9f});
  // Above Action: shown only while an interactive prop is in focus.
  h.useButton = ui::CreateButton(c, "UseButton", ui::Fixed({1, 1}, {-360, -500}, {170, 110}), "Use", 40.f,
                                 {0.25f, 0.7f, 0.45f, 0.92f});
  h.useButton->gameObject()->SetActive(false);
}

void BuildBlockBar(Transform* c, GameHud& h, const std::vector<TexturePtr>& icons) {
  const float width = kBlockColumns * kSlotPitch + 12.f;
  Image* bar = ui::CreatePanel(c, "BlockBar", ui::Fixed({0.5f, 1}, {kBottomCentreShift, -kBarBottom}, {width, kBarHeight}),
                               kPanel);
  Transform* b = &bar->transform();
  for (int i = 0; i < int(icons.size()); ++i) {
    int col = i % kBlockColumns, row = i / kBlockColumns;
    Vec2 pos{10.f + col * kSlotPitch, 10.f + row * kSlotPitch};
    Image* icon = ui::CreateImage(b, "Block" + std::to_string(i), ui::Fixed({0, 0}, pos, {kSlot, kSlot}), Color::White(),
                                  icons[size_t(i)]);
    icon->uv = {0.f, 0.f, 0.25f, 0.25f};  // one tile of the material's atlas
    auto* button = icon->gameObject()->AddComponent<Button>();
    // Child 0: selected mark; child 1: locked mark (the block interaction switches both).
    GameObject* selected = ui::CreateUIObject("Selected", &icon->transform(), ui::Stretch(-5, -5, -5, -5));
    Frame(&selected->transform(), kGold, 6.f);
    selected->SetActive(false);
    Image* locked = ui::CreateImage(&icon->transform(), "Locked", ui::Stretch(), {0, 0, 0, 0.6f});
    locked->raycastTarget = false;
    Text* lockLabel = ui::CreateText(&locked->transform(), "Text", ui::Stretch(), "AD", 34.f, kGold);
    lockLabel->fontStyle = FontStyle::Bold;
    locked->gameObject()->SetActive(false);
    if (i < 10) {  // the number keys 1..9, 0 choose the first ten
      Text* key = ui::CreateText(&icon->transform(), "Key", ui::Fixed({0, 0}, {4, 1}, {34, 34}),
                                 std::to_string((i + 1) % 10), 26.f, Color::White(), TextAnchor::UpperLeft);
      key->shadow = true;
    }
    h.blockButtons.push_back(icon->gameObject());
    h.blockButtonControls.push_back(button);
  }
}

void BuildDialogue(Transform* c, GameHud& h) {
  // Above the block bar, below the crosshair.
  Image* panel = ui::CreatePanel(
      c, "DialoguePanel", ui::Fixed({0.5f, 1}, {kBottomCentreShift, -(kBarBottom + kBarHeight + 20.f)}, {860, 120}), kPanel);
  h.dialogueText = ui::CreateText(&panel->transform(), "DialogueText", ui::Stretch(26, 8, 26, 8), "", 38.f,
                                  Color::White(), TextAnchor::MiddleLeft);
  h.dialoguePanel = panel->gameObject();
  panel->raycastTarget = false;
  h.dialoguePanel->SetActive(false);
}

void BuildPanels(Transform* c, GameHud& h) {
  Transform* pause = Modal(c, "PausePanel", {640, 690}, &h.pausePanel);
  Title(pause, "Paused");
  h.resumeButton = ui::CreateButton(pause, "ResumeButton", ui::Fixed({0.5f, 0}, {0, 140}, {480, 110}), "Resume", 48.f, kGreen);
  h.restartButton = ui::CreateButton(pause, "RestartButton", ui::Fixed({0.5f, 0}, {0, 270}, {480, 110}), "Restart", 48.f, kBlue);
  h.settingsButton = ui::CreateButton(pause, "SettingsButton", ui::Fixed({0.5f, 0}, {0, 400}, {480, 110}), "Settings", 48.f,
                                      {0.35f, 0.38f, 0.44f, 1.f});
  h.homeButton = ui::CreateButton(pause, "HomeButton", ui::Fixed({0.5f, 0}, {0, 530}, {480, 110}), "Home", 48.f, kRed);

  // Over the pause panel, which stays open beneath it.
  Transform* settings = Modal(c, "GameSettingsPanel", {1600, 900}, &h.settingsPanel);
  if (Image* back = settings->gameObject()->GetComponent<Image>()) back->color.a = 1.f;  // the pause panel lies under it
  Title(settings, "Settings");
  h.settings = menu::BuildSettingsControls(settings, h.settingsPanel, 120.f);
  h.settingsCloseButton = ui::CreateButton(settings, "SettingsCloseButton", ui::Fixed({0.5f, 1}, {0, -30}, {360, 110}),
                                           "Close", 48.f, {0.35f, 0.38f, 0.44f, 1.f});

  Transform* objective = Modal(c, "ObjectivePanel", {1000, 520}, &h.objectivePanel);
  Title(objective, "Objective");
  h.objectiveText = ui::CreateText(objective, "ObjectiveText", ui::Fixed({0.5f, 0}, {0, 120}, {880, 230}), "", 40.f,
                                   Color::White(), TextAnchor::MiddleCenter);
  h.objectiveOkButton = ui::CreateButton(objective, "ObjectiveOkButton", ui::Fixed({0.5f, 1}, {0, -40}, {320, 110}),
                                         "OK", 52.f, kGreen);

  Transform* offer = Modal(c, "FreeOfferPanel", {900, 480}, &h.offerPanel);
  Title(offer, "Free coins!");
  ui::CreateText(offer, "OfferText", ui::Fixed({0.5f, 0}, {0, 130}, {800, 140}), "Watch a short video for 50 coins?",
                 40.f);
  h.offerWatchButton = ui::CreateButton(offer, "OfferWatchButton", ui::Fixed({0.5f, 1}, {-200, -40}, {340, 110}),
                                        "Watch", 48.f, kGold);
  h.offerNoThanksButton = ui::CreateButton(offer, "OfferNoThanksButton", ui::Fixed({0.5f, 1}, {200, -40}, {340, 110}),
                                           "No thanks", 44.f, {0.4f, 0.42f, 0.48f, 1.f});

  Transform* done = Modal(c, "OfferDonePanel", {760, 380}, &h.offerDonePanel);
  Title(done, "Thank you!");
  h.offerOkButton = ui::CreateButton(done, "OfferOkButton", ui::Fixed({0.5f, 1}, {0, -40}, {320, 110}), "OK", 52.f, kGreen);

  // Behind it the game crawls at a thousandth of its speed instead of stopping.
  Transform* skip = Modal(c, "SkipPanel", {860, 420}, &h.skipPanel);
  Title(skip, "Take a breath");
  ui::CreateText(skip, "SkipText", ui::Fixed({0.5f, 0}, {0, 130}, {780, 120}), "The world waits for you.", 40.f);
  h.skipContinueButton = ui::CreateButton(skip, "SkipContinueButton", ui::Fixed({0.5f, 1}, {0, -40}, {380, 110}),
                                          "Continue", 48.f, kGreen);

  Transform* fail = Modal(c, "FailPanel", {1000, 560}, &h.failPanel);
  Title(fail, "You were defeated!")->color = {1.f, 0.45f, 0.4f, 1.f};
  ui::CreateText(fail, "FailText", ui::Fixed({0.5f, 0}, {0, 130}, {900, 150}),
                 "Watch a short video to get back up right here,\nor respawn at the start with full health.", 38.f);
  h.reviveButton = ui::CreateButton(fail, "ReviveButton", ui::Fixed({0.5f, 1}, {-220, -50}, {380, 120}), "Revive",
                                    50.f, kGold);
  h.respawnButton = ui::CreateButton(fail, "RespawnButton", ui::Fixed({0.5f, 1}, {220, -50}, {380, 120}), "Respawn",
                                     50.f, kBlue);

  // Fades over everything but the loading panel; they never take the pointer.
  Image* fadeInOut = ui::CreateImage(c, "FadeInOut", ui::Stretch(), {0, 0, 0, 0});
  fadeInOut->raycastTarget = false;
  h.fadeInOut = fadeInOut->gameObject();
  h.fadeInOut->SetActive(false);
  Image* fade = ui::CreateImage(c, "Fade", ui::Stretch(), {0, 0, 0, 0});
  fade->raycastTarget = false;
  h.fade = fade->gameObject();
  h.fade->SetActive(false);
}

}  // namespace

GameHud BuildGameHud(const std::vector<TexturePtr>& materialIcons, const char* loadingScene) {
  GameHud h;
  GameObject* canvasObj = ui::CreateCanvas("HUD", 0);
  h.canvas = canvasObj->GetComponent<Canvas>();
  // Corner-anchored controls and a centred bar: keep all of them apart on 4:3 tablets and 20:9 phones.
  h.canvas->expand = true;
  Transform* c = &canvasObj->transform();
  // Under every control: the red flash of a hit.
  h.hurtFlash = ui::CreateImage(c, "HurtFlash", ui::Stretch(), {0.8f, 0.05f, 0.05f, 0.f});
  h.hurtFlash->raycastTarget = false;
  BuildCrosshair(c);
  BuildTopBar(c, h);
  BuildHealthBar(c, h);
  BuildActionButtons(c, h);
  BuildBlockBar(c, h, materialIcons);
  BuildDialogue(c, h);
  BuildPanels(c, h);
  h.loadingPanel = BuildLoadingPanel(c, loadingScene);
  return h;
}

}  // namespace scenes
