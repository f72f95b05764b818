// The HUD's fades and pulses, the warning sound, and GameManager_'s time, volume, fade and
// animator operations.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "meta/audio/audio_manager_new.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/shine.h"
#include "player/managers/animator.h"
#include "player/managers/game_manager_.h"
#include "player/managers/ui_manager.h"

namespace {
using namespace game_test;

// Fixture for a small HUD: one cover image for fades and one warning panel, wired into a UIManager
// before it wakes. Tests call a manager's operation, step frames by a known amount and read the
// state left on the objects, so each expected value is tied to the time run so far.
class HudTest : public GameTest {
 protected:
  UIManager* ui = nullptr;
  eng::Image* cover = nullptr;

  void SetUp() override {
    GameTest::SetUp();
    // The null device keeps the tests independent of sound hardware, while playing state and
    // master volume can still be read back.
    engine.AddSystem(std::make_unique<eng::AudioSystem>(eng::AudioDeviceRequest::Null));
    Build([&] {
      ui = Obj("HUD")->AddComponent<UIManager>();
      eng::GameObject* fade = Obj("FadeInOut", nullptr, false);
      cover = fade->AddComponent<eng::Image>();
      // The cover starts hidden and fully transparent, so any alpha a test reads later was put
      // there by the fade.
      cover->SetAlpha(0.f);
      ui->fadeInOut = fade;
      ui->warningPanel = TextPanel("Warning");
    });
    Frame();
  }
};

// At time scale 0 a fade driven by game time would never move, so passing this test means it runs
// on real time. The frames add up to about 0.52 s for the cover phase and 1.07 s for both, each
// just past its 0.5 s mark.
TEST_F(HudTest, FadeInOutCoversRunsTheActionAndUncoversInRealTimeWhilePaused) {
  eng::Time::SetTimeScale(0.f);
  int ran = 0;
  ui->DoFadeInOut([&] { ++ran; }, 0.5f, 0.5f);
  EXPECT_TRUE(ui->fadeInOut->activeSelf());
  RunFor(0.25f);
  // Quintic ease-out at half time gives 1 - 0.5^5 = 0.97; a linear fade would be at 0.5 and fail.
  EXPECT_GT(cover->GetAlpha(), 0.9f);  // quintic ease-out: nearly covered halfway through
  EXPECT_EQ(ran, 0);
  RunFor(0.27f);
  EXPECT_EQ(ran, 1);
  RunFor(0.55f);
  EXPECT_EQ(cover->GetAlpha(), 0.f);
  EXPECT_FALSE(ui->fadeInOut->activeSelf());
  // Checked again after the uncover phase, because the action belongs to the covered moment and
  // must not run a second time.
  EXPECT_EQ(ran, 1);
}

// The pulse takes 0.5 s up and 0.5 s back. With a peak of 1.2 the scale is 1.1 both at 0.25 s and
// at 0.75 s, which are the two moments sampled.
TEST_F(HudTest, PopupPulsesOnceAndCancelOnlyTouchesAPulsingObject) {
  eng::GameObject* button = Obj("Reward");
  eng::GameObject* hand = Obj("hand", button, false);
  ui->PopupAnimate(&button->transform(), true, 1.2f);
  // Had this call taken over with its peak of 1.5, the scale at 0.25 s would be 1.25, well outside
  // the 0.02 tolerance below.
  ui->PopupAnimate(&button->transform(), true, 1.5f);  // already pulsing: no second pulse or shine
  EXPECT_EQ(button->GetComponents<eng::Shine>().size(), 1u);
  EXPECT_TRUE(hand->activeSelf());
  RunFor(0.25f);
  EXPECT_NEAR(button->transform().localScale().x, 1.1f, 0.02f);
  RunFor(0.5f);  // on its way back
  EXPECT_NEAR(button->transform().localScale().x, 1.1f, 0.02f);

  // The second argument is the scale to put back; it applies at once, with no frame in between.
  ui->CancelAnimation(&button->transform(), 1.f);
  EXPECT_EQ(button->transform().localScale(), eng::Vec3(1.f));
  // Cancelling switches the shine off but leaves the component on the object.
  EXPECT_FALSE(button->GetComponent<eng::Shine>()->enabled());
  EXPECT_FALSE(hand->activeSelf());
  // A tween that survived the cancel would move the scale again during these frames.
  RunFor(0.3f);
  EXPECT_EQ(button->transform().localScale(), eng::Vec3(1.f));

  // This object never pulsed, so cancelling must not force the given scale of 1 on it; its own 0.7
  // has to survive.
  eng::GameObject* still = Obj("Still");
  still->transform().SetLocalScale(eng::Vec3(0.7f));
  ui->CancelAnimation(&still->transform(), 1.f);
  EXPECT_EQ(still->transform().localScale(), eng::Vec3(0.7f));
}

TEST_F(HudTest, HideWarningSilencesTheWarningLoop) {
  Build([] {
    auto* audio = Obj("Audio")->AddComponent<AudioManagerNew>();
    AudioManagerNew::Sound loop;
    loop.name = "WarningLoop";
    // 8000 mono samples at 8000 per second make one second of sound, set to loop.
    loop.clip = std::make_shared<eng::AudioClip>("beep", 1, 8000, std::vector<float>(8000, 0.1f));
    loop.loop = true;
    audio->sounds.push_back(loop);
  });
  ASSERT_NE(AudioManagerNew::Instance, nullptr);
  // The source is read straight after Build with no frame run, so the sound has to be in the list
  // before the audio manager wakes.
  eng::AudioSource* src = AudioManagerNew::Instance->Find("WarningLoop")->source;
  // ShowWarning is given only the text; it finds the loop by name, so the "WarningLoop" above has
  // to match.
  ui->ShowWarning("Careful!");
  EXPECT_TRUE(ui->warningPanel->activeSelf());
  EXPECT_TRUE(src->isPlaying());
  ui->HideWarning();
  EXPECT_FALSE(ui->warningPanel->activeSelf());
  EXPECT_FALSE(src->isPlaying());
}

// Runs five operations through one table and checks time scale and volume after each. ENV starts
// hidden to show that the manager activates it on waking.
TEST_F(HudTest, SceneOperationsSetTimeScaleAndMasterVolume) {
  GameManager_* gm = nullptr;
  eng::GameObject* env = nullptr;
  Build([&] {
    env = Obj("ENV", nullptr, false);
    gm = Obj("GameManager_")->AddComponent<GameManager_>();
    gm->ENV = env;
    gm->PausePanel = Obj("Pause", nullptr, false);
    gm->skipPanel = Obj("Skip", nullptr, false);
    gm->LevelFailPanel = Obj("Fail", nullptr, false);
  });
  EXPECT_TRUE(env->activeSelf());
  EXPECT_EQ(GameManager_::Instance, gm);
  // One operation as a member function pointer, with the time scale and master volume expected
  // right after it.
  struct Step {
    const char* name;
    void (GameManager_::*op)();
    float timeScale, volume;
  };
  // The order matters: Pause and SkipOpen are each followed by the operation that undoes them, and
  // GameOver comes last, so afterwards only the fail panel should be showing. SkipOpen slows time
  // to 0.001 instead of stopping it.
  const Step steps[] = {
      {"Pause", &GameManager_::Pause, 0.f, 0.5f},       {"Resume", &GameManager_::Resume, 1.f, 1.f},
      {"SkipOpen", &GameManager_::SkipOpen, 0.001f, 0.5f}, {"SkipClose", &GameManager_::SkipClose, 1.f, 1.f},
      {"GameOver", &GameManager_::GameOver, 0.f, 0.5f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    (gm->*s.op)();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), s.timeScale);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), s.volume);
  }
  EXPECT_TRUE(gm->LevelFailPanel->activeSelf());
  EXPECT_FALSE(gm->PausePanel->activeSelf());
  EXPECT_FALSE(gm->skipPanel->activeSelf());
}

TEST_F(HudTest, FadeStaysUpTwoSecondsOfGameTime) {
  GameManager_* gm = nullptr;
  eng::GameObject* fade = nullptr;
  Animator* anim = nullptr;
  Build([&] {
    gm = Obj("GameManager_")->AddComponent<GameManager_>();
    fade = Obj("Fade", nullptr, false);
    anim = fade->AddComponent<Animator>();
    // FadeIn plays this state by name, and its 2 s match the time the fade is expected to stay up.
    anim->states.push_back({"FadeInOut", 2.f, false, nullptr});
    gm->Fade = fade;
    gm->player = fade;  // any object with an animator will do for the layers
  });
  gm->FadeIn();
  EXPECT_TRUE(fade->activeSelf());
  EXPECT_EQ(anim->currentState(), "FadeInOut");
  RunFor(1.f);
  eng::Time::SetTimeScale(0.f);
  RunFor(3.f);
  EXPECT_TRUE(fade->activeSelf());  // time stopped: the fade waits
  eng::Time::SetTimeScale(1.f);
  // Game time is now 1 + 0.95 = 1.95 s, as the 3 s at scale 0 add nothing; the next 0.1 s takes it
  // past 2 s.
  RunFor(0.95f);
  EXPECT_TRUE(fade->activeSelf());
  RunFor(0.1f);
  EXPECT_FALSE(fade->activeSelf());

  gm->LayerWaitSetTrue(2);
  EXPECT_EQ(anim->GetLayerWeight(2), 1.f);
  gm->LayerWaitSetFalse(2);
  EXPECT_EQ(anim->GetLayerWeight(2), 0.f);
}

}  // namespace
