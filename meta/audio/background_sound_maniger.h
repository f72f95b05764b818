// BackGroundSoundManiger: the background music, one track after another, for ever. Each track
// is given its clip's length in game time, so a paused game (time scale 0) holds the playlist.
#pragma once
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

class BackGroundSoundManiger : public eng::Component {
 public:
  std::vector<eng::AudioClipPtr> musicTracks;  // scene data
  eng::AudioSource* audioSource = nullptr;      // the player on this object, found at start
  int currentIndex = 0;
  static BackGroundSoundManiger* instance;

  ~BackGroundSoundManiger() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Routine Playlist();
};
