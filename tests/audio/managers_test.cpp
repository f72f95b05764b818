// AudioManagerNew (sound table, routing, decibels) and BackGroundSoundManiger (playlist).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "meta/audio/audio_manager_new.h"
#include "meta/audio/background_sound_maniger.h"
#include "meta/audio/sound_table.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

using namespace eng;
using Mode = AudioManagerNew::MixerMode;
using Type = AudioManagerNew::SoundType;

namespace {

// Frame step and clip lengths are exact binary fractions, so game time lands on them exactly.
constexpr float kFrame = 0.125f;

// The clip is mono and holds one constant level, so a captured sample is simply that level times
// the gains on its path. A length of 0.25 s gives 12000 samples, which is exactly two frames of
// kFrame.
AudioClipPtr Clip(const std::string& name, float seconds, float level = 0.5f) {
  return std::make_shared<AudioClip>(name, 1, 48000, std::vector<float>(static_cast<size_t>(seconds * 48000), level));
}

// Runs a whole engine on the null device, whose time moves only with the frames a test runs. The
// engine owns the audio system, so the raw pointer is good for as long as the engine lives. Every
// mixed sample lands in the capture buffer, where a test can read what would have been heard.
class AudioManagers : public ::testing::Test {
 protected:
  Engine engine;
  AudioSystem* audio = engine.AddSystem(std::make_unique<AudioSystem>(AudioDeviceRequest::Null));
  std::vector<float> heard;

  void SetUp() override { audio->device().SetCapture(&heard); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  float LastHeard() const { return heard.empty() ? 0.f : heard.back(); }

  // The fields are set between BeginBuild and EndBuild because Awake is held back until EndBuild,
  // so it sees the finished table. When this returns, each row of the manager already has its
  // source, which the tests read straight away.
  AudioManagerNew* Manager(Mode mode, std::vector<AudioManagerNew::Sound> table) {
    engine.BeginBuild();
    auto* m = CreateGameObject("AudioManager")->AddComponent<AudioManagerNew>();
    m->mixerMode = mode;
    m->audioMixer = &audio->mixer();
    m->musicMixerGroup = audio->mixer().musicGroup();
    m->sfxMixerGroup = audio->mixer().sfxGroup();
    m->sounds = std::move(table);
    engine.EndBuild();
    return m;
  }
  std::vector<AudioManagerNew::Sound> Table() {
    // One looping music row and two one-shot effects. Only Button has a volume other than 1, so a
    // test can tell that the row's volume reached its source.
    return {{"Theme", Clip("Theme", 4.f), true, 1.f, Type::Music},
            {"Dig", Clip("Dig", 2.f), false, 1.f, Type::SFX},
            {"Button", Clip("Button", 1.f), false, 0.5f, Type::SFX}};
  }

  BackGroundSoundManiger* Playlist(std::vector<AudioClipPtr> tracks, bool withSource = true) {
    engine.BeginBuild();
    GameObject* g = CreateGameObject("Music");
    if (withSource) {
      auto* src = g->AddComponent<AudioSource>();
      // Keeps the source from starting by itself, so whatever plays was started by the playlist.
      src->playOnAwake = false;
      src->outputAudioMixerGroup = audio->mixer().musicGroup();
    }
    auto* b = g->AddComponent<BackGroundSoundManiger>();
    b->musicTracks = std::move(tracks);
    engine.EndBuild();
    return b;
  }
  // The names of the clips the playlist's player holds, one entry per change.
  std::vector<std::string> Sequence(BackGroundSoundManiger* b, int frames) {
    // Clips are compared by pointer after each frame. A track that follows itself therefore adds
    // no entry, which is why the one-track test counts starts instead.
    std::vector<std::string> seq;
    AudioClipPtr last;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      AudioClipPtr now = b->audioSource ? b->audioSource->clip : nullptr;
      if (now && now != last) seq.push_back(now->name());
      last = now;
    }
    return seq;
  }
};

}  // namespace

// The expected values follow 20 * log10(volume): 0.1 gives -20 and 0.001 gives -60. The floor of
// -80 is reached at 0.0001, and anything lower, zero, negative or NaN must give that floor as
// well.
TEST(VolumeToDecibel, Table) {
  struct Case {
    float volume, db;
  } cases[] = {{1.f, 0.f},       {0.5f, -6.0206f},  {0.1f, -20.f},   {0.001f, -60.f},
               {0.0001f, -80.f}, {0.00009f, -80.f}, {0.f, -80.f},    {-1.f, -80.f},
               {std::numeric_limits<float>::quiet_NaN(), -80.f}};
  for (const Case& c : cases) EXPECT_NEAR(AudioManagerNew::VolumeToDecibel(c.volume), c.db, 1e-3f) << c.volume;
}

TEST_F(AudioManagers, SingleModeRoutesEverySoundToTheMusicGroup) {
  AudioManagerNew* m = Manager(Mode::SingleSound, Table());
  for (auto& s : m->sounds) EXPECT_EQ(s.source->outputAudioMixerGroup, audio->mixer().musicGroup()) << s.name;
  // So the music slider also governs the effects.
  m->Play("Dig");
  m->SetMusicVolume(0.f);
  // Two frames are a quarter of a second of mixing, so the last captured sample lies well behind
  // the gain ramp that follows a volume change.
  Frames(2);
  EXPECT_EQ(LastHeard(), 0.f);
  m->SetMusicVolume(0.5f);
  Frames(2);
  // Volume 0.5 becomes about -6.02 dB, which is a gain of 0.5, and the clip's level of 0.5 times
  // that is 0.25.
  EXPECT_NEAR(LastHeard(), 0.25f, 1e-3f);
}

TEST_F(AudioManagers, DoubleModeRoutesEffectsToTheEffectsGroup) {
  AudioManagerNew* m = Manager(Mode::DoubleSound, Table());
  EXPECT_EQ(m->Find("Theme")->source->outputAudioMixerGroup, m->ReturnMusicMixerGroup());
  EXPECT_EQ(m->Find("Dig")->source->outputAudioMixerGroup, m->ReturnSfxMixerGroup());
  EXPECT_EQ(m->Find("Button")->source->outputAudioMixerGroup, audio->mixer().sfxGroup());
  m->Play("Dig");
  m->SetMusicVolume(0.f);
  Frames(2);
  EXPECT_NEAR(LastHeard(), 0.5f, 1e-4f) << "the music slider leaves effects alone";
  m->SetSFXVolume(0.1f);
  Frames(2);
  // Volume 0.1 is -20 dB, a gain of 0.1, so the level of 0.5 comes out as 0.05.
  EXPECT_NEAR(LastHeard(), 0.05f, 1e-4f);
}

TEST_F(AudioManagers, MuteSwitchesSetTheParameters) {
  AudioManagerNew* m = Manager(Mode::DoubleSound, Table());
  // Starts at a value the mixer cannot hold, since it clamps its parameters to 0 dB at most. A
  // GetFloat that wrote nothing would therefore show.
  float db = 1.f;
  m->MuteMusic(true);
  audio->mixer().GetFloat("MusicVolume", db);
  EXPECT_EQ(db, -80.f);
  m->MuteSFX(true);
  m->MuteSFX(false);
  audio->mixer().GetFloat("SFXVolume", db);
  EXPECT_EQ(db, 0.f);
}

TEST_F(AudioManagers, TablePlayersTakeTheRowsAndPlayOnlyWhenAsked) {
  AudioManagerNew* m = Manager(Mode::SingleSound, Table());
  // Each row gets a source of its own on the manager's object, so effects can overlap without
  // cutting each other off.
  ASSERT_EQ(m->gameObject()->GetComponents<AudioSource>().size(), 3u);
  AudioSource* button = m->Find("Button")->source;
  EXPECT_EQ(button->volume, 0.5f);
  EXPECT_TRUE(m->Find("Theme")->source->loop);
  Frames(1);
  for (auto& s : m->sounds) EXPECT_FALSE(s.source->isPlaying()) << s.name;
  m->SetVolume("Button", 3.f);
  // The requested 3 is clamped to full volume.
  EXPECT_EQ(button->volume, 1.f);
  m->Mute("Button", true);
  EXPECT_TRUE(button->mute);
}

TEST_F(AudioManagers, PlayRestartsAPlayingSoundAndStopStopsIt) {
  AudioManagerNew* m = Manager(Mode::SingleSound, Table());
  m->Play("Dig");
  Frames(4);
  AudioSource* dig = m->Find("Dig")->source;
  EXPECT_NEAR(dig->time(), 0.5f, 1e-4f);
  m->Play("Dig");
  // Read before another frame is mixed, so a restart shows as exactly 0 and not as one frame's
  // worth of time.
  EXPECT_EQ(dig->time(), 0.f);
  EXPECT_TRUE(dig->isPlaying());
  m->Stop("Dig");
  EXPECT_FALSE(dig->isPlaying());
}

TEST_F(AudioManagers, UnknownNamesAreIgnoredSilently) {
  AudioManagerNew* m = Manager(Mode::SingleSound, Table());
  // Drops whatever was logged while the manager was being built, so that only the four calls below
  // count.
  Log::ResetCounts();
  m->Play("Nope");
  m->Stop("Nope");
  m->Mute("Nope", true);
  m->SetVolume("Nope", 0.2f);
  EXPECT_EQ(Log::Counts(), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(AudioManagers, LaterRowWithTheSameNameWinsTheMap) {
  auto table = Table();
  table.push_back({"Dig", Clip("Dig2", 1.f), false, 1.f, Type::SFX});
  AudioManagerNew* m = Manager(Mode::SingleSound, table);
  EXPECT_EQ(m->Find("Dig")->clip->name(), "Dig2");
  // The map keeps one entry per name, but the shadowed row still gets its source: four rows, four
  // sources.
  EXPECT_EQ(m->gameObject()->GetComponents<AudioSource>().size(), 4u);
}

TEST_F(AudioManagers, SecondManagerDestroysItselfAndTheFirstSurvivesSceneChanges) {
  AudioManagerNew* first = Manager(Mode::SingleSound, Table());
  // The duplicate's object can still be read here because destruction waits for the end of the
  // frame.
  GameObject* second = Manager(Mode::SingleSound, Table())->gameObject();
  EXPECT_EQ(AudioManagerNew::Instance, first);
  // No scene is changed in this test; the handle of -1 is checked in its place.
  EXPECT_EQ(first->gameObject()->sceneHandle(), -1);
  // A Ref reads null once its object is gone, whereas the raw pointer would dangle after the next
  // frame.
  Ref<GameObject> secondRef(second);
  Frames(1);
  EXPECT_FALSE(secondRef);
  // The duplicate's own destruction must not clear the shared pointer, which still belongs to the
  // first manager.
  EXPECT_EQ(AudioManagerNew::Instance, first);
  Destroy(first->gameObject());
  Frames(1);
  EXPECT_EQ(AudioManagerNew::Instance, nullptr);
}

TEST_F(AudioManagers, PlaylistPlaysThreeTracksInOrderAndWraps) {
  BackGroundSoundManiger* b = Playlist({Clip("A", 0.25f), Clip("B", 0.5f), Clip("C", 0.375f)});
  // In frames the tracks last 2, 4 and 3, so one round takes 9. After two rounds, frames 19 and 20
  // hold A and frame 21 has just started B, which makes eight entries.
  EXPECT_EQ(Sequence(b, 21), (std::vector<std::string>{"A", "B", "C", "A", "B", "C", "A", "B"}));
  EXPECT_TRUE(b->audioSource->isPlaying());
}

TEST_F(AudioManagers, EachTrackPlaysToItsEndBeforeTheNext) {
  BackGroundSoundManiger* b = Playlist({Clip("A", 0.5f), Clip("B", 0.5f)});
  Frames(1);  // start: A begins, heard from the next frame's mix
  EXPECT_EQ(b->audioSource->clip->name(), "A");
  Frames(3);  // 0.375 s into A
  EXPECT_EQ(b->audioSource->clip->name(), "A");
  // A was started in frame 1 and its four frames of sound are mixed in frames 2 to 5. Frame 5 both
  // ends A and starts B, with no idle frame between them.
  Frames(1);
  EXPECT_EQ(b->audioSource->clip->name(), "B");
  EXPECT_EQ(b->currentIndex, 1);
}

TEST_F(AudioManagers, OneTrackRepeats) {
  BackGroundSoundManiger* b = Playlist({Clip("Only", 0.25f)});
  int starts = 0;
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    // A playing source reads exactly 0 only in the frame that started it, since the next mix moves
    // it to 0.125. Starts fall in frames 1, 3, 5, 7, 9 and 11.
    if (b->audioSource->isPlaying() && b->audioSource->time() == 0.f) ++starts;
  }
  EXPECT_EQ(starts, 6) << "a 2-frame track starts every other frame";
  EXPECT_EQ(b->currentIndex, 0);
}

TEST_F(AudioManagers, MusicPlaysOnWhileTheGameIsPaused) {
  BackGroundSoundManiger* b = Playlist({Clip("A", 0.25f), Clip("B", 0.25f)});
  Frames(1);
  engine.SetTimeScale(0.f);
  // A began in frame 1, so its 0.25 s run out in frame 3 although game time stands still.
  Frames(2);  // A ends in real time and B follows at once, not after the pause
  EXPECT_EQ(b->audioSource->clip->name(), "B");
  EXPECT_TRUE(b->audioSource->isPlaying());
  Frames(2);
  EXPECT_EQ(b->audioSource->clip->name(), "A");
  EXPECT_GT(std::fabs(LastHeard()), 0.f) << "no silence behind a pause";
}

TEST_F(AudioManagers, AMadeOnDemandTrackStartsOnceMadeAndIsNeverMadeOnASilentDevice) {
  // Both deferred clips share this counter. It is atomic because the maker runs on a worker
  // thread, and shared so that it lives as long as any clip that may still call it.
  auto made = std::make_shared<std::atomic<int>>(0);
  auto deferred = [&](const char* name) {
    // The 12000 frames promised here are 0.25 s, and the maker returns just as many samples.
    return std::make_shared<AudioClip>(name, 1, 48000, 12000, [made] {
      ++*made;
      return std::vector<float>(12000, 0.5f);
    });
  };
  // The null device: the track waits at its start for good, made by nobody.
  {
    BackGroundSoundManiger* b = Playlist({deferred("Silent"), Clip("Next", 0.25f)});
    // Eight frames are a full second, four times the clip's length, and still the playlist has not
    // moved on.
    Frames(8);
    EXPECT_EQ(b->audioSource->clip->name(), "Silent");
    EXPECT_EQ(b->audioSource->clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_EQ(*made, 0);
    // The first playlist has to be gone before the next is built, or the new one would count as a
    // duplicate and destroy itself.
    Destroy(b->gameObject());
    Frames(1);
  }
  // A heard device (made here by hand, as the device would ask): the first play makes it on
  // the worker; the player waits at the start until then, then plays it whole.
  AudioClipPtr first = deferred("First");
  BackGroundSoundManiger* b = Playlist({first, Clip("Next", 0.25f)});
  first->LoadAudioData();
  while (!first->PollLoad()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The first frame starts the clip and the second mixes 0.125 s of it.
  Frames(2);
  EXPECT_EQ(b->audioSource->clip->name(), "First");
  EXPECT_FLOAT_EQ(b->audioSource->time(), 0.125f);
  Frames(2);
  EXPECT_EQ(b->audioSource->clip->name(), "Next");
  // Only First was made, and only once; the playlist's play did not make it again.
  EXPECT_EQ(*made, 1);
}

TEST_F(AudioManagers, PlaylistWithoutAPlayerGetsOneAndDuplicatesGo) {
  BackGroundSoundManiger* b = Playlist({Clip("A", 0.25f)}, /*withSource=*/false);
  // Built while the first playlist holds the instance, so this one has to give way at the end of
  // the frame.
  Ref<GameObject> dup(Playlist({Clip("X", 0.25f)})->gameObject());
  Frames(1);
  ASSERT_NE(b->audioSource, nullptr);
  EXPECT_TRUE(b->audioSource->isPlaying());
  // The source that the playlist makes for itself must go to the music group too, or the music
  // slider would not reach it.
  EXPECT_EQ(b->audioSource->outputAudioMixerGroup, audio->mixer().musicGroup());
  EXPECT_FALSE(dup);
  EXPECT_EQ(BackGroundSoundManiger::instance, b);
}

TEST_F(AudioManagers, EmptyPlaylistStaysQuiet) {
  BackGroundSoundManiger* b = Playlist({});
  Frames(3);
  // The source exists even without tracks, but it is never started.
  EXPECT_FALSE(b->audioSource->isPlaying());
}

TEST_F(AudioManagers, StandardTableCoversTheGamesNames) {
  AudioManagerNew* m = Manager(Mode::DoubleSound, GameSoundTable());
  for (const char* name : {"Button", "Dig", "Notification", "Task", "WarningLoop", "Place", "BreakStone", "BreakWood",
                           "BreakEarth", "BreakGlass", "StepStone", "StepWood", "StepEarth", "StepGlass", "Jump",
                           "Land", "Hurt", "LowHealth"}) {
    AudioManagerNew::Sound* s = m->Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->type, Type::SFX);
    // Of these names only the two continuous alarms loop.
    EXPECT_EQ(s->loop, std::string(name) == "WarningLoop" || std::string(name) == "LowHealth");
    EXPECT_FALSE(s->clip->loaded()) << name << " is made on first play, not with the table";
  }
  m->Play("WarningLoop");
  m->Play("Place");
  Frames(20);
  // An unmade clip waits at its start and its source still counts as playing, so this holds
  // although no sample was ever made.
  EXPECT_TRUE(m->Find("WarningLoop")->source->isPlaying());
  EXPECT_EQ(m->Find("Place")->clip->loadState(), AudioDataLoadState::Unloaded) << "never made on a silent device";
  m->Stop("WarningLoop");
  EXPECT_FALSE(m->Find("WarningLoop")->source->isPlaying());
}
