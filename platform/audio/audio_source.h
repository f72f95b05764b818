// AudioSource: the audio player component. Scenes set its public fields; changes are heard from
// the end of the frame (the audio system pushes them to the mixer), and Play() applies them at
// once. Without an audio system it still answers every query, it just never advances.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/core/component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1.f;  // 0..1
  bool mute = false;
  float pitch = 1.f;   // 0..3, resampled
  bool playOnAwake = true;
  AudioMixerGroup outputAudioMixerGroup;  // none: straight to the master bus

  ~AudioSource() override;

  // Starts `clip` from the beginning (restarts it when already playing). A deferred clip is made
  // first, the player waiting at its start meanwhile (isPlaying() is true); a null device never
  // makes it, so the player waits there for good, silent as that device is.
  void Play();
  // Starts making a deferred clip ahead of its Play (the next track of a playlist), so it can
  // start without a gap; nothing on a null device or for a made clip.
  void PrepareClip(const AudioClipPtr& next);
  // Plays `oneShot` once over whatever is playing, at volume × volumeScale; Stop() ends it too.
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.f);
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;
  void SetTime(float seconds);

  // Pushes the public fields to the mixer and drops finished one-shots (the audio system calls
  // this every frame).
  void Sync();

  void OnEnable() override;   // plays when playOnAwake and a clip is set
  void OnDisable() override;  // stops
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  Voice& voice() const;  // created on first use, in the running engine's mixer when there is one
  void Detach();

  mutable std::shared_ptr<Voice> voice_;
  mutable AudioSystem* system_ = nullptr;
  std::vector<std::shared_ptr<Voice>> oneShots_;
};

// The listener: the master volume for everything heard (0..1), on the running engine's mixer.
// Without an audio system the volume reads 1 and setting it does nothing.
class AudioListener : public Component {
 public:
  static float volume();
  static void SetVolume(float v);
};

}  // namespace eng
