// AudioSource and AudioListener.
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"

namespace eng {

// Plays a component's clip on one main voice, and overlapping one-shots on voices of their own.
// The main voice is made on first use, joining the current audio system if there is one; Sync then
// copies the public fields to the voices. Detach stops everything and leaves the system, and it
// can run more than once, from the system's shutdown, OnDestroy and here.
AudioSource::~AudioSource() { Detach(); }

Voice& AudioSource::voice() const {
  // The system is looked up only while there is no voice, so a source first used without one stays
  // apart from it until Detach.
  if (!voice_) {
    system_ = AudioSystem::Current();
    if (system_) {
      voice_ = system_->mixer().CreateVoice();
      system_->Register(const_cast<AudioSource*>(this));
    } else {
      voice_ = std::make_shared<Voice>();  // heard nowhere, but keeps its state
    }
  }
  return *voice_;
}

void AudioSource::Detach() {
  if (system_) system_->Unregister(this);
  system_ = nullptr;
  if (voice_) voice_->Stop();
  for (auto& v : oneShots_) v->Stop();
  oneShots_.clear();
  voice_.reset();
}

void AudioSource::Sync() {
  if (clip && !clip->loaded()) clip->PollLoad();
  Voice::Settings s;
  s.clip = clip;
  s.loop = loop;
  s.volume = volume;
  s.mute = mute;
  s.pitch = pitch;
  s.output = outputAudioMixerGroup;
  voice().Apply(s);
  std::erase_if(oneShots_, [](const std::shared_ptr<Voice>& v) { return !v->isPlaying(); });
  for (auto& v : oneShots_) {
    // Starts from the voice's own settings, so a one-shot keeps its clip and starting volume while
    // mute, pitch and output follow the component.
    Voice::Settings o = v->settings();
    if (o.clip && !o.clip->loaded()) o.clip->PollLoad();
    o.mute = mute;
    o.pitch = pitch;
    o.output = outputAudioMixerGroup;
    v->Apply(o);
  }
}

void AudioSource::Play() {
  PrepareClip(clip);
  // Pushes the fields now, so the voice starts with the current clip and not last frame's.
  Sync();
  voice().Play();
}

void AudioSource::PrepareClip(const AudioClipPtr& next) {
  voice();  // attaches to the audio system first
  // Silent devices never make a deferred clip: nobody would hear it.
  if (next && !next->loaded() && system_ && system_->device().backend() != AudioBackend::Null) next->LoadAudioData();
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot) return;
  PrepareClip(oneShot);  // attaches to the audio system first
  auto v = system_ ? system_->mixer().CreateVoice() : std::make_shared<Voice>();
  Voice::Settings s;
  s.clip = std::move(oneShot);
  // Both factors are clamped first: volume 0.5 with scale 2 gives 0.5, not 1.
  s.volume = std::clamp(volume, 0.f, 1.f) * std::clamp(volumeScale, 0.f, 1.f);
  s.mute = mute;
  s.pitch = pitch;
  s.output = outputAudioMixerGroup;
  v->Apply(s);
  v->Play();
  oneShots_.push_back(std::move(v));
}

void AudioSource::Stop() {
  voice().Stop();
  for (auto& v : oneShots_) v->Stop();
  oneShots_.clear();
}

// Asks the main voice alone; one-shots do not count.
bool AudioSource::isPlaying() const { return voice().isPlaying(); }
float AudioSource::time() const { return voice().time(); }
void AudioSource::SetTime(float seconds) {
  // A clip assigned this frame must reach the voice before the seek.
  Sync();
  voice().SetTime(seconds);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Detach(); }

float AudioListener::volume() {
  AudioSystem* s = AudioSystem::Current();
  return s ? s->mixer().masterVolume() : 1.f;
}

void AudioListener::SetVolume(float v) {
  if (AudioSystem* s = AudioSystem::Current()) s->mixer().SetMasterVolume(v);
}

}  // namespace eng
