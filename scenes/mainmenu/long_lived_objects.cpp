// Creation of the long-lived objects when no earlier scene has made them.
#include "scenes/mainmenu/long_lived_objects.h"

#include "ads/controller/ads_manager_brikora.h"
#include "meta/audio/audio_manager_new.h"
#include "meta/audio/background_sound_maniger.h"
#include "meta/audio/sound_table.h"
#include "meta/save/gdata.h"
#include "meta/settings/player_settings.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/object.h"
#include "platform/core/report.h"
#include "scenes/services/ad_surface_objects.h"
#include "scenes/services/telemetry_objects.h"

namespace scenes {

void EnsureLongLivedObjects() {
  if (!GData::Instance) {
    eng::CreateGameObject("GameData")->AddComponent<GData>();
    // The balance for the run report, whichever scene the run ends in.
    eng::Report::AddSection("coins", []() -> eng::Json {
      if (!GData::Instance) return nullptr;
      return GData::Instance->Coins.Value();
    });
  }
  if (!AudioManagerNew::Instance) {
    auto* audio = eng::CreateGameObject("AudioManager")->AddComponent<AudioManagerNew>();
    audio->mixerMode = AudioManagerNew::MixerMode::DoubleSound;
    audio->sounds = GameSoundTable();
    // Once per run, like the manager: the player's settings as they stand at the end.
    eng::Report::AddSection("settings", []() -> eng::Json { return PlayerSettings::Load().ToJson(); });
  }
  if (!BackGroundSoundManiger::instance) {
    eng::GameObject* music = eng::CreateGameObject("BackgroundMusic");
    auto* player = music->AddComponent<eng::AudioSource>();
    player->playOnAwake = false;
    player->volume = kMusicPlayerVolume;
    if (eng::AudioSystem* sys = eng::AudioSystem::Current()) player->outputAudioMixerGroup = sys->mixer().musicGroup();
    music->AddComponent<BackGroundSoundManiger>()->musicTracks = GameMusicTracks();
  }
  // The stored look, touch and effects settings, from the first scene on.
  PlayerSettings::Load().ApplyToEngine();
  if (!AdsManager_Brikora::instance) eng::CreateGameObject("AdsManager")->AddComponent<AdsManager_Brikora>();
  EnsureTelemetryObjects();
  EnsureAdSurfaceObjects();
}

}  // namespace scenes
