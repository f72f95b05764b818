// Every sound of the player's own at its moment, listened to at the mixer's output: SDL's dummy
// driver is a heard device (the clips are made on first play, on the worker), pumped by the
// frames, and its output captured. The music is turned down so the effects stand alone.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "creatures/actors/target_health.h"
#include "meta/audio/audio_manager_new.h"
#include "platform/audio/audio_system.h"
#include "player/controller/player_sounds.h"
#include "real_input_fixture.h"
#include "world/interaction/world_interactor.h"

namespace {
using namespace game_test;

class SoundMomentsTest : public RealInputTest {
 protected:
  eng::AudioSystem* audio = nullptr;
  std::vector<float> heard;

  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RealInputTest::SetUp();
    audio = engine.AddSystem(std::make_unique<eng::AudioSystem>(eng::AudioDeviceRequest::Auto));
    ASSERT_EQ(audio->device().backend(), eng::AudioBackend::SdlDummy);
    audio->device().SetCapture(&heard);
  }
  void TearDown() override {
    if (audio) audio->device().SetCapture(nullptr);
    RealInputTest::TearDown();
  }
  static AudioManagerNew::Sound* Row(const std::string& name) {
    return AudioManagerNew::Instance ? AudioManagerNew::Instance->Find(name) : nullptr;
  }
  // Runs up to `limit` seconds until the named sound plays, made, and the mixer's output over
  // the next frames is audible. What it finds is left in the failure message.
  ::testing::AssertionResult Heard(const std::string& name, float limit = 3.f) {
    AudioManagerNew::Sound* s = Row(name);
    if (!s || !s->source) return ::testing::AssertionFailure() << name << " is not in the sound table";
    bool started = false;
    for (float t = 0.f; t < limit && !started; t += kDt) {
      Frame();
      started = s->source->isPlaying();
    }
    if (!started) return ::testing::AssertionFailure() << name << " never played";
    for (int i = 0; i < 30 && !s->clip->loaded(); ++i) {
      SDL_Delay(2);
      Frame();
    }
    if (!s->clip->loaded()) return ::testing::AssertionFailure() << name << " was never made";
    heard.clear();
    RunFor(0.1f);
    double sum = 0;
    for (float v : heard) sum += double(v) * v;
    const double rms = heard.empty() ? 0.0 : std::sqrt(sum / double(heard.size()));
    if (rms < 1e-3) return ::testing::AssertionFailure() << name << " played but the output is silent (rms " << rms << ")";
    return ::testing::AssertionSuccess();
  }
  // Which of "<prefix><family>" is playing, or "".
  static std::string PlayingFamily(const std::string& prefix) {
    for (const char* f : {"Stone", "Wood", "Earth", "Glass"})
      if (AudioManagerNew::Sound* s = Row(prefix + f); s && s->source->isPlaying()) return prefix + f;
    return "";
  }
};

TEST_F(SoundMomentsTest, StepsJumpLandingDigPlaceHurtAndLowHealthSoundWhenTheyHappen) {
  OpenGame();
  ClickOn("ObjectiveOkButton");
  ASSERT_NE(AudioManagerNew::Instance, nullptr);
  AudioManagerNew::Instance->SetMusicVolume(0.f);
  RunFor(0.5f);

  // Footsteps on the start's grass, walking back from the step in front.
  Key(true, SDL_SCANCODE_S);
  EXPECT_TRUE(Heard("StepEarth"));
  Key(false, SDL_SCANCODE_S);
  RunFor(0.5f);

  Key(true, SDL_SCANCODE_SPACE);
  Frame();
  Key(false, SDL_SCANCODE_SPACE);
  EXPECT_TRUE(Heard("Jump", 0.5f));
  EXPECT_TRUE(Heard("Land"));

  // Dig the block at the crosshair, looking down at the ground: the break of its family.
  Look(0, 200);  // 40 degrees down
  Frame();
  auto interactors = eng::FindObjectsOfType<WorldInteractor>();
  ASSERT_FALSE(interactors.empty());
  WorldInteractor* wi = interactors.front();
  const int dug = wi->blocksDug;
  Mouse(true, {640, 360});
  ASSERT_GT(RunUntil([&] { return wi->blocksDug > dug; }, 4.f), 0.f);
  Mouse(false, {640, 360});
  const std::string broke = PlayingFamily("Break");
  ASSERT_FALSE(broke.empty()) << "no break sound as the block went";
  EXPECT_TRUE(Heard(broke, 0.2f));

  // Place onto whatever is aimed at (the near rule is not under test here).
  wi->minNewBlockDistance = wi->minExistingBlockDistance = 0.f;
  RunFor(0.5f);
  const int placed = wi->blocksPlaced;
  Mouse(true, {640, 360}, 0, SDL_BUTTON_RIGHT);
  Mouse(false, {640, 360}, 0, SDL_BUTTON_RIGHT);
  Frame();
  ASSERT_GT(wi->blocksPlaced, placed);
  EXPECT_TRUE(Heard("Place", 0.2f));
  EXPECT_FALSE(Row("Dig")->source->isPlaying()) << "placing is not the dig";

  auto healths = eng::FindObjectsOfType<TargetHealth>();
  ASSERT_FALSE(healths.empty());
  TargetHealth* h = healths.front();
  h->TakeDamage(10.f);
  EXPECT_TRUE(Heard("Hurt", 0.2f));
  EXPECT_FALSE(Row("LowHealth")->source->isPlaying());
  h->TakeDamage(h->currentHealth - 0.25f * h->maxHealth);
  EXPECT_TRUE(Heard("LowHealth", 0.2f));
  h->Player_Spown();
  Frame();
  EXPECT_FALSE(Row("LowHealth")->source->isPlaying()) << "the heartbeat ends with full health";
}

}  // namespace
