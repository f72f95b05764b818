// Audio clips: immutable PCM float samples with a channel count and sample rate, and WAV files.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

// Samples are interleaved floats in [-1, 1]: frame f, channel c is samples[f * channels + c].
// Clips are shared read-only between players and the mixing thread once built.
//
// A deferred clip (long generated music) knows its name, format and length up front and makes
// its samples only when first needed: LoadAudioData() starts the maker on a worker thread, and
// the main thread takes the finished samples in PollLoad() (the audio system polls every frame
// for the clips its players hold). Until then the clip reads as silence, and a player that is
// asked to play it waits at its start.
class AudioClip {
 public:
  using Maker = std::function<std::vector<float>()>;

  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
  // Deferred: `make` must return frames × channels samples; it runs on a worker thread, so it
  // may touch nothing but its own captures.
  AudioClip(std::string name, int channels, int frequency, int64_t frames, Maker make);
  ~AudioClip();
  AudioClip(AudioClip&& other) noexcept;  // for readers returning a clip; not while it is shared
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // frames per second
  int64_t frames() const { return frames_; }
  float length() const;  // seconds
  const std::vector<float>& samples() const { return samples_; }
  // One channel of one frame; frame outside the clip reads 0.
  float Sample(int64_t frame, int channel) const;

  // Largest absolute sample and root mean square over all samples (0 for an empty clip).
  float Peak() const;
  float Rms() const;

  // Any thread: whether the samples can be read (always for a clip built from samples).
  bool loaded() const { return loaded_.load(std::memory_order_acquire); }
  // Main thread. A made clip does not change, so these are const like the rest.
  AudioDataLoadState loadState() const;
  // Starts making the samples of a deferred clip that is not yet made or being made.
  void LoadAudioData() const;
  // Takes finished samples from the worker; true once loaded. A maker that threw or returned
  // the wrong number of samples leaves the clip silent for its length (Failed, an error line).
  bool PollLoad() const;

 private:
  std::string name_;
  int channels_;
  int frequency_;
  int64_t frames_;
  mutable std::vector<float> samples_;  // written once, before loaded_ is set, then read-only
  mutable std::atomic<bool> loaded_{true};
  mutable AudioDataLoadState state_ = AudioDataLoadState::Loaded;
  mutable Maker make_;
  mutable std::future<std::vector<float>> pending_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// 16-bit PCM WAV, clamped to [-1, 1]. Returns false (and logs) if the file cannot be written.
bool WriteWav(const std::string& path, const float* samples, int64_t frames, int channels,
              int frequency);
bool WriteWav(const std::string& path, const AudioClip& clip);

// Reads a PCM 16-bit or 32-bit float WAV. The file is untrusted: any malformed or truncated chunk
// gives nullopt and a log line.
std::optional<AudioClip> ReadWav(const std::string& path);

}  // namespace eng
