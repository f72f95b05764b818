// The game's standard sound table for AudioManagerNew and playlist for BackGroundSoundManiger,
// built from the synthesised sounds. The music tracks are made when first played (a fraction of
// a second each, on a worker thread): create them once and hand the same clips to every scene.
#pragma once
#include <vector>

#include "meta/audio/audio_manager_new.h"

// Player volume for the background music: leaves room for the effects on top of it.
inline constexpr float kMusicPlayerVolume = 0.6f;

// "Button", "Dig", "Notification", "Task", "WarningLoop" (a looping effect), and the player's:
// "Place", "Break<Family>", "Step<Family>" (families Stone, Wood, Earth, Glass), "Jump", "Land",
// "Hurt" and "LowHealth" (a looping heartbeat); all effects, with volumes balanced against each
// other, and all made on first play.
std::vector<AudioManagerNew::Sound> GameSoundTable();
// The three music tracks in playlist order.
std::vector<eng::AudioClipPtr> GameMusicTracks();
