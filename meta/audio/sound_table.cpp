// Standard sound table: which synthesised effect sits under which name, at which volume.
#include "meta/audio/sound_table.h"

#include "assets/audio/game_sounds.h"
#include "assets/audio/music.h"

std::vector<AudioManagerNew::Sound> GameSoundTable() {
  using T = AudioManagerNew::SoundType;
  // name, clip, loop, volume, type
  return {
      {"Button", sounds::Button(), false, 0.8f, T::SFX},
      {"Dig", sounds::Dig(), false, 0.9f, T::SFX},
      {"Notification", sounds::Notification(), false, 0.8f, T::SFX},
      {"Task", sounds::Task(), false, 0.8f, T::SFX},
      {"WarningLoop", sounds::WarningLoop(), true, 0.6f, T::SFX},
  };
}

std::vector<eng::AudioClipPtr> GameMusicTracks() { return sounds::MusicTracks(); }
