// BackGroundSoundManiger: the endless music playlist.
#include "meta/audio/background_sound_maniger.h"

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"


void BackGroundSoundManiger::Awake() {
  if (instance && instance != this) {
    eng::Destroy(gameObject());
    return;
  }
  instanceSlot_.Claim();
  eng::DontDestroyOnLoad(gameObject());
}

void BackGroundSoundManiger::OnDestroy() {
  instanceSlot_.Release();
}

void BackGroundSoundManiger::Start() {
  if (instance != this) return;  // a duplicate waiting for its end-of-frame destruction
  audioSource = gameObject()->GetComponent<eng::AudioSource>();
  if (!audioSource) {
    // A scene without the player would otherwise stop the music for good; give it one.
    eng::Log::Warning("BackGroundSoundManiger: no AudioSource on '" + gameObject()->name + "', adding one");
    audioSource = gameObject()->AddComponent<eng::AudioSource>();
    audioSource->playOnAwake = false;
    if (eng::AudioSystem* sys = eng::AudioSystem::Current())
      audioSource->outputAudioMixerGroup = sys->mixer().musicGroup();
  }
  if (!musicTracks.empty()) StartRoutine(Playlist());
}

eng::Routine BackGroundSoundManiger::Playlist() {
  for (;;) {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(musicTracks.size())) currentIndex = 0;
    const eng::AudioClipPtr track = musicTracks[static_cast<size_t>(currentIndex)];
    audioSource->clip = track;
    audioSource->Play();
    // The track plays in real time, so the next one starts when it has ended, also while the
    // game is paused (waiting its length in game time left silence after every pause). A track
    // still being made holds its player at the start, and so the wait; once this one is made,
    // the next is made behind it so it can follow without a gap.
    const eng::AudioClipPtr next = musicTracks[static_cast<size_t>((currentIndex + 1) % static_cast<int>(musicTracks.size()))];
    bool nextAsked = false;
    co_await eng::WaitUntil([&] {
      if (!nextAsked && (!track || track->loaded())) audioSource->PrepareClip(next), nextAsked = true;
      return !audioSource->isPlaying();
    });
    currentIndex = (currentIndex + 1) % static_cast<int>(musicTracks.size());
  }
}
