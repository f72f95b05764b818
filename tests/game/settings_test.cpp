// The look, sound and controls settings driven as a player drives them: real SDL mouse and
// finger events on the settings panels' sliders and toggles, then the look, the camera and the
// mixer of a running game scene checked for the change, and the store for what a restart reads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "meta/settings/player_settings.h"
#include "meta/settings/settings_panel.h"
#include "platform/audio/audio_system.h"
#include "platform/render/camera.h"
#include "platform/ui/touch_controls.h"
#include "player/controller/sc_fps_controller.h"
#include "real_input_fixture.h"

namespace {
using namespace game_test;

class SettingsTest : public RealInputTest {
 protected:
  void SetUp() override {
    RealInputTest::SetUp();
    engine.AddSystem(std::make_unique<eng::AudioSystem>(eng::AudioDeviceRequest::Null));
  }
  SC_FPSController* Body() const {
    auto all = eng::FindObjectsOfType<SC_FPSController>();
    return all.empty() ? nullptr : all.front();
  }
  static float YawOf(const SC_FPSController& c) {
    const eng::Vec3 f = c.transform().forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
  }
  // The turn (yaw, pitch) that one mouse motion of (dx, dy) pixels gives while playing.
  std::pair<float, float> LookTurn(int dx, int dy) {
    SC_FPSController* c = Body();
    const float yaw = YawOf(*c), pitch = c->rotationX;
    Look(dx, dy);
    Frame();
    float dyaw = YawOf(*c) - yaw;
    if (dyaw > 180.f) dyaw -= 360.f;
    if (dyaw < -180.f) dyaw += 360.f;
    return {dyaw, c->rotationX - pitch};
  }
  // A press and release at a fraction of a slider's width (0 its left end, 1 its right).
  void ClickSlider(const std::string& name, float at) {
    for (const auto& b : ui->VisibleButtons())
      if (b.name == name) {
        const eng::Vec2 p{b.rect.x + b.rect.w * at, b.rect.y + b.rect.h * 0.5f};
        Mouse(true, p);
        Mouse(false, p);
        Frame();
        return;
      }
    FAIL() << name << " is not visible";
  }
  void Escape() {
    Key(true, SDL_SCANCODE_ESCAPE);
    Key(false, SDL_SCANCODE_ESCAPE);
    Frame();
    Frame();
  }
};

TEST_F(SettingsTest, PausePanelSettingsChangeTheLookTheCameraAndTheEffectsAtOnceAndAreStored) {
  OpenGame();
  ClickOn("ObjectiveOkButton");
  Frame();
  SC_FPSController* body = Body();
  ASSERT_NE(body, nullptr);
  eng::Camera* cam = body->playerCamera.get();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 65.f);
  const auto before = LookTurn(50, 0);
  EXPECT_NEAR(before.first, 10.f, 0.5f) << "0.2 degrees per pixel by default";
  const auto upBefore = LookTurn(0, -20);
  EXPECT_NEAR(upBefore.second, -4.f, 0.2f) << "pushing the mouse away looks up";

  Escape();
  ClickOn("SettingsButton");
  Frame();
  ClickSlider("LookSensitivitySlider", 1.f);      // 4x
  ClickSlider("FieldOfViewSlider", 0.f);          // 55 degrees
  ClickSlider("EffectsVolumeSlider", 0.5f);       // half
  ClickOn("InvertLookToggle");
  ClickOn("LookRangeToggle");                     // +-85 degrees
  EXPECT_FLOAT_EQ(cam->fieldOfView, 55.f) << "the camera follows while the panel is still open";
  float sfx = 0.f;
  ASSERT_TRUE(eng::AudioSystem::Current()->mixer().GetFloat("SFXVolume", sfx));
  EXPECT_NEAR(sfx, -6.02f, 0.3f) << "the effects group takes the volume";
  ClickOn("SettingsCloseButton");
  ClickOn("ResumeButton");
  Frame();
  EXPECT_TRUE(eng::Input::cursorLocked());

  const auto after = LookTurn(50, 0);
  EXPECT_NEAR(after.first, 4.f * before.first, 1.f);
  const auto up = LookTurn(0, -5);
  EXPECT_NEAR(up.second, 4.f, 0.3f) << "inverted: pushing the mouse away looks down";
  for (int i = 0; i < 10; ++i) LookTurn(0, -30);
  EXPECT_NEAR(body->rotationX, 85.f, 0.01f) << "the wide range reaches 85 degrees";

  // What the next start reads: the store on disk.
  eng::Settings::ResetForTests();
  const PlayerSettings stored = PlayerSettings::Load();
  EXPECT_NEAR(stored.lookSensitivity, 4.f, 0.05f);
  EXPECT_FLOAT_EQ(stored.fieldOfView, 55.f);
  EXPECT_NEAR(stored.effectsVolume, 0.5f, 0.02f);
  EXPECT_TRUE(stored.invertLook);
  EXPECT_TRUE(stored.wideLookRange);
  EXPECT_FALSE(stored.autoJump) << "untouched, and off without touch controls";
}

// A finger on the menu's touch sensitivity slider, then a finger dragging the game's look area.
TEST_F(SettingsTest, FingerSetsTouchSensitivityInTheMenuAndTheLookAreaFollowsIt) {
  eng::Settings::SetInt("FirstRun", 1);
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("MainMenu"));
  Frame();
  auto tap = [&](eng::Vec2 p) {
    Finger(true, p);
    Frame();
    Finger(false, p);
    Frame();
  };
  tap(*Centre("OnSettingButtonClick"));
  Frame();
  // A finger makes this a touch screen: auto-jump now defaults on, and the toggles say so.
  EXPECT_TRUE(PlayerSettings::Load().autoJump);
  for (const auto& b : ui->VisibleButtons())
    if (b.name == "TouchSensitivitySlider") tap({b.rect.x + 1.f, b.rect.y + b.rect.h * 0.5f});  // 0.25x
  EXPECT_NEAR(PlayerSettings::Load().touchSensitivity, 0.25f, 0.02f);
  tap(*Centre("AutoJumpToggle"));
  EXPECT_FALSE(PlayerSettings::Load().autoJump);

  OpenGame();
  tap(*Centre("ObjectiveOkButton"));
  SC_FPSController* body = Body();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->autoJump);
  // Drag 200 window pixels across the free right part of the screen.
  const float yaw = YawOf(*body);
  Finger(true, {900, 300});
  Frame();
  for (int i = 1; i <= 10; ++i) {
    SDL_Event e{};
    e.type = SDL_FINGERMOTION;
    e.tfinger.touchId = 5;
    e.tfinger.fingerId = 2;
    e.tfinger.x = (900.f + 20.f * i) / 1280.f;
    e.tfinger.y = 300.f / 720.f;
    Push(e);
    Frame();
  }
  Finger(false, {1100, 300});
  Frame();
  const float turned = YawOf(*body) - yaw;
  // 0.3 degrees per pixel at 1x: 60 degrees for 200 pixels, a quarter of that here.
  EXPECT_NEAR(turned, 0.25f * 0.3f * 200.f, 1.5f);
}

// "Show the touch controls" on a desktop is a choice the toggle makes and shows; a touch screen
// (the first real finger) holds them on: the toggle then says On, takes no press, and neither a
// tap on it nor the next touch undoes what shows. The choice stored is the desktop one, and
// auto-jump, never set, is not stored: it keeps following the touch controls.
TEST_F(SettingsTest, TheTouchControlsToggleAgreesWithWhatShowsAndATouchScreenHoldsThemOn) {
  OpenGame();
  ClickOn("ObjectiveOkButton");
  auto* touch = eng::FindObjectOfType<eng::TouchControls>();
  ASSERT_NE(touch, nullptr);
  SC_FPSController* body = Body();
  ASSERT_NE(body, nullptr);
  Escape();
  ClickOn("SettingsButton");
  Frame();
  SettingsPanel* panel = nullptr;
  for (SettingsPanel* p : eng::FindObjectsOfType<SettingsPanel>())
    if (p->isActiveAndEnabled()) panel = p;
  ASSERT_NE(panel, nullptr);
  auto toggle = [&] { return panel->touchControlsText->text; };
  auto showing = [&] {
    Frame();
    return touch->stick->gameObject()->activeInHierarchy();
  };
  auto pressable = [&] {
    for (const auto& b : ui->VisibleButtons())
      if (b.name == "TouchControlsToggle") return b.interactable;
    return false;
  };
  EXPECT_EQ(toggle(), "Off");
  EXPECT_FALSE(showing());
  ClickOn("TouchControlsToggle");
  EXPECT_EQ(toggle(), "On");
  EXPECT_TRUE(showing());
  EXPECT_TRUE(body->autoJump) << "on by default with the touch controls";
  ClickOn("TouchControlsToggle");
  EXPECT_EQ(toggle(), "Off");
  EXPECT_FALSE(showing());
  EXPECT_FALSE(body->autoJump);

  // A finger on the panel's backdrop: now a touch screen.
  Finger(true, {640, 30});
  Frame();
  Finger(false, {640, 30});
  Frame();
  EXPECT_TRUE(showing());
  EXPECT_EQ(toggle(), "On") << "what shows";
  EXPECT_FALSE(pressable()) << "held on by the touch screen";
  const eng::Vec2 at = *Centre("TouchControlsToggle");
  Finger(true, at);
  Frame();
  Finger(false, at);
  Frame();
  EXPECT_EQ(toggle(), "On");
  EXPECT_TRUE(showing());
  ClickSlider("EffectsVolumeSlider", 0.5f);  // any change stores the panel's values
  EXPECT_EQ(eng::Settings::GetInt(PlayerSettings::kShowTouchControlsKey, -1), 0) << "the desktop choice";
  EXPECT_FALSE(eng::Settings::HasKey(PlayerSettings::kAutoJumpKey)) << "never chosen";
  EXPECT_TRUE(PlayerSettings::Load().autoJump);
}

// The step in front of the start, walked into with the W key on a touch screen (auto-jump on by
// default there): climbed by the jump, frame by frame; with auto-jump off the body stays below it.
TEST_F(SettingsTest, AutoJumpClimbsTheStartStepWhenWalkingWithTheKey) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "auto-jump on" : "auto-jump off");
    eng::Settings::SetInt(PlayerSettings::kAutoJumpKey, on ? 1 : 0);
    eng::Input::SetTouchScreen(true);
    OpenGame();
    Finger(true, *Centre("ObjectiveOkButton"));
    Frame();
    Finger(false, *Centre("ObjectiveOkButton"));
    Frame();
    SC_FPSController* body = Body();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->autoJump, on);
    RunFor(0.5f);
    const eng::Vec3 start = body->transform().position();
    float biggestRise = 0.f, y = start.y;
    Key(true, SDL_SCANCODE_W);
    for (int i = 0; i < 150; ++i) {
      Frame();
      const float now = body->transform().position().y;
      biggestRise = std::max(biggestRise, now - y);
      y = now;
    }
    Key(false, SDL_SCANCODE_W);
    RunFor(0.5f);
    const eng::Vec3 end = body->transform().position();
    if (on) {
      EXPECT_GT(end.y - start.y, 0.9f) << "up the step";
      EXPECT_LE(biggestRise, body->jumpSpeed * kDt + 0.02f) << "by the jump, not at once";
    } else {
      EXPECT_LT(end.y - start.y, 0.5f) << "stopped at the step";
    }
  }
}

TEST(PlayerSettingsTest, StoredValuesAreClampedAndBadOnesGiveTheDefaults) {
  TempDir dir;
  eng::SetDataDir(dir.path());
  eng::Settings::ResetForTests();
  eng::Input::Reset();
  struct Case {
    const char* key;
    float stored;
    float PlayerSettings::*field;
    float want;
  } cases[] = {
      {PlayerSettings::kLookSensitivityKey, 9.f, &PlayerSettings::lookSensitivity, 4.f},
      {PlayerSettings::kTouchSensitivityKey, 0.f, &PlayerSettings::touchSensitivity, 0.25f},
      {PlayerSettings::kFieldOfViewKey, 20.f, &PlayerSettings::fieldOfView, 55.f},
      {PlayerSettings::kFieldOfViewKey, 170.f, &PlayerSettings::fieldOfView, 90.f},
      {PlayerSettings::kEffectsVolumeKey, -1.f, &PlayerSettings::effectsVolume, 0.f},
  };
  for (const Case& c : cases) {
    eng::Settings::SetFloat(c.key, c.stored);
    EXPECT_FLOAT_EQ(PlayerSettings::Load().*c.field, c.want) << c.key << " = " << c.stored;
  }
  eng::Settings::SetString(PlayerSettings::kFieldOfViewKey, "wide");
  EXPECT_FLOAT_EQ(PlayerSettings::Load().fieldOfView, 65.f) << "a value of the wrong type";
  // Auto-jump follows the touch controls until it is chosen; a stored "off" of the touch
  // controls does not hide them from a touch screen.
  EXPECT_FALSE(PlayerSettings::Load().autoJump);
  eng::Input::SetTouchScreen(true);
  EXPECT_TRUE(PlayerSettings::Load().autoJump);
  eng::Settings::SetInt(PlayerSettings::kShowTouchControlsKey, 0);
  EXPECT_TRUE(PlayerSettings::Load().showTouchControls);
  eng::Settings::SetInt(PlayerSettings::kAutoJumpKey, 0);
  EXPECT_FALSE(PlayerSettings::Load().autoJump);
  eng::Input::Reset();
  eng::Settings::ResetForTests();
  eng::SetDataDir("");
}

}  // namespace
