// Objects of the minimal main menu.
#include "scenes/mainmenu/main_menu_scene.h"

#include <string>

#include "ads/ads_manager_brikora.h"
#include "meta/audio/audio_manager_new.h"
#include "meta/loading/loading.h"
#include "meta/save/gdata.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/ui/ui_factory.h"
#include "scenes/game/game_scene.h"
#include "scenes/mainmenu/loading_panel.h"
#include "scenes/mainmenu/long_lived_objects.h"

namespace scenes {
namespace {

using namespace eng;

// The menu's own controls: frees the cursor, shows the banner, starts the game.
class MainMenuController : public Component {
 public:
  Ref<GameObject> loadingPanel;
  Ref<Text> coins;

  void Start() override {
    Input::SetCursorLocked(false);
    Time::SetTimeScale(1.f);
    if (AdsManager_Brikora::instance) AdsManager_Brikora::instance->ShowTopBanner();
    if (coins) coins->SetText(std::to_string(GData::Instance ? GData::Instance->Coins.Value() : 0));
  }
  void OnPlayButtonClick() {
    if (AdsManager_Brikora::instance) AdsManager_Brikora::instance->ShowInterstitial();
    if (loadingPanel) loadingPanel->SetActive(true);
    if (AudioManagerNew::Instance) AudioManagerNew::Instance->Play("Button");
  }
};

}  // namespace

void BuildMainMenuScene() {
  EnsureLongLivedObjects();

  GameObject* canvasObj = ui::CreateCanvas("MenuCanvas", 0);
  Transform* c = &canvasObj->transform();
  auto* menu = canvasObj->AddComponent<MainMenuController>();
  ui::CreateImage(c, "Background", ui::Stretch(), {0.36f, 0.62f, 0.86f, 1.f});
  // A band of grass and earth along the bottom, the world's colours.
  ui::CreateImage(c, "Earth", ui::Fixed({0.5f, 1}, {0, 0}, {4000, 300}), {0.47f, 0.33f, 0.2f, 1.f})->raycastTarget = false;
  ui::CreateImage(c, "Grass", ui::Fixed({0.5f, 1}, {0, -300}, {4000, 60}), {0.35f, 0.68f, 0.25f, 1.f})->raycastTarget = false;

  Text* title = ui::CreateText(c, "Title", ui::Fixed({0.5f, 0}, {0, 120}, {1400, 200}), "<b>Brikora</b>", 150.f);
  title->shadow = true;
  title->shadowOffset = {6, 6};
  ui::CreateText(c, "Subtitle", ui::Fixed({0.5f, 0}, {0, 320}, {1400, 70}), "Dig, build and explore", 48.f,
                 {1, 1, 1, 0.9f});

  Image* coinPanel = ui::CreatePanel(c, "CoinPanel", ui::Fixed({0, 0}, {40, 40}, {300, 96}), {0, 0, 0, 0.35f});
  ui::CreateImage(&coinPanel->transform(), "CoinIcon", ui::Fixed({0, 0.5f}, {20, 0}, {60, 60}), {1.f, 0.8f, 0.2f, 1.f},
                  ui::DefaultSprites().circle);
  menu->coins = ui::CreateText(&coinPanel->transform(), "CoinText", ui::Fixed({0, 0.5f}, {100, 0}, {180, 80}), "0", 52.f,
                               Color::White(), TextAnchor::MiddleLeft);

  Button* play = ui::CreateButton(c, "PlayButton", ui::Fixed({0.5f, 0.5f}, {0, 80}, {460, 150}), "Play", 72.f,
                                  {0.3f, 0.75f, 0.3f, 1.f});
  menu->loadingPanel = BuildLoadingPanel(c, kGameScene);
  play->onClick.AddListener([menu] { menu->OnPlayButtonClick(); });
}

}  // namespace scenes
