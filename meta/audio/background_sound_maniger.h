// BackGroundSoundManiger: the background music, one track after another, for ever. The next
// track starts when the player has finished the current one, in real time: pausing the game
// (time scale 0) does not stop the music.
#pragma once
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/static_instance.h"

class BackGroundSoundManiger : public eng::Component {
 public:
  std::vector<eng::AudioClipPtr> musicTracks;  // scene data
  eng::AudioSource* audioSource = nullptr;      // the player on this object, found at start
  int currentIndex = 0;
  static inline eng::RunInstance<BackGroundSoundManiger> instance;
  eng::StaticInstance<&BackGroundSoundManiger::instance> instanceSlot_{this};  // claims and clears it

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Routine Playlist();
};
