// Standard sound table: which synthesised effect sits under which name, at which volume.
#include "meta/audio/sound_table.h"

#include "assets/audio/game_sounds.h"
#include "assets/audio/music.h"

std::vector<AudioManagerNew::Sound> GameSoundTable() {
  using T = AudioManagerNew::SoundType;
  struct Row {
    const char* name;
    bool loop;
    float volume;
  };
  // Each clip is made when first played, on a worker thread, and never on a silent device.
  static constexpr Row kRows[] = {
      {"Button", false, 0.8f},      {"Dig", false, 0.9f},        {"Notification", false, 0.8f},
      {"Task", false, 0.8f},        {"WarningLoop", true, 0.6f}, {"Place", false, 0.8f},
      {"BreakStone", false, 0.85f}, {"BreakWood", false, 0.85f}, {"BreakEarth", false, 0.85f},
      {"BreakGlass", false, 0.8f},  {"StepStone", false, 0.45f}, {"StepWood", false, 0.45f},
      {"StepEarth", false, 0.5f},   {"StepGlass", false, 0.4f},  {"Jump", false, 0.6f},
      {"Land", false, 0.7f},        {"Hurt", false, 0.8f},       {"LowHealth", true, 0.7f},
  };
  std::vector<AudioManagerNew::Sound> out;
  for (const Row& r : kRows) out.push_back({r.name, sounds::DeferredEffect(r.name), r.loop, r.volume, T::SFX});
  return out;
}

std::vector<eng::AudioClipPtr> GameMusicTracks() { return sounds::MusicTracks(); }
