// AudioManagerNew: sound table, routing by mixer mode, decibel conversion.
#include "meta/audio/audio_manager_new.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/object.h"


// Gives each row of the sound table its own player on this object and lets callers drive those
// players by name. Awake has to run first: it claims the instance, picks the mixer groups, creates
// the players and fills the name index that Find reads. Volumes for whole groups bypass the
// players and go to the mixer as decibels.
void AudioManagerNew::Awake() {
  if (Instance && Instance != this) {
    eng::Destroy(gameObject());
    return;
  }
  instanceSlot_.Claim();
  eng::DontDestroyOnLoad(gameObject());

  if (!audioMixer)
    if (eng::AudioSystem* sys = eng::AudioSystem::Current()) audioMixer = &sys->mixer();
  if (audioMixer) {
    if (!musicMixerGroup.valid()) musicMixerGroup = audioMixer->musicGroup();
    if (!sfxMixerGroup.valid()) sfxMixerGroup = audioMixer->sfxGroup();
  }

  for (size_t i = 0; i < sounds.size(); ++i) {
    Sound& s = sounds[i];
    eng::AudioSource* src = gameObject()->AddComponent<eng::AudioSource>();
    src->playOnAwake = false;  // the table's players sound only when asked by name
    src->clip = s.clip;
    src->loop = s.loop;
    src->volume = s.volume;
    // In single mode effects also go to the music group, so the effects volume then has no player
    // from this table to act on.
    src->outputAudioMixerGroup =
        (mixerMode == MixerMode::DoubleSound && s.type == SoundType::SFX) ? sfxMixerGroup : musicMixerGroup;
    s.source = src;
    // Stores an index, not a pointer, so growth of the vector cannot leave it dangling.
    soundDict[s.name] = i;
  }
}

void AudioManagerNew::OnDestroy() {
  instanceSlot_.Release();
}

AudioManagerNew::Sound* AudioManagerNew::Find(const std::string& name) {
  auto it = soundDict.find(name);
  if (it == soundDict.end() || it->second >= sounds.size()) return nullptr;
  return &sounds[it->second];
}

void AudioManagerNew::Play(const std::string& name) {
  if (Sound* s = Find(name); s && s->source) s->source->Play();
}

void AudioManagerNew::Stop(const std::string& name) {
  if (Sound* s = Find(name); s && s->source) s->source->Stop();
}

void AudioManagerNew::Mute(const std::string& name, bool state) {
  if (Sound* s = Find(name); s && s->source) s->source->mute = state;
}

void AudioManagerNew::SetVolume(const std::string& name, float volume) {
  // NaN is tested first because clamp would pass it through.
  if (Sound* s = Find(name); s && s->source) s->source->volume = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
}

// The floor meets the curve: 0.0001 gives -80, 0.5 about -6 and 1 gives 0.
float AudioManagerNew::VolumeToDecibel(float volume) {
  if (std::isnan(volume) || volume <= 0.0001f) return -80.f;
  return 20.f * std::log10(volume);
}

void AudioManagerNew::SetParameter(const char* name, float decibels) {
  if (audioMixer) audioMixer->SetFloat(name, decibels);
}

void AudioManagerNew::SetMusicVolume(float volume) { SetParameter("MusicVolume", VolumeToDecibel(volume)); }
void AudioManagerNew::SetSFXVolume(float volume) { SetParameter("SFXVolume", VolumeToDecibel(volume)); }
// Shares its parameter with SetMusicVolume, so the later call wins; unmuting sets 0 dB, the level
// of volume 1.
void AudioManagerNew::MuteMusic(bool mute) { SetParameter("MusicVolume", mute ? -80.f : 0.f); }
void AudioManagerNew::MuteSFX(bool mute) { SetParameter("SFXVolume", mute ? -80.f : 0.f); }
