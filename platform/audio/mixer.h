// The game's own mixer: voices (one per audio player), two output groups with exposed decibel
// parameters, and the master listener volume. It renders into any float buffer, so the SDL
// callback, the null device's frame pump and offline WAV renders all share one code path.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/clip.h"

namespace eng {

// A handle to one of the mixer's output groups. The default handle (none) plays straight to the
// master bus, untouched by either group parameter.
struct AudioMixerGroup {
  int id = -1;
  bool valid() const { return id >= 0; }
  bool operator==(const AudioMixerGroup&) const = default;
};

// One player's stream. Owned jointly by its player (main thread) and the mixer (mixing thread);
// every access goes through the voice's own lock, held only for a few field copies or one
// block's mix of this voice.
class Voice {
 public:
  struct Settings {
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1.f;  // 0..1
    bool mute = false;   // a muted voice keeps advancing, silently
    float pitch = 1.f;   // playback rate factor, 0..3; resampled, so it also shifts the pitch
    AudioMixerGroup output;
  };

  // New settings take effect from the next mixed block. Changing the clip stops the voice.
  void Apply(const Settings& s);
  Settings settings() const;

  void Play();  // from the beginning; without a clip it stays stopped
  void Stop();  // and rewinds
  bool isPlaying() const;
  float time() const;  // seconds into the clip
  void SetTime(float seconds);

 private:
  friend class AudioMixer;
  // Adds this voice's block into `out`; the caller holds `mutex_`.
  void MixLocked(float* out, int frames, int outChannels, int outRate, float groupGain);

  mutable std::mutex mutex_;
  Settings s_;
  bool playing_ = false;
  double position_ = 0;     // in clip frames
  float lastGain_ = -1.f;   // gain at the end of the previous block; < 0 means start without a ramp
};

class AudioMixer {
 public:
  static constexpr float kMinDecibel = -80.f;  // silent
  static constexpr float kMaxDecibel = 0.f;

  // Two groups: "Music" behind the exposed parameter "MusicVolume", "SFX" behind "SFXVolume",
  // both at 0 dB.
  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  AudioMixerGroup musicGroup() const { return {0}; }
  AudioMixerGroup sfxGroup() const { return {1}; }
  std::string GroupName(AudioMixerGroup g) const;

  // Exposed parameters, in decibels clamped to [-80, 0] (NaN reads as -80). An unknown name
  // changes nothing, logs a warning and returns false.
  bool SetFloat(std::string_view name, float decibels);
  bool GetFloat(std::string_view name, float& decibels) const;
  float GroupGain(AudioMixerGroup g) const;  // 10^(dB/20), exactly 0 at -80 dB; 1 for none
  static float DecibelToGain(float decibels);

  // The listener's master volume, 0..1, applied after the groups.
  void SetMasterVolume(float volume);
  float masterVolume() const;

  std::shared_ptr<Voice> CreateVoice();
  // Drops voices that nobody but the mixer holds any more. Main thread.
  void RemoveUnusedVoices();
  size_t voiceCount() const;

  // Mixes `frames` frames of every playing voice into `out` (overwritten, interleaved) and
  // advances them. Called by the device's thread or by the frame pump. Levels above 0.8 pass
  // through a soft knee that never reaches 1, so piled-up sounds round off instead of clipping.
  void Render(float* out, int frames, int channels, int frequency);
  int64_t framesRendered() const { return framesRendered_.load(); }

 private:
  struct Group {
    std::string name;
    std::string parameter;
    float decibels = 0.f;
  };
  mutable std::mutex mutex_;  // groups, master volume and the voice list
  std::vector<Group> groups_;
  float master_ = 1.f;
  std::vector<std::shared_ptr<Voice>> voices_;
  std::atomic<int64_t> framesRendered_{0};
};

// Renders `seconds` of the mix offline (advancing every voice) into a stereo WAV file, for people
// to listen to and for tests to measure. Returns false if the file cannot be written.
bool RenderMixToWav(AudioMixer& mixer, const std::string& path, float seconds, int frequency = 48000);

}  // namespace eng
