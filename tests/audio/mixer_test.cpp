// The mixer's gains and voices, pitch resampling, the frame-pumped devices and WAV files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>

#include "platform/audio/device.h"
#include "platform/audio/mixer.h"

using namespace eng;

namespace {

constexpr int kRate = 48000;

// The frame count is truncated before it is multiplied by the channels, so the buffer always holds
// whole interleaved frames.
AudioClipPtr Constant(float value, float seconds, int rate = kRate, int channels = 1) {
  return std::make_shared<AudioClip>("dc", channels, rate,
                                     std::vector<float>(static_cast<size_t>(seconds * rate) * channels, value));
}

// The amplitude is 0.5, which stays under the level where the mixer begins to round peaks off.
AudioClipPtr Sine(float hz, float seconds, int rate = kRate) {
  std::vector<float> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(2.f * 3.14159265f * hz * i / rate);
  return std::make_shared<AudioClip>("sine", 1, rate, std::move(s));
}

// Renders `seconds` of stereo output and returns it.
std::vector<float> Render(AudioMixer& m, float seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
  // Render counts frames, not floats, hence the halved size for stereo.
  m.Render(out.data(), static_cast<int>(out.size() / 2), 2, kRate);
  return out;
}

// Apply has to come before Play: a voice without a clip refuses to start, and a change of clip
// stops it. The caller must hold on to the result, because the mixer may drop a voice that nobody
// else holds. With no group given, only the master volume scales the voice.
std::shared_ptr<Voice> PlayingVoice(AudioMixer& m, AudioClipPtr clip, AudioMixerGroup g = {}, bool loop = false) {
  auto v = m.CreateVoice();
  Voice::Settings s;
  s.clip = std::move(clip);
  s.output = g;
  s.loop = loop;
  v->Apply(s);
  v->Play();
  return v;
}

}  // namespace

// Gain is 10^(dB/20), so -20 dB gives 0.1. At -80 dB the formula would give 0.0001, but the floor
// means true silence, and the tolerance is tight enough to tell the two apart. Values above 0 dB
// never amplify, and NaN is silent.
TEST(AudioMixer, DecibelsToGain) {
  struct Case {
    float db, gain;
  } cases[] = {{0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {-60.f, 0.001f}, {-80.f, 0.f},
               {-200.f, 0.f}, {12.f, 1.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}};
  for (const Case& c : cases) EXPECT_NEAR(AudioMixer::DecibelToGain(c.db), c.gain, 1e-5f) << c.db;
}

TEST(AudioMixer, ExposedParametersAreClampedAndUnknownNamesRefused) {
  AudioMixer m;
  float db = 1.f;
  ASSERT_TRUE(m.GetFloat("MusicVolume", db));
  EXPECT_EQ(db, 0.f);
  // A value out of range still counts as accepted and is stored clamped: -120 becomes -80, and 6
  // becomes 0 below. False is kept for names the mixer does not know.
  EXPECT_TRUE(m.SetFloat("MusicVolume", -120.f));
  m.GetFloat("MusicVolume", db);
  EXPECT_EQ(db, -80.f);
  EXPECT_TRUE(m.SetFloat("SFXVolume", 6.f));
  m.GetFloat("SFXVolume", db);
  EXPECT_EQ(db, 0.f);
  // The master volume is not an exposed parameter; it has its own setter.
  EXPECT_FALSE(m.SetFloat("MasterVolume", -10.f));
  // Names are matched with regard to case.
  EXPECT_FALSE(m.GetFloat("musicvolume", db));
}

TEST(AudioMixer, GroupsAndMasterScaleTheirVoicesOnly) {
  AudioMixer m;
  auto music = PlayingVoice(m, Constant(0.4f, 1.f), m.musicGroup());
  m.SetFloat("MusicVolume", -6.0206f);
  auto out = Render(m, 0.1f);
  // The second float from the end is the left sample of the last frame: 0.4 at half gain.
  EXPECT_NEAR(out[out.size() - 2], 0.2f, 1e-4f);

  auto sfx = PlayingVoice(m, Constant(0.4f, 1.f), m.sfxGroup());
  auto direct = PlayingVoice(m, Constant(0.1f, 1.f));
  m.SetMasterVolume(0.5f);
  Render(m, 0.05f);  // let the gain ramps settle
  out = Render(m, 0.05f);
  // Comes to 0.35, which stays below the knee at 0.8, so the plain sum can be compared.
  EXPECT_NEAR(out.back(), 0.5f * (0.2f + 0.4f + 0.1f), 1e-4f);

  m.SetFloat("SFXVolume", -80.f);
  m.SetFloat("MusicVolume", -80.f);
  Render(m, 0.05f);
  out = Render(m, 0.05f);
  // The direct voice's 0.1 times the master volume of 0.5.
  EXPECT_NEAR(out.back(), 0.05f, 1e-4f) << "only the ungrouped voice is left";
}

TEST(AudioMixer, VolumeChangesRampInsteadOfJumping) {
  AudioMixer m;
  auto v = PlayingVoice(m, Constant(1.f, 1.f));
  Render(m, 0.01f);
  // Changing a copy of the current settings keeps the same clip, so Apply does not stop the voice.
  Voice::Settings s = v->settings();
  s.volume = 0.f;
  v->Apply(s);
  std::vector<float> out(256 * 2);
  m.Render(out.data(), 256, 2, kRate);
  EXPECT_GT(out[0], 0.9f);
  // The ramp is linear over the rendered block: about half way down at frame 128 of 256, and at
  // zero by the last frame. A jump in gain would be heard as a click.
  EXPECT_NEAR(out[2 * 128], 0.5f, 0.01f);
  EXPECT_NEAR(out[2 * 255], 0.f, 1e-6f);
}

TEST(AudioMixer, PiledUpVoicesRoundOffBelowFullScale) {
  struct Case {
    float a, b;
  } cases[] = {{0.8f, 0.8f}, {-0.9f, -0.9f}, {1.f, 1.f}, {0.3f, 0.4f}};
  for (const Case& c : cases) {
    // A fresh mixer for each case keeps the voices of earlier cases out of the sum.
    AudioMixer m;
    auto a = PlayingVoice(m, Constant(c.a, 1.f));
    auto b = PlayingVoice(m, Constant(c.b, 1.f));
    const float out = Render(m, 0.01f).back();
    EXPECT_LT(std::fabs(out), 1.f) << c.a + c.b;
    // For 0.8 + 0.8 the sum of 1.6 must land between 0.8 and 1. For 0.3 + 0.4 the lower bound is
    // the sum itself, 0.7.
    EXPECT_GE(std::fabs(out), std::min(std::fabs(c.a + c.b), 0.8f)) << "never quieter than the knee";
    if (std::fabs(c.a + c.b) <= 0.8f) { EXPECT_FLOAT_EQ(out, c.a + c.b) << "untouched below the knee"; }
  }
}

TEST(Voice, OneShotEndsAndRewinds) {
  AudioMixer m;
  auto v = PlayingVoice(m, Constant(0.5f, 0.1f));
  Render(m, 0.05f);
  EXPECT_TRUE(v->isPlaying());
  EXPECT_NEAR(v->time(), 0.05f, 1e-4f);
  // Brings the total to 0.11 s, just past the end of the 0.1 s clip.
  Render(m, 0.06f);
  EXPECT_FALSE(v->isPlaying());
  EXPECT_EQ(v->time(), 0.f);
  auto out = Render(m, 0.01f);
  EXPECT_EQ(out.back(), 0.f);
}

TEST(Voice, LoopWrapsAndPlayRestartsFromTheBeginning) {
  AudioMixer m;
  auto v = PlayingVoice(m, Constant(0.5f, 0.1f), {}, /*loop=*/true);
  Render(m, 0.25f);
  EXPECT_TRUE(v->isPlaying());
  // After 0.25 s the loop has run twice and stands 0.05 s into its third pass.
  EXPECT_NEAR(v->time(), 0.05f, 1e-4f);
  v->Play();
  EXPECT_EQ(v->time(), 0.f);
  EXPECT_TRUE(v->isPlaying());
  v->Stop();
  EXPECT_FALSE(v->isPlaying());
}

TEST(Voice, WithoutAClipPlayStaysStopped) {
  AudioMixer m;
  auto v = m.CreateVoice();
  v->Play();
  EXPECT_FALSE(v->isPlaying());
  EXPECT_EQ(v->time(), 0.f);
}

TEST(Voice, ChangingTheClipStops) {
  AudioMixer m;
  auto v = PlayingVoice(m, Constant(0.5f, 1.f));
  Voice::Settings s = v->settings();
  s.clip = Constant(0.2f, 1.f);
  v->Apply(s);
  // The caller has to call Play again after a change of clip.
  EXPECT_FALSE(v->isPlaying());
}

TEST(Voice, MutedVoiceIsSilentButKeepsTime) {
  AudioMixer m;
  auto v = PlayingVoice(m, Constant(0.5f, 0.2f));
  Voice::Settings s = v->settings();
  s.mute = true;
  v->Apply(s);
  v->Play();
  auto out = Render(m, 0.1f);
  EXPECT_EQ(out.back(), 0.f);
  EXPECT_NEAR(v->time(), 0.1f, 1e-4f);
  // Together 0.21 s, past the clip's 0.2 s: a muted voice must end on time like a heard one.
  Render(m, 0.11f);
  EXPECT_FALSE(v->isPlaying());
}

TEST(Voice, PitchResamplesDurationAndFrequency) {
  AudioMixer m;
  // A 1 s clip at 24 kHz played at pitch 2 on a 48 kHz output lasts 0.5 s.
  auto v = PlayingVoice(m, Sine(500.f, 1.f, 24000));
  Voice::Settings s = v->settings();
  s.pitch = 2.f;
  v->Apply(s);
  v->Play();
  auto out = Render(m, 0.25f);
  int crossings = 0;
  // Steps over two floats at a time, so only the left channel is compared with its own previous
  // sample.
  for (size_t i = 2; i < out.size(); i += 2)
    if ((out[i - 2] < 0.f) != (out[i] < 0.f)) ++crossings;
  // 500 Hz doubled to 1000 Hz: 2000 zero crossings a second, 500 in a quarter second.
  EXPECT_NEAR(crossings, 500, 3);
  // Each output frame moves 2 * 24000 / 48000 = 1 clip frame, so 0.25 s of output covers 12000
  // clip frames, or 0.5 s of the clip.
  EXPECT_NEAR(v->time(), 0.5f, 1e-3f) << "clip time runs at twice real time";
  Render(m, 0.26f);
  EXPECT_FALSE(v->isPlaying());
}

TEST(AudioMixer, UnheldVoicesAreRemoved) {
  AudioMixer m;
  auto kept = m.CreateVoice();
  // The returned pointer is dropped at once, but the mixer keeps its own until RemoveUnusedVoices,
  // so the count is still two.
  m.CreateVoice();
  EXPECT_EQ(m.voiceCount(), 2u);
  m.RemoveUnusedVoices();
  EXPECT_EQ(m.voiceCount(), 1u);
}

TEST(AudioDevice, NullDeviceAdvancesExactlyWithPumpedFrames) {
  AudioMixer m;
  auto d = AudioDevice::Open(m, AudioDeviceRequest::Null);
  ASSERT_EQ(d->backend(), AudioBackend::Null);
  EXPECT_TRUE(d->pumped());
  auto v = PlayingVoice(m, Constant(0.3f, 2.f));
  std::vector<float> captured;
  d->SetCapture(&captured);
  // Each pump is 800 frames at 48 kHz. Sixty of them must add up to exactly 48000, with no frame
  // lost to rounding.
  for (int i = 0; i < 60; ++i) d->Pump(1.0 / 60.0);
  EXPECT_DOUBLE_EQ(d->dspTime(), 1.0);
  EXPECT_EQ(captured.size(), 48000u * 2);
  EXPECT_NEAR(v->time(), 1.f, 1e-4f);
  // Neither a negative nor a NaN step may move the clock.
  d->Pump(-1.0);
  d->Pump(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(d->dspTime(), 1.0);
}

TEST(AudioDevice, AutoOpenAlwaysGivesADeviceThatAnswers) {
  AudioMixer m;
  // Which backend opens depends on the machine, so only what holds for each of them is checked.
  auto d = AudioDevice::Open(m);
  ASSERT_NE(d, nullptr);
  EXPECT_GT(d->frequency(), 0);
  EXPECT_GT(d->channels(), 0);
  auto v = PlayingVoice(m, Constant(0.3f, 0.5f));
  EXPECT_TRUE(v->isPlaying());
  // A device that runs by itself cannot be moved on by hand, so the end of the clip is checked on
  // a pumped one only.
  if (d->pumped()) {
    d->Pump(0.6);
    EXPECT_FALSE(v->isPlaying());
  }
}

TEST(Wav, RoundTripKeepsFormatAndLevel) {
  const std::string path = std::string(BK_BINARY_DIR) + "/wav_roundtrip.wav";
  auto clip = Sine(440.f, 0.25f, 22050);
  ASSERT_TRUE(WriteWav(path, *clip));
  auto back = ReadWav(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->channels(), 1);
  EXPECT_EQ(back->frequency(), 22050);
  // The 0.25 s at 22050 Hz are 5512.5 frames, truncated to 5512, and the file must bring back that
  // same count.
  EXPECT_EQ(back->frames(), clip->frames());
  EXPECT_NEAR(back->Peak(), clip->Peak(), 1e-4f);
  EXPECT_NEAR(back->Rms(), clip->Rms(), 1e-4f);
}

TEST(Wav, MixRenderedToAFile) {
  AudioMixer m;
  auto v = PlayingVoice(m, Sine(440.f, 1.f), m.musicGroup());
  m.SetFloat("MusicVolume", -6.0206f);
  const std::string path = std::string(BK_BINARY_DIR) + "/wav_mix.wav";
  ASSERT_TRUE(RenderMixToWav(m, path, 0.5f));
  auto back = ReadWav(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->channels(), 2);
  EXPECT_NEAR(back->length(), 0.5f, 1e-4f);
  // The sine's peak of 0.5 at a music gain of 0.5.
  EXPECT_NEAR(back->Peak(), 0.25f, 1e-3f);
  // Rendering to a file moves the voices on just as a device would.
  EXPECT_NEAR(v->time(), 0.5f, 1e-4f);
}

TEST(Wav, DamagedFilesAreRefused) {
  const std::string good = std::string(BK_BINARY_DIR) + "/wav_good.wav";
  ASSERT_TRUE(WriteWav(good, *Sine(440.f, 0.01f)));
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Writes a changed copy and reads it back. The stream is a temporary that closes at the end of
  // its statement, so the bytes are on disk before ReadWav opens the file.
  auto variant = [&](const std::string& name, std::string b) {
    const std::string p = std::string(BK_BINARY_DIR) + "/wav_" + name + ".wav";
    std::ofstream(p, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    return ReadWav(p);
  };
  std::string badMagic = bytes;
  badMagic[0] = 'X';
  std::string hugeChunk = bytes;
  // Sets the length to 4294967295 bytes, far more than the file holds, so a reader must check it
  // against what is there before it allocates or reads.
  hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = '\xff';  // data length
  std::string noChannels = bytes;
  // Bytes 22 and 23 hold the channel count; with none, a frame would have no size to divide by.
  noChannels[22] = noChannels[23] = 0;
  std::string floatFmt8bit = bytes;
  floatFmt8bit[34] = 8;  // bits per sample
  EXPECT_FALSE(variant("magic", badMagic));
  // Thirty bytes end in the middle of the format chunk, before any sample data.
  EXPECT_FALSE(variant("truncated", bytes.substr(0, 30)));
  EXPECT_FALSE(variant("huge", hugeChunk));
  EXPECT_FALSE(variant("nochannels", noChannels));
  EXPECT_FALSE(variant("8bit", floatFmt8bit));
  EXPECT_FALSE(ReadWav(std::string(BK_BINARY_DIR) + "/no_such_file.wav"));
}
