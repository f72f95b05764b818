// SDL audio output with run-time fallback to the dummy driver and to a thread-less null device.
#include "platform/audio/device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/log.h"

namespace eng {

namespace {

// Opens the game's sound output and moves mixed samples into it. Open works down from SDL's
// default driver to the dummy driver to no SDL, and fills in the format fields before anything
// renders. From then on one of two paths calls the mixer's Render: Callback on SDL's thread for a
// real device, or Pump on the caller's thread otherwise. Both pass the same channels_ and
// frequency_. The mixer is held by reference, so it must outlive the device.
bool OpenSdlDevice(SDL_AudioCallback cb, void* self, unsigned& device, SDL_AudioSpec& have) {
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = AudioDevice::kFrequency;
  want.format = AUDIO_F32SYS;
  want.channels = AudioDevice::kChannels;
  want.samples = 1024;  // ~21 ms at 48 kHz: low enough for clicks, safe for phones
  want.callback = cb;
  want.userdata = self;
  // Only the frequency may differ from the request; SDL converts sample format and channel count
  // itself, so Callback can treat its buffer as floats.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  return device != 0;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer& mixer, AudioDeviceRequest request) {
  std::unique_ptr<AudioDevice> d(new AudioDevice(mixer));
  const char* env = std::getenv("BRIKORA_AUDIO");
  if (request == AudioDeviceRequest::Null || (env && std::strcmp(env, "null") == 0)) {
    Log::Info("Audio: null device (silent, pumped by frames)");
    return d;
  }

  SDL_AudioSpec have;
  SDL_zero(have);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    d->sdlSubsystem_ = true;
    if (OpenSdlDevice(&AudioDevice::Callback, d.get(), d->sdlDevice_, have)) {
      const char* drv = SDL_GetCurrentAudioDriver();
      d->driver_ = drv ? drv : "sdl";
      d->backend_ = d->driver_ == "dummy" ? AudioBackend::SdlDummy : AudioBackend::Sdl;
    } else {
      Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "), trying dummy driver");
    }
  } else {
    Log::Warning(std::string("Audio: SDL audio unavailable (") + SDL_GetError() + "), trying dummy driver");
  }

  if (!d->sdlDevice_) {
    // The default driver initialised but had no device, or none initialised: swap to dummy.
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") == 0) {
      // The destructor undoes one kind of initialisation, so just one flag may be set: if the
      // subsystem is already held, releasing it also shuts down the dummy driver.
      d->sdlAudioInit_ = !d->sdlSubsystem_;
      if (OpenSdlDevice(&AudioDevice::Callback, d.get(), d->sdlDevice_, have)) {
        d->driver_ = "dummy";
        d->backend_ = AudioBackend::SdlDummy;
      }
    }
    if (!d->sdlDevice_) {
      Log::Warning(std::string("Audio: dummy driver failed (") + SDL_GetError() + "), using the null device");
      if (d->sdlSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      else if (d->sdlAudioInit_) SDL_AudioQuit();
      d->sdlSubsystem_ = d->sdlAudioInit_ = false;
      d->backend_ = AudioBackend::Null;
      d->driver_ = "null";
      return d;
    }
  }

  d->frequency_ = have.freq > 0 ? have.freq : kFrequency;
  d->channels_ = have.channels > 0 ? have.channels : kChannels;
  if (have.format != 0) {
    d->sampleBits_ = SDL_AUDIO_BITSIZE(have.format);
    d->floatSamples_ = SDL_AUDIO_ISFLOAT(have.format);
  }
  if (d->backend_ == AudioBackend::Sdl) {
    // SDL opens a device paused, so the callback first runs after this line, when frequency_ and
    // channels_ are already set.
    SDL_PauseAudioDevice(d->sdlDevice_, 0);
    Log::Info("Audio: " + d->driver_ + " at " + std::to_string(d->frequency_) + " Hz, " +
              std::to_string(d->channels_) + " channels, " + std::to_string(d->sampleBits_) +
              (d->floatSamples_ ? "-bit float" : "-bit integer") + " samples");
  } else {
    // Nobody listens to the dummy driver; frame pumping keeps headless runs deterministic.
    Log::Info("Audio: dummy driver (silent, pumped by frames)");
  }
  return d;
}

AudioDevice::~AudioDevice() {
  // Closing comes first because it ends the callbacks, which use this object and the mixer.
  if (sdlDevice_) SDL_CloseAudioDevice(sdlDevice_);
  if (sdlSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  else if (sdlAudioInit_) SDL_AudioQuit();
}

void AudioDevice::Callback(void* self, unsigned char* stream, int len) {
  auto* d = static_cast<AudioDevice*>(self);
  // len counts bytes: 8192 bytes of stereo float make 8192 / (4 * 2) = 1024 frames.
  const int frames = len / static_cast<int>(sizeof(float) * d->channels_);
  d->mixer_.Render(reinterpret_cast<float*>(stream), frames, d->channels_, d->frequency_);
}

void AudioDevice::Pump(double seconds) {
  // The negated test turns away NaN as well as zero and negative times.
  if (!pumped() || !(seconds > 0)) return;
  // At 48000 Hz a step of 1/144 s is worth 333.33 frames: 333 are rendered and the 0.33 stays in
  // pending_ for the next call, so the remainders are not lost.
  pending_ += std::min(seconds, 60.0) * frequency_;
  int64_t frames = static_cast<int64_t>(pending_);
  pending_ -= static_cast<double>(frames);
  constexpr int kBlock = 1024;
  scratch_.resize(static_cast<size_t>(kBlock) * channels_);
  while (frames > 0) {
    const int n = static_cast<int>(std::min<int64_t>(frames, kBlock));
    mixer_.Render(scratch_.data(), n, channels_, frequency_);
    if (capture_) capture_->insert(capture_->end(), scratch_.begin(), scratch_.begin() + static_cast<size_t>(n) * channels_);
    frames -= n;
  }
}

void AudioDevice::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (backend_ == AudioBackend::Sdl && sdlDevice_) SDL_PauseAudioDevice(sdlDevice_, paused ? 1 : 0);
}

double AudioDevice::dspTime() const {
  return static_cast<double>(mixer_.framesRendered()) / frequency_;
}

}  // namespace eng
