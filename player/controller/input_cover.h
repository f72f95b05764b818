// InputCover: whether something in front of the game holds the player's input away from it: a
// full-screen ad (interstitial, rewarded video or app-open ad), the loading screen a respawn shows over the
// live game, or one of the HUD's modal panels (objective, free-coins offer and its thanks, skip,
// fail panel). While it is covered the keyboard and mouse leave the game alone (DesktopControls)
// and no damage lands on the player (TargetHealth): a player cannot fight back from behind it.
//
// Usage (scene): add once in the game scene; set `loadingPanel` to the HUD's loading screen and
// `panels` to its modal panels. The pause panel is not one of them: it stops time itself, and
// Escape must still reach the pause control that closes it.
#pragma once
#include <vector>

#include "platform/core/object.h"

class InputCover : public eng::Component {
 public:
  eng::Ref<eng::GameObject> loadingPanel;          // optional
  std::vector<eng::Ref<eng::GameObject>> panels;   // optional; empty entries are skipped

  // True while a full-screen ad, the loading screen or one of the panels is up.
  bool Covered() const;
  // The same test for the ad alone (no component needed): a full-screen ad is in front.
  static bool FullScreenAdInFront();
};
