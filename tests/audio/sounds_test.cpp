// The synthesised effects and music: present, never clipping, audible, loops without a seam,
// and measurable after a trip through a WAV file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "assets/audio/game_sounds.h"
#include "assets/audio/music.h"
#include "platform/audio/clip.h"

namespace {

// Largest jump between a loop's last and first frames, against the clip's typical step.
float SeamJump(const eng::AudioClip& c) {
  // The largest jump over all channels counts, since a click in one ear alone would still be
  // heard.
  float jump = 0.f;
  for (int ch = 0; ch < c.channels(); ++ch)
    jump = std::max(jump, std::fabs(c.Sample(c.frames() - 1, ch) - c.Sample(0, ch)));
  return jump;
}
// The mean step between neighbouring samples of the first channel. It gives the seam check a
// scale: a bright, noisy clip may jump further at its seam than a smooth one without being
// noticed.
float TypicalStep(const eng::AudioClip& c) {
  float sum = 0.f;
  for (int64_t f = 1; f < c.frames(); ++f) sum += std::fabs(c.Sample(f, 0) - c.Sample(f - 1, 0));
  return sum / static_cast<float>(c.frames());
}

}  // namespace

TEST(GameSounds, TableHoldsTheNamesTheGamePlays) {
  auto effects = sounds::GameEffects();
  for (const char* name : {"Button", "Dig", "Notification", "Task", "WarningLoop"}) {
    auto it = std::find_if(effects.begin(), effects.end(), [&](auto& e) { return e.name == name; });
    ASSERT_NE(it, effects.end()) << name;
    EXPECT_EQ(it->clip->name(), name);
    EXPECT_EQ(it->loop, std::string(name) == "WarningLoop");
  }
  // An unknown name gives a null pointer, not an empty clip.
  EXPECT_EQ(sounds::EffectByName("Nope"), nullptr);
  ASSERT_NE(sounds::EffectByName("Dig"), nullptr);
}

TEST(GameSounds, EveryEffectIsAudibleShortAndHasHeadroom) {
  for (const auto& e : sounds::GameEffects()) {
    SCOPED_TRACE(e.name);
    EXPECT_LT(e.clip->Peak(), 1.f);
    EXPECT_GT(e.clip->Peak(), 0.2f);
    EXPECT_GT(e.clip->Rms(), 0.005f);
    EXPECT_GT(e.clip->length(), 0.05f);
    EXPECT_LE(e.clip->length(), 5.f);
    // With a typical step of 0.02 the seam may jump by up to 0.09. The fixed 0.01 leaves some room
    // for very smooth clips, whose typical step is close to zero.
    if (e.loop) EXPECT_LT(SeamJump(*e.clip), 4.f * TypicalStep(*e.clip) + 0.01f);
    else EXPECT_LT(std::fabs(e.clip->Sample(e.clip->frames() - 1, 0)), 0.01f) << "one-shots end in silence";
  }
}

TEST(GameSounds, SameRecipeSameSamples) {
  auto a = sounds::Dig(), b = sounds::Dig();
  // Two separate calls must agree bit for bit, so a recipe may not draw on the clock or on
  // randomness that differs from call to call.
  EXPECT_EQ(a->samples(), b->samples());
}

class MusicTest : public ::testing::Test {
 protected:
  // The playlist's tracks are made on demand: made here all three at once on the worker.
  static void SetUpTestSuite() {
    // Made once for the whole suite and shared by its tests, which only read from it.
    tracks_ = new std::vector<eng::AudioClipPtr>(sounds::MusicTracks());
    // All loads are requested before the first wait. Waiting inside this loop would make the
    // tracks one after another.
    for (const auto& t : *tracks_) t->LoadAudioData();
    for (const auto& t : *tracks_)
      while (!t->PollLoad()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  static void TearDownTestSuite() { delete tracks_; }
  static std::vector<eng::AudioClipPtr>* tracks_;
};
std::vector<eng::AudioClipPtr>* MusicTest::tracks_ = nullptr;

TEST_F(MusicTest, ThreeDistinctCalmLoops) {
  ASSERT_EQ(tracks_->size(), 3u);
  for (const auto& t : *tracks_) {
    SCOPED_TRACE(t->name());
    EXPECT_EQ(t->channels(), 2);
    EXPECT_GE(t->length(), 20.f);
    EXPECT_LE(t->length(), 40.f);
    EXPECT_LT(t->Peak(), 1.f);
    // Calm: a quiet average level, well below the peak.
    EXPECT_GT(t->Rms(), 0.03f);
    EXPECT_LT(t->Rms(), 0.25f);
    EXPECT_LT(SeamJump(*t), 4.f * TypicalStep(*t) + 0.01f);
  }
  EXPECT_NE((*tracks_)[0]->name(), (*tracks_)[1]->name());
  EXPECT_NE((*tracks_)[1]->length(), (*tracks_)[2]->length());
}

TEST_F(MusicTest, MadeOnDemandSoundsExactlyAsMadeAtOnce) {
  auto now = sounds::MusicLantern();
  // The second track must be the one that MusicLantern makes, or the comparison means nothing.
  const auto& later = *(*tracks_)[1];
  EXPECT_EQ(later.loadState(), eng::AudioDataLoadState::Loaded);
  EXPECT_EQ(later.frames(), now->frames()) << "the length promised before making is the made one";
  // Compared as a plain truth value, so a failure does not print the whole sample buffer.
  EXPECT_TRUE(later.samples() == now->samples());
}

TEST(DeferredClip, ABadMakerLeavesSilenceOfThePromisedLength) {
  // Covers both ways a maker can go wrong: it throws, or it returns 7 samples where 100 frames of
  // 2 channels need 200.
  for (bool throws : {false, true}) {
    eng::AudioClip c("Bad", 2, 48000, 100, [throws]() -> std::vector<float> {
      if (throws) throw std::runtime_error("out of memory");
      return std::vector<float>(7, 1.f);
    });
    EXPECT_FALSE(c.loaded());
    EXPECT_EQ(c.Sample(3, 0), 0.f) << "unmade reads as silence";
    c.LoadAudioData();
    while (c.loadState() == eng::AudioDataLoadState::Loading) c.PollLoad();
    EXPECT_EQ(c.loadState(), eng::AudioDataLoadState::Failed);
    // loaded() turns true after a failure as well. It says that the clip is settled; only
    // loadState() tells whether the making worked.
    EXPECT_TRUE(c.loaded());
    // The buffer is filled up to the promised 200 samples, so code that relies on the clip's
    // length still finds data.
    EXPECT_EQ(c.samples().size(), 200u);
    EXPECT_EQ(c.Peak(), 0.f);
  }
}

TEST_F(MusicTest, RenderedToWavAndMeasured) {
  // Also leaves the files in the build folder for people to listen to.
  for (const auto& clip : {(*tracks_)[0], sounds::Task(), sounds::WarningLoop()}) {
    const std::string path = std::string(BK_BINARY_DIR) + "/sound_" + clip->name() + ".wav";
    ASSERT_TRUE(eng::WriteWav(path, *clip));
    auto back = eng::ReadWav(path);
    ASSERT_TRUE(back.has_value()) << path;
    EXPECT_NEAR(back->length(), clip->length(), 1e-4f);
    EXPECT_LT(back->Peak(), 1.f);
    EXPECT_GT(back->Rms(), 0.01f);
    // The tolerance leaves room for rounding in the file's sample format.
    EXPECT_NEAR(back->Rms(), clip->Rms(), 1e-3f);
  }
}

namespace {

// A rough fingerprint of a sound: its length, loudness, brightness (zero crossings a second) and
// where its energy sits in time (seconds). Two effects a player can tell apart differ in one of
// these by a clear margin.
struct Print {
  // Length and centre are in seconds, crossings are per second, and rms is on the scale of the
  // samples.
  float length, rms, crossings, centre;
};
Print PrintOf(const eng::AudioClip& c) {
  double energy = 0, when = 0;
  int64_t zc = 0;
  for (int64_t f = 0; f < c.frames(); ++f) {
    const float v = c.Sample(f, 0);
    // Squared samples serve as weights, so the centre is the average time of the sound's energy. A
    // single spike at frame 4800 of a 48 kHz clip would give 0.1 s.
    energy += double(v) * v;
    when += double(v) * v * f;
    // Zero counts as positive, so a stretch of silence adds no crossings.
    if (f > 0 && (v >= 0.f) != (c.Sample(f - 1, 0) >= 0.f)) ++zc;
  }
  // The small lower bound keeps a silent clip from dividing zero by zero.
  return {c.length(), c.Rms(), float(zc) / c.length(), float(when / std::max(energy, 1e-12) / c.frequency())};
}
// The difference is measured against the larger of the two. With a margin of 0.2, 1.0 and 1.3 are
// apart (0.3 is more than 0.26), while 1.0 and 1.2 are not. Two zeros never are.
bool Apart(float a, float b, float margin) { return std::fabs(a - b) > margin * std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

TEST(GameSounds, ThePlayersSoundsAreEachTheirOwn) {
  const char* names[] = {"Dig", "Place", "BreakStone", "BreakWood", "BreakEarth", "BreakGlass", "StepStone",
                         "StepWood", "StepEarth", "StepGlass", "Jump", "Land", "Hurt", "LowHealth"};
  std::vector<std::pair<std::string, Print>> prints;
  for (const char* n : names) {
    eng::AudioClipPtr c = sounds::EffectByName(n);
    ASSERT_NE(c, nullptr) << n;
    EXPECT_GT(c->Rms(), 0.005f) << n << " is silent";
    prints.push_back({n, PrintOf(*c)});
  }
  // Compares each pair once: 14 sounds make 91 pairs.
  for (size_t i = 0; i < prints.size(); ++i)
    for (size_t j = i + 1; j < prints.size(); ++j) {
      const Print& a = prints[i].second;
      const Print& b = prints[j].second;
      // One clear difference is enough. Length needs only a tenth, the other measures a fifth.
      EXPECT_TRUE(Apart(a.length, b.length, 0.1f) || Apart(a.rms, b.rms, 0.2f) || Apart(a.crossings, b.crossings, 0.2f) ||
                  Apart(a.centre, b.centre, 0.2f))
          << prints[i].first << " and " << prints[j].first << " sound alike";
    }
}

TEST(GameSounds, EveryEffectMadeOnFirstPlayEqualsTheOneMadeAtOnce) {
  for (const auto& e : sounds::GameEffects()) {
    SCOPED_TRACE(e.name);
    eng::AudioClipPtr later = sounds::DeferredEffect(e.name);
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->loaded()) << "nothing is made before it is asked for";
    // The length has to be known before any sample exists, since a player may ask for it while the
    // clip is still unmade.
    EXPECT_EQ(later->frames(), e.clip->frames());
    later->LoadAudioData();
    // Ends as soon as the load is settled either way. A recipe that breaks its promised format
    // ends as Failed and is caught by the next check.
    while (later->loadState() == eng::AudioDataLoadState::Loading && !later->PollLoad())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(later->loadState(), eng::AudioDataLoadState::Loaded) << "the promised format is the made one";
    EXPECT_TRUE(later->samples() == e.clip->samples());
  }
  EXPECT_EQ(sounds::DeferredEffect("Nope"), nullptr);
}
