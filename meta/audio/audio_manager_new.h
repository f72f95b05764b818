// AudioManagerNew: the game's named sound effects. Every part of the game plays a sound by its
// name through the registered Instance; the menu sets the music volume through it. It routes its
// players into the mixer's groups and turns linear volumes (0..1) into mixer decibels.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/core/component.h"
#include "platform/core/static_instance.h"

class AudioManagerNew : public eng::Component {
 public:
  enum class MixerMode { SingleSound = 0, DoubleSound = 1 };
  enum class SoundType { Music = 0, SFX = 1 };

  // One row of the scene's sound table. `source` is made at creation and is not scene data.
  struct Sound {
    std::string name;
    eng::AudioClipPtr clip;
    bool loop = false;
    float volume = 1.f;
    SoundType type = SoundType::Music;
    eng::AudioSource* source = nullptr;
  };

  // The registered manager or null; code that may run without one tests it and skips the sound.
  static inline eng::RunInstance<AudioManagerNew> Instance;
  eng::StaticInstance<&AudioManagerNew::Instance> instanceSlot_{this};  // claims and clears it

  MixerMode mixerMode = MixerMode::SingleSound;
  // Scene settings. A missing mixer falls back to the running audio system's, and unset groups
  // to that mixer's music and effects groups.
  eng::AudioMixer* audioMixer = nullptr;
  eng::AudioMixerGroup musicMixerGroup;  // music, and every sound in single mode
  eng::AudioMixerGroup sfxMixerGroup;    // effect sounds in double mode
  std::vector<Sound> sounds;
  // Name -> index into `sounds`; a later row with the same name wins. Built at creation.
  std::unordered_map<std::string, size_t> soundDict;

  void Awake() override;
  void OnDestroy() override;

  // Missing names are ignored without a message.
  void Play(const std::string& name);  // from the beginning, also when already playing
  void Stop(const std::string& name);
  void Mute(const std::string& name, bool state);
  void SetVolume(const std::string& name, float volume);  // clamped to 0..1

  void SetMusicVolume(float volume);  // "MusicVolume" := VolumeToDecibel(volume)
  void SetSFXVolume(float volume);    // "SFXVolume" := VolumeToDecibel(volume)
  void MuteMusic(bool mute);          // "MusicVolume" := -80 or 0
  void MuteSFX(bool mute);            // "SFXVolume" := -80 or 0

  // -80 for volume <= 0.0001 or NaN, else 20 log10(volume).
  static float VolumeToDecibel(float volume);

  eng::AudioMixerGroup ReturnSfxMixerGroup() const { return sfxMixerGroup; }
  eng::AudioMixerGroup ReturnMusicMixerGroup() const { return musicMixerGroup; }

  // The row registered under `name`, or null.
  Sound* Find(const std::string& name);

 private:
  void SetParameter(const char* name, float decibels);
};
