// Mixer: voices resampled by linear interpolation, group and master gains, a short gain ramp per
// block so volume changes never click.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace eng {

namespace {
// Turns the playing voices into one block of interleaved output. The main thread changes voices
// and gains through setters, while Render, on whichever thread calls it, clears the buffer, works
// out the bus gains, lets each voice add itself through MixLocked and rounds off the sum. Two
// kinds of lock guard this: the mixer's for groups, master volume and the voice list, and one per
// voice for its settings and position. Render takes the mixer's lock first and then a voice's, so
// code holding a voice's lock must not call into the mixer.
constexpr float kMaxPitch = 3.f;

// Identity up to 0.8, then a tanh shoulder that approaches (never reaches) 1.
float SoftKnee(float x) {
  constexpr float kKnee = 0.8f, kRoom = 1.f - kKnee;
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  if (std::isnan(x)) return 0.f;
  // The curve leaves the knee with slope 1, so there is no audible corner. An input of 1.0 gives
  // 0.8 + 0.2 * tanh(1), about 0.952, and copysign restores the sign.
  return std::copysign(kKnee + kRoom * std::tanh((a - kKnee) / kRoom), x);
}

float CleanDecibels(float db) {
  // Tested first because std::clamp would return NaN unchanged.
  if (std::isnan(db)) return AudioMixer::kMinDecibel;
  return std::clamp(db, AudioMixer::kMinDecibel, AudioMixer::kMaxDecibel);
}
}  // namespace

// ---- Voice ---------------------------------------------------------------------------------

void Voice::Apply(const Settings& s) {
  std::lock_guard lock(mutex_);
  // Clips are compared by pointer. The old position could lie beyond the end of the new clip, so
  // it is dropped along with the playing state.
  if (s.clip != s_.clip) {
    playing_ = false;
    position_ = 0;
  }
  s_ = s;
  s_.volume = std::isnan(s.volume) ? 0.f : std::clamp(s.volume, 0.f, 1.f);
  s_.pitch = std::isnan(s.pitch) ? 1.f : std::clamp(s.pitch, 0.f, kMaxPitch);
}

Voice::Settings Voice::settings() const {
  std::lock_guard lock(mutex_);
  return s_;
}

void Voice::Play() {
  std::lock_guard lock(mutex_);
  position_ = 0;
  lastGain_ = -1.f;
  // A deferred clip knows its length before its samples exist, so it counts as playing here and
  // MixLocked holds it at frame 0 until they arrive.
  playing_ = s_.clip && s_.clip->frames() > 0;
}

void Voice::Stop() {
  std::lock_guard lock(mutex_);
  playing_ = false;
  position_ = 0;
}

bool Voice::isPlaying() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

float Voice::time() const {
  std::lock_guard lock(mutex_);
  return s_.clip ? static_cast<float>(position_ / s_.clip->frequency()) : 0.f;
}

void Voice::SetTime(float seconds) {
  std::lock_guard lock(mutex_);
  if (!s_.clip || std::isnan(seconds)) return;
  // Stops at the last frame rather than at the end, so position_ remains a valid index; negative
  // times go to 0.
  position_ = std::clamp(static_cast<double>(seconds) * s_.clip->frequency(), 0.0,
                         static_cast<double>(std::max<int64_t>(s_.clip->frames() - 1, 0)));
}

void Voice::MixLocked(float* out, int frames, int outChannels, int outRate, float groupGain) {
  // A deferred clip not made yet holds the voice at its start.
  if (!playing_ || !s_.clip || s_.clip->frames() == 0 || !s_.clip->loaded()) {
    lastGain_ = -1.f;
    return;
  }
  const AudioClip& clip = *s_.clip;
  const int64_t n = clip.frames();
  const int ch = clip.channels();
  const float* d = clip.samples().data();
  // Clip frames per output frame: a 24000 Hz clip at pitch 1.5 on a 48000 Hz output moves 0.75
  // frames each time. A pitch of 0 holds the position.
  const double step = static_cast<double>(s_.pitch) * clip.frequency() / outRate;
  const float target = s_.mute ? 0.f : s_.volume * groupGain;
  // Gains are not negative, so a value below 0 can mark a voice with no previous block, which then
  // begins without a ramp.
  const float start = lastGain_ < 0.f ? target : lastGain_;
  lastGain_ = target;

  auto advance = [&](double by) {
    position_ += by;
    if (position_ >= static_cast<double>(n)) {
      if (s_.loop) {
        // One advance may cover several loops, so a single subtraction would not do: with 100
        // frames, position 90 plus 250 gives 340, which wraps to 40.
        position_ = std::fmod(position_, static_cast<double>(n));
      } else {
        playing_ = false;
        position_ = 0;
      }
    }
  };

  // Both ends must be 0. A voice that was just muted still has a nonzero start, so it goes through
  // the mixing loop for one block to fade out.
  if (start == 0.f && target == 0.f) {
    // Silent (muted or turned down): only the position moves.
    if (s_.loop || position_ + step * frames < static_cast<double>(n)) advance(step * frames);
    else advance(static_cast<double>(n));
    return;
  }

  for (int i = 0; i < frames && playing_; ++i) {
    // Using i + 1 makes the last frame land on the target, where the next block starts. From 0 to
    // 1 over 4 frames the gains are 0.25, 0.5, 0.75 and 1.
    const float g = start + (target - start) * static_cast<float>(i + 1) / frames;
    const int64_t f0 = static_cast<int64_t>(position_);
    const float frac = static_cast<float>(position_ - static_cast<double>(f0));
    int64_t f1 = f0 + 1;
    // The neighbour of the last frame is frame 0 in a loop, which joins the ends smoothly;
    // otherwise -1 makes at() return 0 and the clip fades into silence.
    if (f1 >= n) f1 = s_.loop ? 0 : -1;
    auto at = [&](int64_t f, int c) { return f < 0 ? 0.f : d[f * ch + c]; };
    float* o = out + static_cast<size_t>(i) * outChannels;
    if (ch == 1) {
      const float a = at(f0, 0), b = at(f1, 0);
      const float v = g * (a + (b - a) * frac);
      for (int c = 0; c < outChannels; ++c) o[c] += v;
    } else if (outChannels == 1) {
      float a = 0, b = 0;
      for (int c = 0; c < ch; ++c) {
        a += at(f0, c);
        b += at(f1, c);
      }
      // Averages the channels rather than adding them, so a stereo clip with equal sides keeps its
      // level on a mono output.
      o[0] += g * (a + (b - a) * frac) / ch;
    } else {
      for (int c = 0; c < outChannels; ++c) {
        // Outputs beyond the clip's channels repeat its last one: stereo on four outputs uses 0,
        // 1, 1, 1. Clip channels beyond the outputs are not heard.
        const int cc = std::min(c, ch - 1);
        const float a = at(f0, cc), b = at(f1, cc);
        o[c] += g * (a + (b - a) * frac);
      }
    }
    advance(step);
  }
}

// ---- AudioMixer ----------------------------------------------------------------------------

AudioMixer::AudioMixer() {
  // The position in groups_ is the group id, so this order must match musicGroup(), sfxGroup() and
  // the gain table in Render.
  groups_.push_back({"Music", "MusicVolume", 0.f});
  groups_.push_back({"SFX", "SFXVolume", 0.f});
}

std::string AudioMixer::GroupName(AudioMixerGroup g) const {
  std::lock_guard lock(mutex_);
  if (g.id < 0 || g.id >= static_cast<int>(groups_.size())) return "Master";
  return groups_[g.id].name;
}

float AudioMixer::DecibelToGain(float decibels) {
  const float db = CleanDecibels(decibels);
  // The formula would give 0.0001 at -80 dB. Returning exactly 0 lets MixLocked take its silent
  // path. For comparison, -20 dB gives 0.1.
  if (db <= kMinDecibel) return 0.f;
  return std::pow(10.f, db / 20.f);
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  std::lock_guard lock(mutex_);
  for (Group& g : groups_) {
    if (g.parameter == name) {
      g.decibels = CleanDecibels(decibels);
      return true;
    }
  }
  Log::Warning("AudioMixer: no exposed parameter named \"" + std::string(name) + "\"");
  return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  std::lock_guard lock(mutex_);
  for (const Group& g : groups_) {
    if (g.parameter == name) {
      decibels = g.decibels;
      return true;
    }
  }
  return false;
}

float AudioMixer::GroupGain(AudioMixerGroup g) const {
  std::lock_guard lock(mutex_);
  if (g.id < 0 || g.id >= static_cast<int>(groups_.size())) return 1.f;
  return DecibelToGain(groups_[g.id].decibels);
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

std::shared_ptr<Voice> AudioMixer::CreateVoice() {
  auto v = std::make_shared<Voice>();
  std::lock_guard lock(mutex_);
  voices_.push_back(v);
  return v;
}

void AudioMixer::RemoveUnusedVoices() {
  std::lock_guard lock(mutex_);
  // A count of 1 means only this list holds the voice. It is dropped even if it is still playing.
  std::erase_if(voices_, [](const std::shared_ptr<Voice>& v) { return v.use_count() == 1; });
}

size_t AudioMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void AudioMixer::Render(float* out, int frames, int channels, int frequency) {
  if (frames <= 0 || channels <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * channels, 0.f);
  std::lock_guard lock(mutex_);
  float gains[3];
  gains[0] = master_;
  // Calls DecibelToGain directly because GroupGain would lock mutex_ again, and it is not
  // recursive. With master 0.5 and a group at -20 dB the entry is 0.05; slot 0 is the master
  // alone, for voices without a group.
  for (int g = 0; g < 2; ++g) gains[g + 1] = DecibelToGain(groups_[g].decibels) * master_;
  for (const auto& v : voices_) {
    std::lock_guard vlock(v->mutex_);
    const int id = v->s_.output.id;
    const float gain = (id >= 0 && id < 2) ? gains[id + 1] : gains[0];
    v->MixLocked(out, frames, channels, std::max(frequency, 1), gain);
  }
  // Applied to the finished sum, since voices that are each quiet can still add up past the knee.
  for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i) out[i] = SoftKnee(out[i]);
  framesRendered_ += frames;
}

bool RenderMixToWav(AudioMixer& mixer, const std::string& path, float seconds, int frequency) {
  const int64_t frames = static_cast<int64_t>(std::clamp(seconds, 0.f, 600.f) * std::max(frequency, 1));
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  constexpr int64_t kBlock = 1024;
  // Rendering in blocks keeps gain ramps short; one call for the whole length would stretch a
  // single ramp across the recording.
  for (int64_t f = 0; f < frames; f += kBlock)
    mixer.Render(out.data() + f * 2, static_cast<int>(std::min(kBlock, frames - f)), 2, frequency);
  return WriteWav(path, out.data(), frames, 2, frequency);
}

}  // namespace eng
