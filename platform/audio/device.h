// The output device behind the mixer: SDL's audio device when there is one, else SDL's dummy
// driver, else a null device with no thread. Without a real device the mixer is pumped by the
// game's frames, so headless runs advance clip positions deterministically.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace eng {

enum class AudioBackend {
  Sdl,       // a real device; SDL's thread pulls the mix in real time
  SdlDummy,  // SDL's dummy driver opened (proves the SDL path) but kept paused; pumped by frames
  Null,      // no SDL at all; pumped by frames
};

enum class AudioDeviceRequest {
  Auto,  // real device, then dummy, then null; the environment's BRIKORA_AUDIO=null forces null
  Null,  // tests and --no-audio
};

class AudioDevice {
 public:
  static constexpr int kFrequency = 48000;
  static constexpr int kChannels = 2;

  // Never fails: the worst case is the null device (with a log line saying why).
  static std::unique_ptr<AudioDevice> Open(AudioMixer& mixer,
                                           AudioDeviceRequest request = AudioDeviceRequest::Auto);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  AudioBackend backend() const { return backend_; }
  const std::string& driverName() const { return driver_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // The sample format the device was opened with (what a recording driver such as SDL's disk
  // driver writes, interleaved, native byte order).
  int sampleBits() const { return sampleBits_; }
  bool floatSamples() const { return floatSamples_; }
  // True when clip positions move only through Pump (no real device).
  bool pumped() const { return backend_ != AudioBackend::Sdl; }

  // Renders `seconds` of output on the calling thread (main thread, real time per frame; at most
  // 60 s per call). Does nothing on a real device, whose own thread keeps time.
  void Pump(double seconds);
  // Holds a real device's output (silence, positions kept) while the application is paused.
  // Pumped devices need nothing: a paused application pumps no time.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // Pumped output is appended here while set (tests, recordings); null stops capturing.
  void SetCapture(std::vector<float>* sink) { capture_ = sink; }
  // Seconds of output mixed so far, on whichever thread mixes.
  double dspTime() const;

 private:
  explicit AudioDevice(AudioMixer& mixer) : mixer_(mixer) {}
  static void Callback(void* self, unsigned char* stream, int len);

  AudioMixer& mixer_;
  AudioBackend backend_ = AudioBackend::Null;
  std::string driver_ = "null";
  int frequency_ = kFrequency;
  int channels_ = kChannels;
  int sampleBits_ = 32;
  bool floatSamples_ = true;
  unsigned sdlDevice_ = 0;
  bool sdlSubsystem_ = false;  // SDL_InitSubSystem succeeded (else SDL_AudioInit was used directly)
  bool sdlAudioInit_ = false;
  bool paused_ = false;
  double pending_ = 0;  // fractional frames carried between pumps
  std::vector<float> scratch_;
  std::vector<float>* capture_ = nullptr;
};

}  // namespace eng
