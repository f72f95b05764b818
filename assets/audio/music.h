// The game's background music: three calm generative tracks (soft pads, a plucked bass and a
// bell melody with echoes), 29 to 36 seconds each. Every note that rings past the end is folded
// back onto the start, so each track loops without a seam.
#pragma once
#include <vector>

#include "platform/audio/clip.h"

namespace sounds {

eng::AudioClipPtr MusicMeadow();     // C major, 66 bpm, 8 bars
eng::AudioClipPtr MusicLantern();    // A minor, 60 bpm, 8 bars
eng::AudioClipPtr MusicDriftwood();  // F major, 80 bpm, 12 bars

// The playlist in order: Meadow, Lantern, Driftwood, as deferred clips: each is synthesised when
// first played (a fraction of a second on a worker thread), never on a silent device.
std::vector<eng::AudioClipPtr> MusicTracks();

}  // namespace sounds
