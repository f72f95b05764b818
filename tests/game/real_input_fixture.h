// Shared set-up for the game tests that drive the assembled scenes the way a person does: real
// SDL mouse, key and finger events pushed into the SDL pump, aimed at buttons by where the UI
// lays them out (the run report's rects).
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/controller/ad_constants.h"
#include "game_fixture.h"
#include "platform/core/random.h"
#include "platform/host/sdl_input.h"
#include "platform/physics/physics.h"
#include "platform/services/services.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui_system.h"
#include "player/controller/desktop_controls.h"
#include "scenes/registry/scenes.h"
#include "tests/storage/temp_dir.h"
#include "world/interaction/inetract_button.h"

namespace game_test {

class RealInputTest : public GameTest {
 protected:
  TempDir dir;
  eng::UISystem* ui = nullptr;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    eng::SetDataDir(dir.path());
    GameTest::SetUp();
    eng::Random::Seed(20261224u);
    engine.AddSystem(std::make_unique<eng::SdlInputSystem>());
    ui = engine.AddSystem(std::make_unique<eng::UISystem>());
    engine.AddSystem(std::make_unique<eng::PhysicsSystem>());
    RegisterAllScenes();
    eng::Input::SetScreenSize({1280, 720});
  }
  void TearDown() override {
    GameTest::TearDown();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  std::string Scene() const { return eng::SceneManager::ActiveSceneName(); }
  // The centre of a visible button in window pixels, as the run report gives it.
  std::optional<eng::Vec2> Centre(const std::string& name) const {
    for (const auto& b : ui->VisibleButtons())
      if (b.name == name) return eng::Vec2{b.rect.x + b.rect.w * 0.5f, b.rect.y + b.rect.h * 0.5f};
    return std::nullopt;
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void Mouse(bool down, eng::Vec2 p, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = int(p.x);
    e.button.y = int(p.y);
    Push(e);
  }
  static void Finger(bool down, eng::Vec2 p, SDL_TouchID device = 5) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = 2;
    e.tfinger.x = p.x / 1280.f;
    e.tfinger.y = p.y / 720.f;
    Push(e);
  }
  // A mouse motion of (dx, dy) window pixels, as the locked cursor reports it while playing.
  static void Look(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 640;
    e.motion.y = 360;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    Push(e);
  }
  static void Key(bool down, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    Push(e);
  }
  // A mouse click on a button, press and release between two frames.
  void ClickOn(const std::string& name) {
    auto c = Centre(name);
    ASSERT_TRUE(c) << name << " is not a visible button";
    Mouse(true, *c);
    Mouse(false, *c);
    Frame();
  }
  InetractButton* DigButton() const {
    auto all = eng::FindObjectsOfType<DesktopControls>();
    return all.empty() ? nullptr : dynamic_cast<InetractButton*>(all.front()->digButton.get());
  }
  void OpenGame() {
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Game"));
    RunFor(0.3f);
    ASSERT_EQ(eng::Time::timeScale(), 0.f) << "the objective holds time";
  }
};

}  // namespace game_test
