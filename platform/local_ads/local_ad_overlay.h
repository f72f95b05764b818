// LocalAdOverlay: what a player sees of the local ad network, drawn with the engine's UI on a
// canvas above every other: the banner strip, the medium-rectangle box, the full-screen ad
// (creative, countdown "AdCountdown", close control "AdCloseButton") and the debugger panel.
// It is rebuilt from the network's state after every network step and owns no ad state itself.
#pragma once
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace eng {

class LocalAdNetwork;

class LocalAdOverlay {
 public:
  static constexpr int kSortingOrder = 32000;  // above every game canvas

  explicit LocalAdOverlay(LocalAdNetwork& network) : network_(network) {}
  // Brings the UI objects in line with the network (creating them the first time something shows).
  void Sync();

 private:
  void Build();

  LocalAdNetwork& network_;
  Ref<GameObject> root_;
  Ref<GameObject> banner_, mrec_, full_, debugger_;
  Ref<Image> bannerBg_, mrecBg_, fullCreative_;
  Ref<Text> bannerText_, mrecText_, mrecTagline_, fullTitle_, fullTagline_, countdown_, kind_, debuggerText_;
  Ref<Button> close_;
  Ref<Text> closeLabel_;
};

}  // namespace eng
