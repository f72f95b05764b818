// The objects that outlive scenes: the game data, the audio manager with the sound table, the
// background music, the ad facade and the telemetry object. Every scene that may be the first
// one calls this; only the first call creates them (each keeps itself across scene changes),
// later calls find them registered and add nothing, so the music is synthesised once per run.
#pragma once

namespace scenes {

void EnsureLongLivedObjects();

}  // namespace scenes
