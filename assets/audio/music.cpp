// Generative music: one style record per track drives chords, pad, bass and a motif-based melody.
#include "assets/audio/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "assets/audio/synth.h"

namespace sounds {

namespace {

// A track's recipe. Chords are scale degrees (0 = tonic) of the seven-note scale, one per bar.
struct Style {
  const char* name;
  uint64_t seed;
  float bpm;
  int bars;
  int tonic;                  // MIDI note of the key's tonic near middle C
  std::array<int, 7> scale;   // semitone offsets of the scale
  std::array<int, 4> chords;  // progression, repeated
  float melodyRests;          // chance that a melody slot stays silent
  float padLevel, bassLevel, melodyLevel;
};

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

constexpr Style kMeadow{"Meadow", 1001, 66.f, 8, 60, kMajor, {0, 4, 5, 3}, 0.35f, 0.30f, 0.35f, 0.45f};
constexpr Style kLantern{"Lantern", 2002, 60.f, 8, 57, kMinor, {0, 5, 2, 6}, 0.45f, 0.34f, 0.30f, 0.40f};
constexpr Style kDriftwood{"Driftwood", 3003, 80.f, 12, 65, kMajor, {0, 3, 5, 4}, 0.3f, 0.28f, 0.35f, 0.42f};

// MIDI note of scale step `step` (may be negative or past 7) in the style's key.
int ScaleNote(const Style& st, int step) {
  const int oct = static_cast<int>(std::floor(step / 7.0));
  const int idx = step - oct * 7;
  return st.tonic + 12 * oct + st.scale[static_cast<size_t>(idx)];
}

// Pad: each chord tone is two slightly detuned mellow voices through a low-pass, swelling in over
// the bar and releasing into the next one.
void AddPad(Buffer& b, const Style& st, int bar, int degree, float barSeconds) {
  const int64_t start = static_cast<int64_t>(bar * barSeconds * kRate);
  const float release = 1.2f;
  const int64_t len = static_cast<int64_t>((barSeconds + release) * kRate);
  for (int k = 0; k < 3; ++k) {
    const float hz = NoteHz(static_cast<float>(ScaleNote(st, degree + 2 * k) - 12));
    const float pan = (k - 1) * 0.5f;
    OnePole lp;
    lp.SetCutoff(900.f);
    Phasor o1(hz * 1.0015), o2(hz * 0.9985, 1.0);
    std::vector<float> run(static_cast<size_t>(len));
    for (int64_t i = 0; i < len; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float attack = std::min(t / 0.9f, 1.f);
      const float tail = t > barSeconds ? std::max(0.f, 1.f - (t - barSeconds) / release) : 1.f;
      const float v = lp.Low(MellowFromSin(o1.Next()) + MellowFromSin(o2.Next()));
      run[static_cast<size_t>(i)] = attack * attack * tail * tail * v;
    }
    b.AddRun(start, run, st.padLevel * 0.25f, pan, true);
  }
}

void AddBass(Buffer& b, const Style& st, double start, int degree, float dur) {
  const float hz = NoteHz(static_cast<float>(ScaleNote(st, degree) - 24));
  const int64_t s0 = static_cast<int64_t>(start * kRate);
  const int64_t len = static_cast<int64_t>(dur * kRate);
  Phasor osc(hz);
  std::vector<float> run(static_cast<size_t>(len));
  for (int64_t i = 0; i < len; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float end = std::min(1.f, (dur - t) / 0.05f);  // no click where the note is cut
    run[static_cast<size_t>(i)] = MellowFromSin(osc.Next()) * Perc(t, 0.01f, 0.5f) * end;
  }
  b.AddRun(s0, run, st.bassLevel, -0.1f, true);
}

// Length of a track in seconds: its bars of four beats.
double TrackSeconds(const Style& st) {
  const float barSec = 4.f * (60.f / st.bpm);
  return st.bars * barSec;
}

Buffer RenderBuffer(const Style& st) {
  const float beat = 60.f / st.bpm;
  const float barSec = 4.f * beat;
  const double total = TrackSeconds(st);
  Buffer mix(2, total);
  Buffer melody(2, total);
  Rng rng(st.seed);

  // A two-bar motif of eighth-note slots: scale-step offsets, or a rest (kRest).
  constexpr int kSlots = 16;
  constexpr int kRest = -1000;
  std::array<int, kSlots> motif{};
  int step = 2;
  for (int i = 0; i < kSlots; ++i) {
    const bool strong = i % 4 == 0;
    if (!strong && rng.Uniform() < st.melodyRests) {
      motif[i] = kRest;
      continue;
    }
    step = std::clamp(step + rng.Int(-2, 3), -1, 6);
    motif[i] = step;
  }

  for (int bar = 0; bar < st.bars; ++bar) {
    const int degree = st.chords[static_cast<size_t>(bar % 4)];
    const double barStart = bar * static_cast<double>(barSec);
    AddPad(mix, st, bar, degree, barSec);
    AddBass(mix, st, barStart, degree, beat * 2.f);
    AddBass(mix, st, barStart + 2.0 * beat, degree + (bar % 2 ? 4 : 0), beat * 2.f);

    // Melody: the motif, varied a little each time, pulled onto chord tones on strong beats.
    for (int s = 0; s < 8; ++s) {
      int note = motif[static_cast<size_t>((bar % 2) * 8 + s)];
      if (note == kRest) continue;
      if (rng.Uniform() < 0.2f) note += rng.Int(-1, 2);
      if (s % 4 == 0) {
        // Nearest chord tone (degree, +2, +4 steps) to the motif note.
        int best = note, bestDist = 99;
        for (int o = -7; o <= 14; o += 7)
          for (int k = 0; k < 3; ++k) {
            const int c = degree + 2 * k + o;
            if (std::abs(c - note) < bestDist) bestDist = std::abs(c - note), best = c;
          }
        note = best;
      }
      const double when = barStart + s * 0.5 * beat + rng.Range(0.f, 0.012f);  // a human touch
      const float amp = st.melodyLevel * (s % 4 == 0 ? 0.5f : 0.36f) * rng.Range(0.85f, 1.f);
      AddBell(melody, when, NoteHz(static_cast<float>(ScaleNote(st, note) + 12)), amp, 0.45f,
              rng.Range(-0.4f, 0.4f), true);
    }
  }
  AddEcho(melody, 0.75f * beat, 0.38f, 4, true);
  for (size_t i = 0; i < mix.s.size(); ++i) mix.s[i] += melody.s[i];
  Normalize(mix, 0.55f);
  return mix;
}

// The same track made when first played, on the audio worker (the style is constant data).
eng::AudioClipPtr Deferred(const Style& st) {
  const auto frames = static_cast<int64_t>(static_cast<size_t>(TrackSeconds(st) * kRate));  // as Buffer counts
  return std::make_shared<eng::AudioClip>(st.name, 2, kRate, frames, [&st] { return RenderBuffer(st).s; });
}

}  // namespace

eng::AudioClipPtr MusicMeadow() { return ToClip(kMeadow.name, RenderBuffer(kMeadow)); }
eng::AudioClipPtr MusicLantern() { return ToClip(kLantern.name, RenderBuffer(kLantern)); }
eng::AudioClipPtr MusicDriftwood() { return ToClip(kDriftwood.name, RenderBuffer(kDriftwood)); }

std::vector<eng::AudioClipPtr> MusicTracks() { return {Deferred(kMeadow), Deferred(kLantern), Deferred(kDriftwood)}; }

}  // namespace sounds
