// The assembled scenes driven the way a person drives them: real SDL mouse, key and finger events
// pushed into the SDL pump, aimed at buttons by where the UI lays them out, from the menu's Play
// through the objective's OK to holding the dig button, pausing and resuming.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "ads/controller/ad_constants.h"
#include "ads/controller/ads_manager_brikora.h"
#include "meta/save/gdata.h"
#include "platform/audio/audio_system.h"
#include "platform/local_ads/local_ad_network.h"
#include "platform/services/services.h"
#include "creatures/actors/target_health.h"
#include "real_input_fixture.h"
#include "platform/core/random.h"
#include "platform/host/sdl_input.h"
#include "platform/physics/physics.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/json_file.h"
#include "platform/storage/settings.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "player/controller/desktop_controls.h"
#include "player/controller/input_cover.h"
#include "player/controller/sc_fps_controller.h"
#include "player/managers/block_interaction.h"
#include "player/managers/game_manager.h"
#include "player/managers/ui_manager.h"
#include "scenes/game/game_scene.h"
#include "scenes/mainmenu/loading_panel.h"
#include "scenes/registry/scenes.h"
#include "tests/storage/temp_dir.h"
#include "world/interaction/inetract_button.h"

namespace {
using namespace game_test;

// The local ad network drawing its ads over the game, as the app runs it; the services own it.
eng::LocalAdNetwork* UseLocalAds(eng::Engine& engine) {
  auto network = std::make_unique<eng::LocalAdNetwork>(eng::LocalAdBehaviour::Defaults(), /*drawOverlay=*/true);
  eng::LocalAdNetwork* net = network.get();
  eng::Services::SetAdMediation(std::move(network));
  engine.AddSystem(std::make_unique<eng::LocalAdNetworkSystem>());
  return net;
}
TargetHealth* PlayerHealth() {
  auto healths = eng::FindObjectsOfType<TargetHealth>();
  return healths.empty() ? nullptr : healths.front();
}

TEST_F(RealInputTest, MouseAndKeysFromTheMenuThroughDiggingToPauseAndResume) {
  eng::Settings::SetInt("FirstRun", 1);  // past the first-run profile panels
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("MainMenu"));
  Frame();
  auto play = Centre("OnPlayButtonClick");
  ASSERT_TRUE(play);
  // A finger's mouse copy alone is not a click.
  Mouse(true, *play, SDL_TOUCH_MOUSEID);
  Mouse(false, *play, SDL_TOUCH_MOUSEID);
  RunFor(0.2f);
  EXPECT_EQ(eng::Find("LoadingPanel"), nullptr);
  ClickOn("OnPlayButtonClick");
  ASSERT_GT(RunUntil([&] { return Scene() == "ToolSelection"; }, 6.f), 0.f);
  RunFor(0.2f);
  // The shop: the first tool costs nothing; take it, then on through the selection panels.
  // A panel a click shows is laid out, and so clickable, from the next frame on.
  ClickOn("BuyTool");
  Frame();
  ClickOn("CloseCongratulationsPanel");
  Frame();
  ClickOn("SelectTool");
  ASSERT_GT(RunUntil([&] { return Scene() == "CharacterSelection"; }, 6.f), 0.f);
  RunFor(0.2f);
  for (int panel = 0; panel < 4; ++panel) {
    ClickOn("Select");
    RunFor(scenes::kLoadingPauseSeconds + scenes::kLoadingFillSeconds + 0.2f);
  }
  ASSERT_GT(RunUntil([&] { return Scene() == "Game"; }, 6.f), 0.f);
  RunFor(0.3f);

  // Without a touch screen the touch-only buttons are hidden and the objective names the mouse.
  EXPECT_FALSE(Centre("DigButton"));
  EXPECT_FALSE(Centre("PlaceButton"));
  ASSERT_NE(UIManager::Instance, nullptr);
  EXPECT_NE(UIManager::Instance->objectiveText->text.find("hold the left mouse button"), std::string::npos);
  EXPECT_NE(UIManager::Instance->objectiveText->text.find("right click"), std::string::npos);
  ClickOn("ObjectiveOkButton");
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  Frame();
  EXPECT_TRUE(eng::Input::cursorLocked());
  InetractButton* dig = DigButton();
  ASSERT_NE(dig, nullptr);
  EXPECT_FALSE(dig->isPointerDown) << "the click on OK is not a dig";

  Mouse(true, {640, 360});
  RunFor(0.5f);
  EXPECT_TRUE(dig->isPointerDown) << "holding the left button holds the dig button";
  Mouse(false, {640, 360});
  Frame();
  Frame();
  EXPECT_FALSE(dig->isPointerDown);

  Key(true, SDL_SCANCODE_ESCAPE);
  Key(false, SDL_SCANCODE_ESCAPE);
  Frame();
  EXPECT_EQ(eng::Time::timeScale(), 0.f) << "a quick Escape still pauses";
  Frame();
  EXPECT_FALSE(eng::Input::cursorLocked());
  ClickOn("ResumeButton");
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

// The rewarded HUD buttons sit out of the locked cursor's reach: keys press them, and small key
// caps beside them say which, on a desktop only.
TEST_F(RealInputTest, KeysPressTheHudButtonsTheLockedCursorCannotReach) {
  OpenGame();
  struct Case {
    const char* button;
    SDL_Scancode key;
    int clicks = 0;
    eng::GameObject* object = nullptr;
  } cases[] = {{"WatchCoinsButton", SDL_SCANCODE_F}, {"ToolButton", SDL_SCANCODE_T}, {"BlackHoleButton", SDL_SCANCODE_B}};
  auto hintShown = [](const char* button) {
    eng::GameObject* b = eng::Find(button);
    eng::Transform* hint = b ? b->transform().Find("KeyHint") : nullptr;
    return hint && hint->gameObject()->activeInHierarchy();
  };
  for (Case& c : cases) {
    eng::GameObject* b = c.object = eng::Find(c.button);
    ASSERT_NE(b, nullptr) << c.button;
    b->GetComponent<eng::Button>()->onClick.AddListener([&c] { ++c.clicks; });
    EXPECT_TRUE(hintShown(c.button)) << c.button;
  }
  EXPECT_TRUE(hintShown("PauseButton")) << "Esc beside the pause button";
  auto tap = [&](SDL_Scancode sc) {
    Key(true, sc);
    Key(false, sc);
    Frame();
  };

  for (Case& c : cases) tap(c.key);
  for (const Case& c : cases) EXPECT_EQ(c.clicks, 0) << c.button << ": pressed behind the objective panel";

  ClickOn("ObjectiveOkButton");
  ASSERT_EQ(eng::Time::timeScale(), 1.f);
  for (Case& c : cases) {
    SCOPED_TRACE(c.button);
    tap(c.key);
    EXPECT_EQ(c.clicks, 1) << "a quick tap between two frames presses once";
    // Held over several frames it is still one press.
    Key(true, c.key);
    RunFor(0.2f);
    Key(false, c.key);
    Frame();
    EXPECT_EQ(c.clicks, 2);
    // A hidden button is not pressed.
    c.object->SetActive(false);
    tap(c.key);
    c.object->SetActive(true);
    EXPECT_EQ(c.clicks, 2);
  }

  eng::Input::SetTouchScreen(true);  // a real finger switches the game to touch mode
  Frame();
  for (const Case& c : cases) EXPECT_FALSE(hintShown(c.button)) << c.button << ": no key caps on a touch screen";
}

// Keys held while a full-screen ad is in front must not walk the player (the paused game still
// runs its frames).
TEST_F(RealInputTest, AnAdInFrontHoldsThePlayerStillAgainstTheKeys) {
  OpenGame();
  ClickOn("ObjectiveOkButton");
  auto controllers = eng::FindObjectsOfType<SC_FPSController>();
  ASSERT_FALSE(controllers.empty());
  eng::Transform& body = controllers.front()->transform();
  RunFor(1.f);  // settle on the ground
  // Backwards: the start faces a slope that stops a forward walk.
  auto walkFor = [&](float seconds, SDL_Scancode key = SDL_SCANCODE_S) {
    const eng::Vec3 from = body.position();
    Key(true, key);
    RunFor(seconds);
    Key(false, key);
    Frame();
    const eng::Vec3 d = body.position() - from;
    return std::sqrt(d.x * d.x + d.z * d.z);
  };
  AdConstants::resumeFromAds = true;
  const float behindTheAd = walkFor(0.6f);
  AdConstants::resumeFromAds = false;
  EXPECT_LT(behindTheAd, 0.05f);
  EXPECT_GT(walkFor(0.6f), 1.f) << "S walks once the ad has closed";
}

TEST_F(RealInputTest, EscapeBehindTheObjectiveLeavesThePauseAloneAndPausesOnceItIsGone) {
  OpenGame();
  eng::GameObject* pausePanel = UIManager::Instance ? UIManager::Instance->pausePanel.get() : nullptr;
  ASSERT_NE(pausePanel, nullptr);
  ASSERT_NE(GameManager::instance, nullptr);
  Key(true, SDL_SCANCODE_ESCAPE);
  Frame();
  Key(false, SDL_SCANCODE_ESCAPE);
  RunFor(0.5f);
  EXPECT_FALSE(GameManager::instance->isPause) << "the pause button is under the objective";
  EXPECT_FALSE(pausePanel->activeInHierarchy()) << "no pause panel hidden behind the objective";

  ClickOn("ObjectiveOkButton");
  RunFor(0.5f);
  EXPECT_FALSE(pausePanel->activeInHierarchy()) << "the OK starts the game, not a paused one";
  EXPECT_EQ(eng::Time::timeScale(), 1.f);

  Key(true, SDL_SCANCODE_ESCAPE);
  Frame();
  Key(false, SDL_SCANCODE_ESCAPE);
  Frame();
  EXPECT_TRUE(GameManager::instance->isPause) << "with the objective gone Escape pauses";
  EXPECT_TRUE(pausePanel->activeInHierarchy());
}

TEST_F(RealInputTest, EscapeBehindTheFailPanelLeavesThePauseAloneThroughTheRespawn) {
  OpenGame();
  ClickOn("ObjectiveOkButton");
  RunFor(0.5f);
  eng::GameObject* player = eng::FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  auto* health = player->GetComponent<TargetHealth>();
  ASSERT_NE(health, nullptr);
  health->TakeDamage(health->currentHealth + 1.f);
  RunFor(1.5f);  // the panel fades in
  ASSERT_TRUE(health->failPanelShown());
  ASSERT_EQ(eng::Time::timeScale(), 0.f) << "the fail panel stops time";

  Key(true, SDL_SCANCODE_ESCAPE);
  Frame();
  Key(false, SDL_SCANCODE_ESCAPE);
  Frame();
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_FALSE(GameManager::instance->isPause) << "the pause button is under the fail panel";

  ClickOn("RespawnButton");
  RunFor(6.f);  // the respawn's loading run
  EXPECT_FALSE(health->failPanelShown());
  EXPECT_FALSE(GameManager::instance->isPause);
  eng::GameObject* pausePanel = UIManager::Instance ? UIManager::Instance->pausePanel.get() : nullptr;
  ASSERT_NE(pausePanel, nullptr);
  EXPECT_FALSE(pausePanel->activeInHierarchy()) << "no pause panel over the running game";
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(RealInputTest, FingersAndTheMouseAsAFingerHoldTheDigButton) {
  eng::Input::SetTouchScreen(true);  // as --touch does
  OpenGame();
  auto ok = Centre("ObjectiveOkButton");
  ASSERT_TRUE(ok);
  Finger(true, *ok);
  Finger(false, *ok);
  Frame();
  EXPECT_EQ(eng::Time::timeScale(), 1.f) << "a tap inside one frame presses OK";
  RunFor(0.1f);

  InetractButton* dig = DigButton();
  ASSERT_NE(dig, nullptr);
  auto at = Centre("DigButton");
  ASSERT_TRUE(at) << "the dig button shows on a touch screen";
  EXPECT_NE(UIManager::Instance->objectiveText->text.find("Hold <b>Dig</b>"), std::string::npos);
  struct Case {
    const char* what;
    std::function<void(bool)> press;
    bool holds;
  } cases[] = {
      {"a finger", [&](bool d) { Finger(d, *at); }, true},
      {"the mouse as a finger", [&](bool d) { Mouse(d, *at); }, true},
      {"a touch made from the mouse", [&](bool d) { Finger(d, *at, SDL_MOUSE_TOUCHID); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.press(true);
    RunFor(0.6f);
    EXPECT_EQ(dig->isPointerDown, c.holds);
    if (c.holds) {
      EXPECT_GT(eng::Time::time() - dig->pointerDownTime, 0.5f) << "held since the press";
    }
    c.press(false);
    Frame();
    EXPECT_FALSE(dig->isPointerDown);
  }
}

// A touch screen (or --touch) keeps the keys and the wheel: a touch-screen laptop still has its
// keyboard. The mouse is a finger then, so its buttons press only what they touch.
TEST_F(RealInputTest, WithTouchOnTheKeysAndTheWheelStillWorkAndTheMouseIsOnlyAFinger) {
  eng::Input::SetTouchScreen(true);  // as --touch does
  OpenGame();
  auto ok = Centre("ObjectiveOkButton");
  ASSERT_TRUE(ok);
  Finger(true, *ok);
  Finger(false, *ok);
  Frame();
  ASSERT_EQ(eng::Time::timeScale(), 1.f);
  auto tap = [&](SDL_Scancode sc) {
    Key(true, sc);
    Key(false, sc);
    Frame();
  };

  ASSERT_NE(GameManager::instance, nullptr);
  BlockInteraction* blocks = GameManager::instance->worldInteractor.get();
  ASSERT_NE(blocks, nullptr);
  ASSERT_EQ(blocks->ChosenMaterial(), 0);
  tap(SDL_SCANCODE_2);
  EXPECT_EQ(blocks->ChosenMaterial(), 1) << "a digit chooses a material";
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  Push(wheel);
  Frame();
  EXPECT_EQ(blocks->ChosenMaterial(), 0) << "the wheel steps to the next unlocked material";

  // The HUD buttons: a key and a finger each press once, never twice.
  struct Case {
    const char* button;
    SDL_Scancode key;
    int clicks = 0;
  } cases[] = {{"WatchCoinsButton", SDL_SCANCODE_F}, {"ToolButton", SDL_SCANCODE_T}, {"BlackHoleButton", SDL_SCANCODE_B}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.button);
    eng::GameObject* b = eng::Find(c.button);
    ASSERT_NE(b, nullptr);
    b->GetComponent<eng::Button>()->onClick.AddListener([&c] { ++c.clicks; });
    tap(c.key);
    EXPECT_EQ(c.clicks, 1) << "the key presses it";
    auto at = Centre(c.button);
    ASSERT_TRUE(at);
    Finger(true, *at);
    Finger(false, *at);
    Frame();
    EXPECT_EQ(c.clicks, 2) << "a finger presses it once";
    RunFor(0.1f);
  }

  // A mouse press off the dig button (here on the look area) is no dig, a right click is no
  // place, and the cursor stays free.
  InetractButton* dig = DigButton();
  ASSERT_NE(dig, nullptr);
  auto* place = dynamic_cast<InetractButton*>(eng::FindObjectsOfType<DesktopControls>().front()->placeButton.get());
  ASSERT_NE(place, nullptr);
  const float placedAt = place->pointerDownTime;
  Mouse(true, {1000, 300});
  RunFor(0.3f);
  EXPECT_FALSE(dig->isPointerDown);
  EXPECT_FALSE(eng::Input::cursorLocked());
  Mouse(false, {1000, 300});
  Frame();
  Mouse(true, {1000, 300}, 0, SDL_BUTTON_RIGHT);
  Mouse(false, {1000, 300}, 0, SDL_BUTTON_RIGHT);
  Frame();
  EXPECT_EQ(place->pointerDownTime, placedAt) << "the place button was not pressed";

  tap(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(eng::Time::timeScale(), 0.f) << "Escape pauses with touch on";
  Frame();
  auto resume = Centre("ResumeButton");
  ASSERT_TRUE(resume);
  Finger(true, *resume);
  Finger(false, *resume);
  Frame();
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

// A full-screen ad pauses the game as the ad's own screen does on a phone: clocks and sound stop
// and the creatures' shots hang in the air while it is in front. A video watched to its end pays
// once it has closed; one skipped by a click on its close control pays nothing. Each close
// resumes the game, and that return shows no app-open ad.
TEST_F(RealInputTest, AFullScreenAdPausesTheGameUnderFireUntilAClickOrItsEndClosesIt) {
  auto* audio = engine.AddSystem(std::make_unique<eng::AudioSystem>(eng::AudioDeviceRequest::Null));
  eng::LocalAdNetwork* net = UseLocalAds(engine);
  OpenGame();
  ClickOn("ObjectiveOkButton");
  TargetHealth* health = PlayerHealth();
  ASSERT_NE(health, nullptr);
  auto videoReady = [] { return AdsManager_Brikora::instance && AdsManager_Brikora::instance->IsRewardedAvailable(); };
  // Standing still at the start until the creatures have found the player.
  ASSERT_GT(RunUntil([&] { return health->currentHealth < health->maxHealth && videoReady(); }, 40.f), 0.f);
  ASSERT_GT(health->currentHealth, 0.f);

  auto tapF = [&] {
    Key(true, SDL_SCANCODE_F);
    Key(false, SDL_SCANCODE_F);
    Frame();
  };
  struct Video { bool skip; int paid; } videos[] = {{false, 50}, {true, 0}};
  for (const Video& v : videos) {
    SCOPED_TRACE(v.skip ? "skipped" : "watched");
    ASSERT_GT(RunUntil(videoReady, 10.f), -1.f);
    const int coins = GData::Instance->Coins.Value();
    tapF();  // the frame it opens in is the last the game runs
    ASSERT_TRUE(net->fullScreen());
    EXPECT_TRUE(engine.applicationPaused());
    const double gameTime = engine.time();
    const float before = health->currentHealth;
    RunFor(0.2f);
    EXPECT_TRUE(audio->device().paused());
    if (v.skip) {
      RunFor(2.f);
      ClickOn("AdCloseButton");
      ASSERT_FALSE(net->fullScreen()) << "the click closed it";
    } else {
      ASSERT_GT(RunUntil([&] { return !net->fullScreen(); }, 6.f), -1.f) << "it closes itself at its end";
    }
    EXPECT_EQ(engine.time(), gameTime) << "no game time passed behind the ad";
    EXPECT_EQ(health->currentHealth, before) << "nothing hit the player behind the ad";
    Frame();
    EXPECT_FALSE(engine.applicationPaused());
    EXPECT_FALSE(audio->device().paused());
    EXPECT_EQ(GData::Instance->Coins.Value(), coins + v.paid);
  }
  EXPECT_EQ(engine.applicationPauses(), 2);
  EXPECT_FALSE(AdConstants::IsAdWasShowing) << "each return from an ad consumed its mark";
  ASSERT_NE(AdController::instance, nullptr);
  EXPECT_EQ(AdController::instance->counts.app_open, 0);
}

// The app-open ad that a return to the window brings is an ad in front like the others: the
// player cannot be hurt behind it, and can again once it has closed.
TEST_F(RealInputTest, AnAppOpenAdOnTheReturnToTheWindowCoversThePlayerUntilItCloses) {
  eng::LocalAdNetwork* net = UseLocalAds(engine);
  OpenGame();
  ClickOn("ObjectiveOkButton");
  TargetHealth* health = PlayerHealth();
  ASSERT_NE(health, nullptr);
  // Loaded, and past the capping that the start-up's reset of the app-open time begins.
  ASSERT_GT(RunUntil([&] { return net->slot(eng::AdFormat::AppOpen).ready; }, 10.f), -1.f);
  RunFor(11.f);
  health->currentHealth = 100.f;
  auto window = [&](Uint8 event) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
    Frame();
  };
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(net->fullScreen());
  ASSERT_EQ(net->fullScreen()->format, eng::AdFormat::AppOpen);
  EXPECT_TRUE(InputCover::FullScreenAdInFront());
  health->TakeDamage(10.f);
  Frame();
  EXPECT_EQ(health->currentHealth, 100.f) << "hurt behind the app-open ad";
  ASSERT_GT(RunUntil([&] { return !net->fullScreen(); }, 6.f), -1.f) << "it closes itself at its end";
  Frame();
  EXPECT_FALSE(InputCover::FullScreenAdInFront());
  health->TakeDamage(10.f);
  EXPECT_EQ(health->currentHealth, 90.f) << "hurt in the open once it has gone";
}

// A phone may end an app while it is in the background without a quit: losing focus and going
// to the background each flush the settings store (what the save file holds is written at once).
TEST_F(RealInputTest, LosingFocusOrGoingToTheBackgroundFlushesTheSettings) {
  eng::Settings::SetInt("FirstRun", 1);
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("MainMenu"));
  Frame();
  struct Step {
    Uint32 type;
    Uint8 window;
    const char* name;
  };
  for (Step s : {Step{SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, "focus lost"},
                 Step{SDL_APP_WILLENTERBACKGROUND, 0, "background"}}) {
    SCOPED_TRACE(s.name);
    eng::Settings::SetString("PlayerX", s.name);  // a change not yet on disk
    SDL_Event e;
    SDL_zero(e);
    e.type = s.type;
    e.window.event = s.window;
    Push(e);
    Frame();
    std::string err;
    auto onDisk = eng::LoadJsonFile(eng::Settings::FilePath(), &err);
    ASSERT_TRUE(onDisk.has_value()) << err;
    EXPECT_EQ((*onDisk)["PlayerX"]["string"], s.name);
    // Back to the front for the next step.
    SDL_zero(e);
    if (s.type == SDL_WINDOWEVENT) {
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    } else {
      e.type = SDL_APP_DIDENTERFOREGROUND;
    }
    Push(e);
    Frame();
  }
}

}  // namespace
