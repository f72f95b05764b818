// The player's sounds at their moments, heard where a real device would play them: the game runs
// on SDL's disk driver, whose audio thread writes the mix to a file in real time. Frames are paced
// to the wall clock; an action's moment is how far the file had grown when the game showed the
// action, and the file must hold that action's sound just after it. Each sound is found by
// correlating the file with its clip rendered alone, then taken out of the file, so the next one
// (the heartbeat over the hurt) stands alone too and what is left is silence.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assets/audio/game_sounds.h"
#include "creatures/actors/shooting_ai_spawner.h"
#include "creatures/actors/target_health.h"
#include "meta/audio/audio_manager_new.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "player/controller/player_sounds.h"
#include "player/controller/sc_fps_controller.h"
#include "real_input_fixture.h"
#include "world/interaction/world_interactor.h"
#include "world/voxels/block_family.h"
#include "world/voxels/chunk.h"
#include "world/voxels/world.h"

namespace {
using namespace game_test;
using Clock = std::chrono::steady_clock;

// An action the test saw: the sound it must make, the file's length in frames at that moment and
// the game time then (seconds).
struct Moment {
  std::string sound;
  int64_t frame;
  float at;
};

// Where a sound was found in the file: its first frame, how well the clip matches there
// (normalised correlation, 1 for the clip itself at any gain) and the gain it plays at.
struct Found {
  int64_t frame = -1;
  double match = 0, gain = 0;
};

class DiskAudioTest : public RealInputTest {
 protected:
  eng::AudioSystem* audio = nullptr;
  std::string file;
  std::string oldDriver;
  Clock::time_point next;
  std::vector<Moment> moments;
  // Rows of the sound table under test; every other source is muted, so the file holds only these.
  std::set<std::string> audible;

  void SetUp() override {
    const char* d = std::getenv("SDL_AUDIODRIVER");
    oldDriver = d ? d : "";
    RealInputTest::SetUp();
    file = dir.path() + "/mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    audio = engine.AddSystem(std::make_unique<eng::AudioSystem>(eng::AudioDeviceRequest::Auto));
    audible = {"Place", "Jump", "Land", "Hurt", "LowHealth"};
    for (const char* family : sounds::kFamilies)
      for (const char* kind : {"Break", "Step"}) audible.insert(kind + std::string(family));
  }
  void TearDown() override {
    RealInputTest::TearDown();
    unsetenv("SDL_DISKAUDIOFILE");
    if (oldDriver.empty()) unsetenv("SDL_AUDIODRIVER");
    else setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
  }

  int64_t FileFrames() const {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    return ec ? 0 : int64_t(bytes) / (audio->device().channels() * int64_t(sizeof(float)));
  }
  // Keeps the scene quiet but for the sounds under test, and the creatures away (their shots
  // would hurt at moments of their own).
  void Quieten() {
    for (ShootingAISpawner* s : eng::FindObjectsOfType<ShootingAISpawner>()) {
      s->SetEnabled(false);
      for (auto& o : s->objectsToSpawn)
        if (o) o->SetActive(false);
    }
    for (eng::AudioSource* s : eng::FindObjectsOfType<eng::AudioSource>())
      if (!s->clip || !audible.count(s->clip->name())) s->mute = true;
  }
  // One frame of 1/60 s, then a wait until the wall clock has caught up (the audio thread keeps
  // real time). A frame that ran late is not made up for.
  void Tick() {
    Frame();
    Quieten();
    next += std::chrono::microseconds(16667);
    const auto now = Clock::now();
    if (next < now - std::chrono::milliseconds(50)) next = now;
    std::this_thread::sleep_until(next);
  }
  void Ticks(float seconds) {
    for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i) Tick();
  }
  void Note(const std::string& sound) { moments.push_back({sound, FileFrames(), eng::Time::time()}); }
  // Ticks for `seconds`, noting a moment for `sound()` each time `count()` goes up.
  template <class Count, class Sound>
  void Watch(float seconds, Count count, Sound sound) {
    int seen = count();
    for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i) {
      Tick();
      if (count() > seen) {
        seen = count();
        Note(sound());
      }
    }
  }
};

std::vector<float> Channel(const std::string& path, int channels, int which) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t frames = bytes.size() / (sizeof(float) * size_t(channels));
  std::vector<float> out(frames);
  for (size_t f = 0; f < frames; ++f)
    std::memcpy(&out[f], bytes.data() + (f * size_t(channels) + size_t(which)) * sizeof(float), sizeof(float));
  return out;
}

// The clip `name` rendered alone, mono.
std::vector<float> Rendered(const std::string& name) {
  eng::AudioClipPtr c = sounds::EffectByName(name);
  if (!c) return {};
  std::vector<float> out(size_t(c->frames()));
  for (int64_t f = 0; f < c->frames(); ++f) out[size_t(f)] = c->Sample(f, 0);
  return out;
}

// Normalised correlation of `clip`'s head with `x` starting at `at`.
double Match(const std::vector<float>& x, const std::vector<float>& clip, int64_t at, size_t head) {
  double xy = 0, xx = 0, yy = 0;
  for (size_t i = 0; i < head && i < clip.size(); ++i) {
    const size_t k = size_t(at) + i;
    const double a = k < x.size() ? x[k] : 0.0, b = clip[i];
    xy += a * b;
    xx += a * a;
    yy += b * b;
  }
  return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
}

// The best place for `clip` in x[from, to), matched on its first 60 ms.
Found Locate(const std::vector<float>& x, const std::vector<float>& clip, int64_t from, int64_t to) {
  Found best;
  const size_t head = std::min<size_t>(clip.size(), 2880);
  for (int64_t at = std::max<int64_t>(from, 0); at < to && at < int64_t(x.size()); ++at) {
    const double m = Match(x, clip, at, head);
    if (m > best.match) best = {at, m, 0};
  }
  if (best.frame < 0) return best;
  double xy = 0, yy = 0;
  for (size_t i = 0; i < clip.size() && size_t(best.frame) + i < x.size(); ++i) {
    xy += double(x[size_t(best.frame) + i]) * clip[i];
    yy += double(clip[i]) * clip[i];
  }
  best.gain = yy > 0 ? xy / yy : 0;
  return best;
}

double Energy(const std::vector<float>& x, int64_t from, int64_t n) {
  double e = 0;
  for (int64_t i = std::max<int64_t>(from, 0); i < from + n && i < int64_t(x.size()); ++i) e += double(x[size_t(i)]) * x[size_t(i)];
  return e;
}

TEST_F(DiskAudioTest, EveryPlayerSoundIsInTheDiskDriversOutputJustAfterItsAction) {
  ASSERT_EQ(audio->device().backend(), eng::AudioBackend::Sdl);
  ASSERT_EQ(audio->device().driverName(), "disk");
  // What the file holds is the obtained format: interleaved 32-bit floats at the device's rate.
  ASSERT_EQ(audio->device().sampleBits(), 32);
  ASSERT_TRUE(audio->device().floatSamples());
  const int rate = audio->device().frequency();
  const int channels = audio->device().channels();

  OpenGame();
  ClickOn("ObjectiveOkButton");
  ASSERT_NE(AudioManagerNew::Instance, nullptr);
  AudioManagerNew::Instance->SetMusicVolume(0.f);
  next = Clock::now();
  Ticks(0.5f);

  auto* sounds = eng::FindObjectOfType<PlayerSounds>();
  ASSERT_NE(sounds, nullptr);
  auto* wi = eng::FindObjectOfType<WorldInteractor>();
  ASSERT_NE(wi, nullptr);
  auto* h = eng::FindObjectOfType<TargetHealth>();
  ASSERT_NE(h, nullptr);
  const auto step = [&] { return sounds->lastStep; };

  // Walking, then running, back from the start and forward again, slowed to stay on the flat
  // grass there (the pace of the steps follows the speed's side of the walk/run mean).
  SC_FPSController* body = sounds->controller.get();
  ASSERT_NE(body, nullptr);
  body->walkingSpeed = 2.5f;
  body->runningSpeed = 3.6f;
  const size_t walkFrom = moments.size();
  Key(true, SDL_SCANCODE_S);
  Watch(1.2f, [&] { return sounds->steps; }, step);
  Key(false, SDL_SCANCODE_S);
  const size_t walkTo = moments.size();
  Ticks(0.3f);
  Key(true, SDL_SCANCODE_LSHIFT);
  Key(true, SDL_SCANCODE_W);
  Watch(0.95f, [&] { return sounds->steps; }, step);
  Key(false, SDL_SCANCODE_W);
  Key(false, SDL_SCANCODE_LSHIFT);
  const size_t runTo = moments.size();
  Ticks(0.3f);

  // A jump, and the landing after it.
  Key(true, SDL_SCANCODE_SPACE);
  for (int i = 0, jumps = sounds->jumps, landings = sounds->landings; i < 72; ++i) {
    Tick();
    if (i == 0) Key(false, SDL_SCANCODE_SPACE);
    if (sounds->jumps > jumps) Note("Jump");
    if (sounds->landings > landings) Note("Land");
    jumps = sounds->jumps;
    landings = sounds->landings;
  }
  ASSERT_GE(moments.size(), runTo + 2) << "no jump and landing";

  // Look down at the ground and dig a block of each family there, held with the mouse.
  Look(0, 200);  // 40 degrees down
  Tick();
  InetractButton* dig = DigButton();
  ASSERT_NE(dig, nullptr);
  dig->holdTimeThreshold = 0.25f;
  World* world = World::currentWorld();
  ASSERT_NE(world, nullptr);
  for (const char* family : sounds::kFamilies) {
    SCOPED_TRACE(family);
    int32_t def = -1;
    for (size_t i = 1; i < world->blockDefs.size() && def < 0; ++i)
      if (std::string(block_family::Of(world->blockDefs[i].name)) == family) def = int32_t(i);
    ASSERT_GT(def, 0) << "no block of this family";
    eng::Vec3i cell;
    ASSERT_TRUE(wi->LookedAtCell(cell));
    Chunk* chunk = world->TryGetChunk(cell);
    ASSERT_NE(chunk, nullptr);
    chunk->SetBlockAt(cell - eng::FloorToCell(chunk->transform().position()), def, true);
    Tick();
    Mouse(true, {640, 360});
    const int dug = wi->blocksDug;
    Watch(0.5f, [&] { return wi->blocksDug; }, [&] { return std::string("Break") + family; });
    Mouse(false, {640, 360});
    ASSERT_EQ(wi->blocksDug, dug + 1);
    Ticks(0.35f);
  }

  // Place onto whatever is aimed at (the near rule is not under test here).
  wi->minNewBlockDistance = wi->minExistingBlockDistance = 0.f;
  Mouse(true, {640, 360}, 0, SDL_BUTTON_RIGHT);
  Mouse(false, {640, 360}, 0, SDL_BUTTON_RIGHT);
  Watch(0.4f, [&] { return wi->blocksPlaced; }, [] { return std::string("Place"); });

  // Hurt, then hurt below 30 %: the heartbeat starts with the second hurt.
  h->TakeDamage(10.f);
  Note("Hurt");
  Ticks(0.5f);
  h->TakeDamage(h->currentHealth - 0.25f * h->maxHealth);
  Note("LowHealth");
  Note("Hurt");
  Ticks(1.5f);
  h->TakeDamage(-h->maxHealth);  // healed whole: the heartbeat stops
  Ticks(0.3f);

  ASSERT_GE(walkTo - walkFrom, 2u) << "walking sounded too few steps";
  ASSERT_GE(runTo - walkTo, 2u) << "running sounded too few steps";
  std::vector<float> x = Channel(file, channels, 0);
  ASSERT_GT(x.size(), size_t(rate)) << "the disk driver wrote almost nothing";

  std::vector<std::pair<std::string, std::vector<float>>> clips;
  for (const std::string& name : audible) clips.emplace_back(name, Rendered(name));
  auto clipOf = [&](const std::string& name) -> const std::vector<float>& {
    for (const auto& c : clips)
      if (c.first == name) return c.second;
    static const std::vector<float> none;
    return none;
  };

  // Each moment in turn: its sound must start within 50 ms before (the file lags the mix by a
  // write buffer) to 300 ms after (a first play makes its clip on a worker) the moment, and
  // before the next moment's sound can; it is then taken out of the file. The heartbeat starts
  // under the hurt that brought it, so it is looked for in its second round, alone, and taken
  // out of both rounds before the hurt is looked for.
  const std::vector<float> heard = x;
  std::vector<std::pair<int64_t, int64_t>> spans;  // what each sound covers: first frame, count
  for (size_t i = 0; i < moments.size(); ++i) {
    const Moment& m = moments[i];
    SCOPED_TRACE(m.sound + " #" + std::to_string(i) + " at " + std::to_string(double(m.frame) / rate) + " s");
    const std::vector<float>& clip = clipOf(m.sound);
    ASSERT_FALSE(clip.empty()) << "no such sound";
    const int64_t round = m.sound == "LowHealth" ? int64_t(clip.size()) : 0;
    int64_t to = m.frame + rate * 3 / 10;
    for (size_t j = i + 1; j < moments.size(); ++j)
      if (moments[j].sound == m.sound) to = std::min(to, moments[j].frame);
    Found f = Locate(x, clip, m.frame + round - rate / 20, to + round);
    EXPECT_GT(f.match, 0.97) << "its sound is not there";
    EXPECT_GT(f.gain, 0.05) << "it plays almost silently";
    if (f.frame < 0 || f.match < 0.97) continue;
    // No other sound fits that place nearly as well: the output alone tells them apart.
    const size_t head = std::min<size_t>(clip.size(), 9600);
    const double own = Match(x, clip, f.frame, head);
    for (const auto& [name, other] : clips) {
      if (name == m.sound) continue;
      double best = 0;
      for (int64_t at = f.frame - 48; at <= f.frame + 48; ++at) best = std::max(best, Match(x, other, at, head));
      EXPECT_LT(best, std::min(0.9, own - 0.05)) << name << " fits as well";
    }
    f.frame -= round;
    const int64_t rounds = round ? 2 : 1;
    const int64_t n = std::min<int64_t>(int64_t(clip.size()) * rounds, int64_t(x.size()) - f.frame);
    for (int64_t k = 0; k < n; ++k) x[size_t(f.frame + k)] -= float(f.gain * clip[size_t(k) % clip.size()]);
    spans.emplace_back(f.frame, n);
  }
  // With every sound taken out, nothing is left where they played: no other sound, no double.
  for (const auto& [from, n] : spans)
    EXPECT_LT(Energy(x, from, n), 1e-3 * Energy(heard, from, n)) << "at " << double(from) / rate << " s";

  // The pace of the steps, in game time (each was heard at its moment above; a loaded machine
  // stretches game time against the file's real time).
  auto meanGap = [&](size_t from, size_t to) { return (moments[to - 1].at - moments[from].at) / float(to - 1 - from); };
  EXPECT_NEAR(meanGap(walkFrom, walkTo), sounds->walkStepSeconds, 0.02);
  EXPECT_NEAR(meanGap(walkTo, runTo), sounds->runStepSeconds, 0.02);
}

}  // namespace
