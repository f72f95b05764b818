// Small synthesis toolkit for the game's procedural sounds: buffers, oscillators, envelopes,
// filters, echoes and loop seams. Everything is deterministic (own seeded generator), so a sound
// is the same on every run and every device.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/clip.h"

namespace sounds {

inline constexpr int kRate = 48000;  // the device's rate, so effects play without resampling
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 6.28318530717959f;

// Interleaved float samples at kRate.
struct Buffer {
  int channels = 1;
  std::vector<float> s;

  Buffer(int ch, double seconds);
  int64_t frames() const { return static_cast<int64_t>(s.size()) / channels; }
  float& at(int64_t frame, int ch) { return s[static_cast<size_t>(frame * channels + ch)]; }
  // Adds to every channel with a constant-power pan in [-1 (left), 1 (right)] (mono ignores it).
  void Add(int64_t frame, float v, float pan = 0.f);
  // Same, but frames past either end wrap round: used for seamless loops.
  void AddWrapped(int64_t frame, float v, float pan = 0.f);
  // Adds a whole mono run starting at `start` (wrapping round the ends when `wrap`).
  void AddRun(int64_t start, const std::vector<float>& v, float gain, float pan, bool wrap);

 private:
  // Pan gains of the last pan seen: callers add runs of samples at one pan.
  float lastPan_ = 0.f, gl_ = 1.f, gr_ = 1.f;
};

// xorshift64*: our own small generator; sounds never touch the game's random stream.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next();
  float Uniform();                 // [0, 1)
  float Range(float a, float b);   // [a, b)
  int Int(int a, int b);           // [a, b)
  float Bipolar() { return Range(-1.f, 1.f); }

 private:
  uint64_t state_;
};

inline float NoteHz(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }

// Attack-then-exponential-decay envelope; t in seconds, decay is the time constant.
inline float Perc(float t, float attack, float decay) {
  if (t < 0.f) return 0.f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Soft triangle-ish tone: a sine with a little of its third and fifth harmonics.
inline float Mellow(float phase) {
  return std::sin(phase) + 0.18f * std::sin(3.f * phase) + 0.05f * std::sin(5.f * phase);
}
// The same tone from s = sin(phase) alone (sin 3x and sin 5x as polynomials in sin x).
inline float MellowFromSin(float s) {
  const float s2 = s * s;
  const float s3 = 3.f * s - 4.f * s * s2;
  const float s5 = s * (5.f - 20.f * s2 + 16.f * s2 * s2);
  return s + 0.18f * s3 + 0.05f * s5;
}

// A sine oscillator by rotation: one complex multiply per sample instead of a sin() call, in
// double precision and renormalised now and then so long notes neither drift nor grow.
class Phasor {
 public:
  explicit Phasor(double hz, double phase = 0.0)
      : c_(std::cos(phase)), s_(std::sin(phase)), wc_(std::cos(2.0 * 3.14159265358979 * hz / kRate)),
        ws_(std::sin(2.0 * 3.14159265358979 * hz / kRate)) {}
  float Next() {
    const float out = static_cast<float>(s_);
    const double c = c_ * wc_ - s_ * ws_;
    s_ = s_ * wc_ + c_ * ws_;
    c_ = c;
    if ((++n_ & 1023) == 0) {
      const double r = 1.0 / std::sqrt(c_ * c_ + s_ * s_);
      c_ *= r;
      s_ *= r;
    }
    return out;
  }

 private:
  double c_, s_, wc_, ws_;
  uint32_t n_ = 0;
};

struct OnePole {
  float a = 0.f, z = 0.f;
  void SetCutoff(float hz) { a = 1.f - std::exp(-kTwoPi * hz / kRate); }
  float Low(float x) { return z += a * (x - z); }
  float High(float x) { return x - Low(x); }
};

// Resonant state-variable filter (band-pass and low-pass outputs).
struct Svf {
  float low = 0, band = 0, f = 0.1f, q = 0.5f;
  void Set(float hz, float damping) {
    f = 2.f * std::sin(kPi * std::fmin(hz, kRate / 6.f) / kRate);
    q = damping;
  }
  float Band(float x) {
    low += f * band;
    const float high = x - low - q * band;
    band += f * high;
    return band;
  }
};

// A bell-like tone with slightly inharmonic partials, `seconds` long, written at `start`.
void AddBell(Buffer& b, double start, float hz, float amp, float decay, float pan = 0.f,
             bool wrap = false);

// A falling low tone over a burst of low-passed noise, added over the whole buffer: something
// heavy meeting the ground. The tone glides from baseHz + sweepHz down to baseHz; times in seconds.
struct Thump {
  float baseHz, sweepHz, sweepTau;
  float attack, decay;  // the tone's envelope
  float noiseCutoff;    // Hz
  float noiseAttack, noiseDecay, noiseGain;
  float panSpread = 0.f;  // each frame's pan drawn from [-spread, spread] after its noise (stereo)
};
void AddThump(Buffer& b, const Thump& t, Rng& rng);

// Echo taps: each copy `delay` seconds later and `feedback` times quieter, with a gentle
// low-pass per tap. `wrap` folds taps past the end back to the start (loops).
void AddEcho(Buffer& b, float delay, float feedback, int taps, bool wrap, float pingPong = 0.6f);

// Linear fades at the ends, in seconds.
void Fade(Buffer& b, float in, float out);
// Makes the buffer loop seamlessly: its last `seconds` are cross-faded into its head and cut off.
void CloseLoop(Buffer& b, float seconds);
// Scales so the largest sample is `peak` (< 1 keeps headroom for the mix).
void Normalize(Buffer& b, float peak);

eng::AudioClipPtr ToClip(const std::string& name, const Buffer& b);

}  // namespace sounds
