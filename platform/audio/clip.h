// Audio clips: immutable PCM float samples with a channel count and sample rate, and WAV files.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Samples are interleaved floats in [-1, 1]: frame f, channel c is samples[f * channels + c].
// Clips are shared read-only between players and the mixing thread once built.
class AudioClip {
 public:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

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

 private:
  std::string name_;
  int channels_;
  int frequency_;
  int64_t frames_;
  std::vector<float> samples_;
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
