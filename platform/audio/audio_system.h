// AudioSystem: the engine system that owns the mixer and the output device. Each frame it
// pumps a device without its own thread by the frame's real time (before the components run,
// so a sound started this frame is heard from the next mix), then pushes every player's fields to
// the mixer after the components have run.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/device.h"
#include "platform/audio/mixer.h"
#include "platform/core/engine.h"

namespace eng {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(AudioDeviceRequest request = AudioDeviceRequest::Auto);
  ~AudioSystem() override;

  // The running engine's audio system, or null.
  static AudioSystem* Current();

  AudioMixer& mixer() { return mixer_; }
  AudioDevice& device() { return *device_; }

  void PreUpdate() override;
  void PostUpdate() override;
  void OnShutdown() override;

  // Players register when they first need a voice and leave when destroyed.
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  size_t sourceCount() const { return sources_.size(); }

 private:
  AudioMixer mixer_;  // declared before the device: the device's thread mixes it until closed
  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioSource*> sources_;
};

}  // namespace eng
