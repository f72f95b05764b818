// Synthesis toolkit implementation.
#include "assets/audio/synth.h"

#include <algorithm>
#include <memory>

namespace sounds {

// Mixes procedural sounds into an interleaved float buffer and hands the result over as an audio
// clip. Bells and thumps add to whatever the buffer already holds, so layers can be stacked. Echo,
// fade, loop closing and normalising then rework the whole content, so their order matters: an
// echo repeats only what was added before it, and a peak set before a fade may no longer hold
// after it. Random draws advance one shared generator state, so adding or reordering draws changes
// every later sample. A negative length gives an empty buffer.
Buffer::Buffer(int ch, double seconds)
    : channels(ch), s(static_cast<size_t>(std::max(0.0, seconds) * kRate) * static_cast<size_t>(ch), 0.f) {}

void Buffer::Add(int64_t frame, float v, float pan) {
  if (frame < 0 || frame >= frames()) return;
  if (channels == 1) {
    at(frame, 0) += v;
    return;
  }
  // The cached gains start at 1 for pan 0, which matches the formula: cos(pi/4) * 1.41421356 = 1.
  // Hard left gives about 1.414 and 0.
  if (pan != lastPan_) {
    // Constant power, normalised so the centre keeps unit gain on each side.
    const float a = (std::clamp(pan, -1.f, 1.f) + 1.f) * kPi / 4.f;
    gl_ = std::cos(a) * 1.41421356f;
    gr_ = std::sin(a) * 1.41421356f;
    lastPan_ = pan;
  }
  at(frame, 0) += v * gl_;
  at(frame, 1) += v * gr_;
}

void Buffer::AddWrapped(int64_t frame, float v, float pan) {
  const int64_t n = frames();
  if (n == 0) return;
  frame %= n;
  // The remainder keeps the sign of the frame, so with n = 100, frame -1 stays -1 and becomes 99
  // here.
  if (frame < 0) frame += n;
  Add(frame, v, pan);
}

void Buffer::AddRun(int64_t start, const std::vector<float>& v, float gain, float pan, bool wrap) {
  const int64_t n = frames();
  if (n == 0) return;
  const float a = (std::clamp(pan, -1.f, 1.f) + 1.f) * kPi / 4.f;
  const float gl = channels == 1 ? gain : gain * std::cos(a) * 1.41421356f;
  const float gr = gain * std::sin(a) * 1.41421356f;
  int64_t j = start;
  if (wrap) {
    j %= n;
    if (j < 0) j += n;
  }
  for (size_t i = 0; i < v.size(); ++i, ++j) {
    // Folding at the end lets a run longer than the buffer lap round and add onto itself. Without
    // wrap, frames before 0 are skipped and the run stops at the end.
    if (wrap && j == n) j = 0;
    if (j < 0) continue;
    if (j >= n) break;
    float* f = &s[static_cast<size_t>(j * channels)];
    f[0] += gl * v[i];
    if (channels == 2) f[1] += gr * v[i];
  }
}

// A zero state would stay zero for ever, which is why the constructor swaps a zero seed for a
// constant.
uint64_t Rng::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
float Rng::Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
float Rng::Range(float a, float b) { return a + (b - a) * Uniform(); }
// An empty range returns a without drawing, leaving the random stream where it was.
int Rng::Int(int a, int b) { return b <= a ? a : a + static_cast<int>(Next() % static_cast<uint64_t>(b - a)); }

void AddBell(Buffer& b, double start, float hz, float amp, float decay, float pan, bool wrap) {
  // Partials of a soft glass bell; higher ones die away faster.
  static constexpr float kRatio[] = {1.f, 2.0f, 3.01f, 4.17f};
  static constexpr float kAmp[] = {1.f, 0.35f, 0.12f, 0.05f};
  static constexpr float kDecay[] = {1.f, 0.6f, 0.35f, 0.2f};
  const int64_t s0 = static_cast<int64_t>(start * kRate);
  // After 5.5 time constants the fundamental is down to about 0.4% of its level, so the cut is
  // hardly heard.
  const int64_t len = static_cast<int64_t>(decay * 5.5f * kRate);
  const int64_t attack = static_cast<int64_t>(0.004f * kRate);
  std::vector<float> v(static_cast<size_t>(len), 0.f);
  for (int p = 0; p < 4; ++p) {
    // Skips partials above 21600 Hz, short of the 24000 Hz limit where they would alias. At hz =
    // 6000 the fourth (25020) goes and the third (18060) stays.
    if (hz * kRatio[p] > kRate * 0.45f) continue;
    Phasor osc(hz * kRatio[p]);
    const float k = std::exp(-1.f / (decay * kDecay[p] * kRate));  // per-sample decay factor
    float env = kAmp[p];
    // Each partial stops once it has decayed as far as the fundamental does by the end.
    const int64_t plen = std::min<int64_t>(len, static_cast<int64_t>(len * kDecay[p]) + attack);
    for (int64_t i = 0; i < plen; ++i) {
      const float a = i < attack ? static_cast<float>(i) / attack : 1.f;
      v[static_cast<size_t>(i)] += a * env * osc.Next();
      if (i >= attack) env *= k;
    }
  }
  b.AddRun(s0, v, amp, pan, wrap);
}

void AddThump(Buffer& b, const Thump& p, Rng& rng) {
  OnePole lp;
  lp.SetCutoff(p.noiseCutoff);
  float ph = 0.f;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Phase is summed step by step because the pitch moves. With base 50, sweep 80 and tau 0.025
    // it starts at 130 Hz and is near 79 Hz after 25 ms.
    ph += kTwoPi * (p.baseHz + p.sweepHz * std::exp(-t / p.sweepTau)) / kRate;
    const float tone = std::sin(ph) * Perc(t, p.attack, p.decay);
    const float noise = lp.Low(rng.Bipolar()) * Perc(t, p.noiseAttack, p.noiseDecay);
    const float pan = p.panSpread > 0.f ? rng.Bipolar() * p.panSpread : 0.f;
    b.Add(i, tone + p.noiseGain * noise, pan);
  }
}

void AddEcho(Buffer& b, float delay, float feedback, int taps, bool wrap, float pingPong) {
  const int64_t n = b.frames();
  const int64_t d = static_cast<int64_t>(delay * kRate);
  if (n == 0 || d <= 0) return;
  // Every tap reads this copy, so echoes never feed on each other. Feedback 0.5 gives gains 0.5,
  // 0.25, 0.125.
  std::vector<float> dry = b.s;
  const int ch = b.channels;
  for (int tap = 1; tap <= taps; ++tap) {
    const float g = std::pow(feedback, static_cast<float>(tap));
    OnePole lp[2];
    for (auto& f : lp) f.SetCutoff(6000.f / static_cast<float>(tap));
    for (int64_t i = 0; i < n; ++i) {
      int64_t j = i + d * tap;
      if (j >= n) {
        if (!wrap) break;
        j %= n;
      }
      for (int c = 0; c < ch; ++c) {
        // Alternate taps lean left and right in stereo.
        const int src = (ch == 2 && (tap & 1)) ? 1 - c : c;
        const float side = ch == 2 ? ((tap & 1) ? pingPong : 1.f) : 1.f;
        b.s[static_cast<size_t>(j * ch + c)] += g * side * lp[c & 1].Low(dry[static_cast<size_t>(i * ch + src)]);
      }
    }
  }
}

void Fade(Buffer& b, float in, float out) {
  const int64_t n = b.frames();
  const int64_t fi = std::min<int64_t>(static_cast<int64_t>(in * kRate), n);
  const int64_t fo = std::min<int64_t>(static_cast<int64_t>(out * kRate), n);
  for (int64_t i = 0; i < n; ++i) {
    float g = 1.f;
    if (i < fi) g *= static_cast<float>(i) / fi;
    // The last frame reaches exactly 0. A zero-length fade never enters its branch, so nothing
    // divides by zero.
    if (i >= n - fo) g *= static_cast<float>(n - 1 - i) / fo;
    for (int c = 0; c < b.channels; ++c) b.at(i, c) *= g;
  }
}

void CloseLoop(Buffer& b, float seconds) {
  // Capped at half the buffer so that head and tail cannot overlap.
  const int64_t x = std::min<int64_t>(static_cast<int64_t>(seconds * kRate), b.frames() / 2);
  if (x <= 0) return;
  const int64_t keep = b.frames() - x;
  for (int64_t i = 0; i < x; ++i) {
    // Equal-power cross-fade of the tail (which follows on from the end) into the head.
    const float t = static_cast<float>(i) / x;
    const float gin = std::sin(t * kPi / 2.f), gout = std::cos(t * kPi / 2.f);
    // At i = 0 the head is purely frame `keep`, the natural successor of the new last frame, so
    // the seam is continuous.
    for (int c = 0; c < b.channels; ++c) b.at(i, c) = b.at(i, c) * gin + b.at(keep + i, c) * gout;
  }
  b.s.resize(static_cast<size_t>(keep * b.channels));
}

void Normalize(Buffer& b, float peak) {
  float p = 0.f;
  for (float v : b.s) p = std::max(p, std::fabs(v));
  // Silence has no peak to scale from and would divide by zero.
  if (p <= 0.f) return;
  const float g = peak / p;
  for (float& v : b.s) v *= g;
}

eng::AudioClipPtr ToClip(const std::string& name, const Buffer& b) {
  return std::make_shared<eng::AudioClip>(name, b.channels, kRate, b.s);
}

}  // namespace sounds
