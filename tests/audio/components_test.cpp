// AudioSource, AudioListener and AudioSystem inside a running engine on the null device.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

using namespace eng;

namespace {

// Plays clips of one constant level through audio components and compares the samples captured
// from the null device. Since the level never varies, the last sample heard is the clip level
// times the volumes on its path. The fixture owns the engine, and each RunFrame moves both the
// components and the sound. A change therefore needs frames to pass before it can be heard, while
// play state and clip time can be read directly.
AudioClipPtr Tone(float seconds, float level = 0.5f) {
  return std::make_shared<AudioClip>("tone", 1, 48000, std::vector<float>(static_cast<size_t>(seconds * 48000), level));
}

// The members initialise in order: the engine must exist before the audio system is added to it.
class AudioComponents : public ::testing::Test {
 protected:
  Engine engine;
  AudioSystem* audio = engine.AddSystem(std::make_unique<AudioSystem>(AudioDeviceRequest::Null));
  std::vector<float> heard;
  void SetUp() override { audio->device().SetCapture(&heard); }
  // The default step of 1/8 s is exact in binary, so clip times add up without rounding: four
  // frames are 0.5 s.
  void Frames(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
  float LastHeard() const { return heard.empty() ? 0.f : heard.back(); }
  // Clip and playOnAwake are set between BeginBuild and EndBuild so that they are in place when
  // the source wakes. Set later, they would come too late to decide whether it starts.
  AudioSource* Source(AudioClipPtr clip, bool playOnAwake) {
    engine.BeginBuild();
    auto* s = CreateGameObject("speaker")->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->playOnAwake = playOnAwake;
    engine.EndBuild();
    return s;
  }
};

}  // namespace

TEST_F(AudioComponents, PlayOnAwakeDecidesWhetherASourceStartsByItself) {
  AudioSource* on = Source(Tone(1.f), true);
  AudioSource* off = Source(Tone(1.f), false);
  EXPECT_TRUE(on->isPlaying());
  EXPECT_FALSE(off->isPlaying());
}

TEST_F(AudioComponents, ClipsRunOnRealTimeEvenWhenTheGameIsPaused) {
  AudioSource* s = Source(Tone(0.5f), true);
  // Two frames of 0.125 s reach the middle of the clip and two more its end, although game time
  // stands still.
  engine.SetTimeScale(0.f);
  Frames(2);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.25f, 1e-4f);
  Frames(2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioComponents, FieldChangesAreHeardAfterTheFrame) {
  AudioSource* s = Source(Tone(10.f, 0.5f), true);
  // The group is needed for the last step, where MusicVolume must reach this source.
  s->outputAudioMixerGroup = audio->mixer().musicGroup();
  Frames(2);
  EXPECT_NEAR(LastHeard(), 0.5f, 1e-4f);
  s->volume = 0.5f;
  Frames(2);
  EXPECT_NEAR(LastHeard(), 0.25f, 1e-4f);
  AudioListener::SetVolume(0.5f);
  EXPECT_EQ(AudioListener::volume(), 0.5f);
  Frames(2);
  // Clip level, source volume and listener volume multiply: 0.5 x 0.5 x 0.5 = 0.125.
  EXPECT_NEAR(LastHeard(), 0.125f, 1e-4f);
  audio->mixer().SetFloat("MusicVolume", -80.f);
  Frames(2);
  EXPECT_EQ(LastHeard(), 0.f);
  EXPECT_TRUE(s->isPlaying()) << "a silenced group still plays";
}

TEST_F(AudioComponents, PlayRestartsAndStopSilencesOneShotsToo) {
  AudioSource* s = Source(Tone(2.f, 0.25f), false);
  s->Play();
  Frames(4);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
  s->Play();
  // No frame has run since Play, so the rewind is immediate.
  EXPECT_EQ(s->time(), 0.f);
  s->PlayOneShot(Tone(2.f, 0.25f));
  Frames(2);
  // Two voices of 0.25 add up to 0.5.
  EXPECT_NEAR(LastHeard(), 0.5f, 1e-4f) << "the one-shot plays over the clip";
  s->Stop();
  Frames(2);
  EXPECT_EQ(LastHeard(), 0.f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioComponents, DeactivationStopsAndDestructionUnregisters) {
  AudioSource* s = Source(Tone(5.f), true);
  Frames(1);
  EXPECT_EQ(audio->sourceCount(), 1u);
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  Destroy(s->gameObject());
  // Destroy takes effect as the frame runs, so the count is read after it.
  Frames(1);
  EXPECT_EQ(audio->sourceCount(), 0u);
  Frames(1);  // the mixer lets go of the voice on the frame after
  EXPECT_EQ(audio->mixer().voiceCount(), 0u);
}

TEST(AudioWithoutSystem, SourcesAndListenerStillAnswer) {
  Engine engine;
  auto* s = CreateGameObject("speaker")->AddComponent<AudioSource>();
  s->clip = Tone(0.5f);
  s->Play();
  // A full second passes for a half-second clip, yet it still plays at time 0: without an audio
  // system nothing moves it on.
  engine.RunFrame(1.f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.f);
  EXPECT_FLOAT_EQ(s->clip->length(), 0.5f);
  AudioListener::SetVolume(0.2f);
  // With no system to hold the value, the setting is dropped and full volume is reported.
  EXPECT_EQ(AudioListener::volume(), 1.f);
}
