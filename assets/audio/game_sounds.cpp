// Effect recipes of the menus, creatures and portals. Peaks are set by Normalize (all well under 1) so that several sounds at full
// volume still leave the mix headroom; loudness was balanced by ear against the button click.
#include "assets/audio/recipes.h"

#include <algorithm>
#include <cmath>

#include "assets/audio/synth.h"

namespace sounds {

namespace {
// Synthesises the sound effects in code: a recipe allocates a Buffer, adds samples or bells to it,
// treats its ends, sets its level and converts it to a clip. Frame indices become seconds through
// T, and noise comes from a generator whose seed is fixed per recipe. Order matters at the end: an
// echo goes in before the fade so that its tail fades too, and Normalize comes after everything
// that changes the peak. The kEffects table ties names to recipes and loop flags, and both public
// lookups run the recipes through it.
float T(int64_t i) { return static_cast<float>(i) / kRate; }
}  // namespace

void FillButton(Buffer& b) {
  Rng rng(11);
  Svf bp;
  bp.Set(2400.f, 0.6f);
  float ph = 0.f;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = T(i);
    // A tick of filtered noise for the edge, a short wooden tone for the body.
    const float tick = bp.Band(rng.Bipolar()) * Perc(t, 0.0005f, 0.004f);
    ph += kTwoPi * (1250.f - 500.f * std::min(t / 0.03f, 1.f)) / kRate;
    const float body = std::sin(ph) * Perc(t, 0.001f, 0.018f);
    b.Add(i, 1.2f * tick + 0.8f * body);
  }
  Fade(b, 0.f, 0.01f);
  Normalize(b, 0.55f);
}

void FillDig(Buffer& b) {
  Rng rng(23);
  OnePole lp, lp2;
  lp.SetCutoff(900.f);
  lp2.SetCutoff(1800.f);
  float ph = 0.f;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = T(i);
    // Falling low tone: the thump of the tool into soil.
    const float hz = 55.f + 95.f * std::exp(-t / 0.04f);
    ph += kTwoPi * hz / kRate;
    const float thump = std::sin(ph) * Perc(t, 0.002f, 0.09f);
    // Gravel: low-passed noise with a few grains on top.
    const float crunch = lp.Low(rng.Bipolar()) * Perc(t, 0.001f, 0.07f);
    const float grains = (rng.Uniform() < 0.004f ? rng.Bipolar() : 0.f) * Perc(t, 0.01f, 0.08f);
    b.Add(i, 0.9f * thump + 1.6f * crunch + 0.5f * lp2.Low(grains * 8.f));
  }
  Fade(b, 0.f, 0.05f);
  Normalize(b, 0.7f);
}

void FillNotification(Buffer& b) {
  AddBell(b, 0.0, NoteHz(84), 0.6f, 0.25f);   // C6
  AddBell(b, 0.11, NoteHz(91), 0.5f, 0.35f);  // G6
  AddEcho(b, 0.13f, 0.3f, 3, false);
  Fade(b, 0.f, 0.15f);
  Normalize(b, 0.5f);
}

void FillTask(Buffer& b) {
  const float notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int k = 0; k < 4; ++k) AddBell(b, 0.09 * k, NoteHz(notes[k]), k == 3 ? 0.55f : 0.45f, k == 3 ? 0.4f : 0.2f);
  AddEcho(b, 0.15f, 0.28f, 3, false);
  Fade(b, 0.f, 0.2f);
  Normalize(b, 0.5f);
}

void FillWarningLoop(Buffer& b) {
  // Two soft beeps per second; every beep fades to silence before the seam, so the loop is clean.
  const float hz[2] = {NoteHz(76), NoteHz(72)};  // E5, C5
  for (int k = 0; k < 2; ++k) {
    const int64_t s0 = static_cast<int64_t>(0.5 * k * kRate);
    const int64_t len = static_cast<int64_t>(0.34 * kRate);
    for (int64_t i = 0; i < len; ++i) {
      const float t = T(i);
      const float env = std::sin(kPi * std::min(t / 0.34f, 1.f));
      const float shaped = env * env * (0.6f + 0.4f * std::exp(-t / 0.08f));
      b.Add(s0 + i, shaped * Mellow(kTwoPi * hz[k] * t));
    }
  }
  Normalize(b, 0.42f);
}

void FillCreatureJump(Buffer& b) {
  float ph = 0.f;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = T(i);
    const float hz = 180.f + 340.f * (1.f - std::exp(-t / 0.06f)) + 25.f * std::sin(kTwoPi * 18.f * t);
    ph += kTwoPi * hz / kRate;
    b.Add(i, Mellow(ph) * Perc(t, 0.005f, 0.09f));
  }
  Fade(b, 0.f, 0.04f);
  Normalize(b, 0.5f);
}

void FillCreatureClick(Buffer& b) {
  float ph = 0.f;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = T(i);
    const float hz = 950.f + 600.f * std::sin(kPi * std::min(t / 0.12f, 1.f));
    ph += kTwoPi * hz / kRate;
    b.Add(i, std::sin(ph) * Perc(t, 0.006f, 0.05f));
  }
  Fade(b, 0.f, 0.03f);
  Normalize(b, 0.4f);
}

void FillCreatureShoot(Buffer& b) {
  Rng rng(37);
  OnePole hp;
  hp.SetCutoff(1500.f);
  float ph = 0.f;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = T(i);
    const float hz = 260.f + 1000.f * std::exp(-t / 0.05f);
    ph += kTwoPi * hz / kRate;
    const float air = hp.High(rng.Bipolar()) * Perc(t, 0.001f, 0.03f);
    b.Add(i, Mellow(ph) * Perc(t, 0.002f, 0.07f) + 0.3f * air);
  }
  Fade(b, 0.f, 0.04f);
  Normalize(b, 0.5f);
}

void FillCreatureHurt(Buffer& b) {
  OnePole lp;
  lp.SetCutoff(700.f);
  float ph = 0.f;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = T(i);
    const float hz = 150.f - 60.f * t / 0.45f;
    ph += kTwoPi * hz / kRate;
    // A band-limited saw (eight harmonics) through a low-pass, with a fast rasp.
    float saw = 0.f;
    for (int h = 1; h <= 8; ++h) saw += std::sin(h * ph) / h;
    const float rasp = 0.75f + 0.25f * std::sin(kTwoPi * 32.f * t);
    b.Add(i, lp.Low(saw) * rasp * Perc(t, 0.02f, 0.15f));
  }
  Fade(b, 0.f, 0.06f);
  Normalize(b, 0.55f);
}

void FillPortalHum(Buffer& b) {
  // Partials at whole multiples of 0.25 Hz and a 0.25 Hz swell: exactly periodic over 4 s.
  const float parts[][3] = {{55.f, 0.5f, -0.3f}, {110.25f, 0.35f, 0.3f}, {164.75f, 0.2f, -0.1f}, {220.5f, 0.1f, 0.2f}};
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = T(i);
    const float swell = 0.8f + 0.2f * std::sin(kTwoPi * 0.25f * t);
    for (const auto& p : parts) b.Add(i, p[1] * swell * std::sin(kTwoPi * p[0] * t), p[2]);
  }
  Normalize(b, 0.5f);
}

void FillPortalOrb(Buffer& b) {
  Rng rng(53);
  for (int k = 0; k < 12; ++k) {
    const float hz = NoteHz(static_cast<float>(84 + rng.Int(0, 5) * 2 + (k % 2) * 12));
    AddBell(b, rng.Range(0.f, 3.f), hz, rng.Range(0.15f, 0.3f), 0.4f, rng.Bipolar() * 0.7f);
  }
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = T(i);
    const float v = 0.08f * std::sin(kTwoPi * 1320.f * t) * (0.5f + 0.5f * std::sin(kTwoPi * 3.f * t));
    b.Add(i, v);
  }
  CloseLoop(b, 0.5f);
  Normalize(b, 0.4f);
}

void FillCrackling(Buffer& b) {
  Rng rng(71);
  Svf bp;
  bp.Set(3200.f, 0.4f);
  int64_t next = 0;
  while (next < b.frames()) {
    // Bursts of snaps at irregular intervals, each a few milliseconds of resonant noise.
    const int64_t len = static_cast<int64_t>(rng.Range(0.002f, 0.012f) * kRate);
    const float amp = rng.Range(0.2f, 1.f);
    const float pan = rng.Bipolar() * 0.8f;
    for (int64_t i = 0; i < len; ++i) b.Add(next + i, amp * bp.Band(rng.Bipolar()) * Perc(T(i), 0.0003f, 0.003f), pan);
    next += static_cast<int64_t>(rng.Range(0.01f, 0.09f) * kRate);
  }
  CloseLoop(b, 0.4f);
  Normalize(b, 0.4f);
}

void FillPortalFlash(Buffer& b) {
  Rng rng(89);
  Svf sweep;
  float ph = 0.f;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = T(i);
    sweep.Set(300.f + 3500.f * std::min(t / 0.5f, 1.f), 0.5f);
    ph += kTwoPi * (200.f + 500.f * std::min(t / 0.6f, 1.f)) / kRate;
    const float env = std::min(t / 0.25f, 1.f) * std::exp(-std::max(t - 0.3f, 0.f) / 0.3f);
    b.Add(i, env * (0.8f * sweep.Band(rng.Bipolar()) + 0.4f * std::sin(ph)), std::sin(kTwoPi * 0.8f * t) * 0.5f);
  }
  AddEcho(b, 0.11f, 0.35f, 4, false);
  Fade(b, 0.f, 0.2f);
  Normalize(b, 0.6f);
}

void FillImplode(Buffer& b) {
  Rng rng(97);
  Svf sweep;
  float ph = 0.f;
  for (int64_t i = 0; i < b.frames(); ++i) {
    const float t = T(i);
    // A reversed-sounding swell of noise that closes in, then a low thump at 0.8 s.
    const float swell = t < 0.8f ? std::pow(t / 0.8f, 3.f) : 0.f;
    sweep.Set(2500.f - 2000.f * std::min(t / 0.8f, 1.f), 0.6f);
    const float noise = sweep.Band(rng.Bipolar()) * swell;
    float thump = 0.f;
    if (t >= 0.8f) {
      const float u = t - 0.8f;
      ph += kTwoPi * (45.f + 70.f * std::exp(-u / 0.05f)) / kRate;
      thump = std::sin(ph) * Perc(u, 0.002f, 0.15f);
    }
    b.Add(i, noise + 0.9f * thump);
  }
  Fade(b, 0.f, 0.1f);
  Normalize(b, 0.65f);
}

void FillRuneBlast(Buffer& b) {
  // A deep boom with a burst of grit, scattered across the stereo field.
  Rng rng(101);
  AddThump(b, {38.f, 60.f, 0.08f, 0.003f, 0.35f, 1200.f, 0.002f, 0.12f, 1.4f, 0.2f}, rng);
  AddEcho(b, 0.19f, 0.3f, 3, false);
  Fade(b, 0.f, 0.2f);
  Normalize(b, 0.7f);
}

}  // namespace sounds
