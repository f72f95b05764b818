// AudioSystem: device pumping and per-frame player sync.
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/time.h"

namespace eng {

AudioSystem::AudioSystem(AudioDeviceRequest request) : device_(AudioDevice::Open(mixer_, request)) {}

AudioSystem::~AudioSystem() {
  // Players that outlive us must not call back into a dead system.
  for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->Detach();
  device_.reset();  // closes SDL's thread before the mixer goes
}

AudioSystem* AudioSystem::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::PreUpdate() {
  Engine* e = Engine::Current();
  device_->SetPaused(e && e->applicationPaused());
  device_->Pump(Time::unscaledDeltaTime());
}

void AudioSystem::PostUpdate() {
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Sync();
  mixer_.RemoveUnusedVoices();
}

void AudioSystem::OnShutdown() {
  for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->Detach();
  sources_.clear();
}

void AudioSystem::Register(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) { std::erase(sources_, s); }

}  // namespace eng
