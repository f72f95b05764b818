// Recipes of the player's own sounds. Blocks come in four families, each with its own colour of
// noise and body tone: stone (bright clack and grit), wood (hollow knock), earth and sand (soft
// low crunch), glass and leaves (high shimmer and rustle). A break is the family's long crash, a
// step its short tap; peaks stay below the button click's headroom rule like every effect.
#include <algorithm>
#include <cmath>

#include "assets/audio/recipes.h"

namespace sounds {

namespace {

float TimeOf(int64_t i) { return static_cast<float>(i) / kRate; }

// How a family sounds: body tone (start and end pitch, decay), noise colour and amount.
struct Family {
  float toneHz, toneEndHz, toneDecay;
  float noiseHz, noiseQ, noiseDecay, noiseGain;
  float grains;   // chance per sample of a grain (crumbs, splinters, shards)
  uint64_t seed;
};
constexpr Family kStone{420.f, 180.f, 0.03f, 3200.f, 0.5f, 0.05f, 1.4f, 0.006f, 201};
constexpr Family kWood{240.f, 150.f, 0.06f, 900.f, 0.35f, 0.04f, 0.8f, 0.002f, 211};
constexpr Family kEarth{110.f, 60.f, 0.05f, 500.f, 0.9f, 0.07f, 1.6f, 0.001f, 223};
constexpr Family kGlass{1900.f, 1700.f, 0.12f, 6000.f, 0.25f, 0.05f, 0.9f, 0.01f, 227};

// One hit of a family: `len` scales every decay (a step is a short hit, a break a long one).
void Hit(Buffer& b, const Family& f, float len, float gain, int64_t start, Rng& rng) {
  Svf colour;
  colour.Set(f.noiseHz, f.noiseQ);
  OnePole grainLp;
  grainLp.SetCutoff(std::min(f.noiseHz * 1.5f, 9000.f));
  float ph = 0.f;
  const int64_t n = b.frames() - start;
  for (int64_t i = 0; i < n; ++i) {
    const float t = TimeOf(i);
    const float hz = f.toneEndHz + (f.toneHz - f.toneEndHz) * std::exp(-t / (0.3f * f.toneDecay * len + 1e-4f));
    ph += kTwoPi * hz / kRate;
    const float tone = std::sin(ph) * Perc(t, 0.001f, f.toneDecay * len);
    const float noise = colour.Band(rng.Bipolar()) * Perc(t, 0.0008f, f.noiseDecay * len) * f.noiseGain;
    const float grain = (rng.Uniform() < f.grains ? rng.Bipolar() : 0.f) * Perc(t, 0.005f, 0.12f * len);
    b.Add(start + i, gain * (0.8f * tone + noise + 0.6f * grainLp.Low(grain * 6.f)));
  }
}

void Break(Buffer& b, const Family& f, float peak) {
  Rng rng(f.seed);
  // The crash, then two smaller falls of pieces.
  Hit(b, f, 3.f, 1.f, 0, rng);
  Hit(b, f, 1.2f, 0.45f, static_cast<int64_t>(0.09 * kRate), rng);
  Hit(b, f, 0.8f, 0.3f, static_cast<int64_t>(0.17 * kRate), rng);
  Fade(b, 0.f, 0.06f);
  Normalize(b, peak);
}

void Step(Buffer& b, const Family& f, float peak) {
  Rng rng(f.seed + 7);
  Hit(b, f, 0.7f, 1.f, 0, rng);
  Fade(b, 0.f, 0.03f);
  Normalize(b, peak);
}

}  // namespace

void FillPlace(Buffer& b) {
  // A firm wooden "clock": two tuned knocks a beat apart, no gravel (so it is never the dig).
  float ph = 0.f;
  Rng rng(191);
  Svf bp;
  bp.Set(1800.f, 0.4f);
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = TimeOf(i);
    ph += kTwoPi * (620.f + 260.f * std::exp(-t / 0.01f)) / kRate;
    const float knock = std::sin(ph) * Perc(t, 0.0008f, 0.035f);
    const float click = bp.Band(rng.Bipolar()) * Perc(t, 0.0003f, 0.006f);
    const float under = std::sin(kTwoPi * 180.f * t) * Perc(t - 0.012f, 0.002f, 0.05f);
    b.Add(i, knock + 0.8f * click + 0.5f * under);
  }
  Fade(b, 0.f, 0.04f);
  Normalize(b, 0.6f);
}

void FillBreakStone(Buffer& b) { Break(b, kStone, 0.65f); }
void FillBreakWood(Buffer& b) { Break(b, kWood, 0.65f); }
void FillBreakEarth(Buffer& b) { Break(b, kEarth, 0.65f); }
void FillBreakGlass(Buffer& b) { Break(b, kGlass, 0.5f); }
void FillStepStone(Buffer& b) { Step(b, kStone, 0.35f); }
void FillStepWood(Buffer& b) { Step(b, kWood, 0.35f); }
void FillStepEarth(Buffer& b) { Step(b, kEarth, 0.4f); }
void FillStepGlass(Buffer& b) { Step(b, kGlass, 0.25f); }

void FillJump(Buffer& b) {
  // A breath of air rising in pitch, with a soft push-off thud.
  Rng rng(241);
  Svf air;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = TimeOf(i);
    air.Set(700.f + 2200.f * std::min(t / 0.15f, 1.f), 0.6f);
    const float whoosh = air.Band(rng.Bipolar()) * std::sin(kPi * std::min(t / 0.2f, 1.f));
    const float thud = std::sin(kTwoPi * 90.f * t) * Perc(t, 0.002f, 0.03f);
    b.Add(i, 0.7f * whoosh + 0.6f * thud);
  }
  Fade(b, 0.f, 0.03f);
  Normalize(b, 0.4f);
}

void FillLand(Buffer& b) {
  // A heavy, low thump with a little dust.
  Rng rng(251);
  AddThump(b, {50.f, 80.f, 0.025f, 0.001f, 0.07f, 700.f, 0.001f, 0.04f, 1.2f}, rng);
  Fade(b, 0.f, 0.05f);
  Normalize(b, 0.6f);
}

void FillHurt(Buffer& b) {
  // A short falling "oof": a voiced buzz through a vowel-like band, pitch dropping.
  Svf formant;
  formant.Set(750.f, 0.25f);
  float ph = 0.f;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = TimeOf(i);
    ph += kTwoPi * (240.f - 90.f * std::min(t / 0.25f, 1.f)) / kRate;
    const float saw = 2.f * (ph / kTwoPi - std::floor(ph / kTwoPi)) - 1.f;
    const float env = Perc(t, 0.01f, 0.1f);
    b.Add(i, env * (0.5f * saw + formant.Band(saw)));
  }
  Fade(b, 0.f, 0.05f);
  Normalize(b, 0.55f);
}

void FillLowHealth(Buffer& b) {
  // A heartbeat, "lub-dub" once a second; both beats die away before the seam.
  for (int beat = 0; beat < 2; ++beat) {
    const int64_t s0 = static_cast<int64_t>((beat ? 0.22 : 0.0) * kRate);
    const float hz = beat ? 48.f : 56.f, amp = beat ? 0.7f : 1.f;
    float ph = 0.f;
    for (int64_t i = 0; s0 + i < b.frames() && i < static_cast<int64_t>(0.35 * kRate); ++i) {
      const float t = TimeOf(i);
      ph += kTwoPi * (hz + 30.f * std::exp(-t / 0.02f)) / kRate;
      b.Add(s0 + i, amp * std::sin(ph) * Perc(t, 0.004f, 0.06f));
    }
  }
  Normalize(b, 0.5f);
}

}  // namespace sounds
