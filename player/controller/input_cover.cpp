// InputCover: the overlays that take the player's input, asked by the controls and the health.
#include "player/controller/input_cover.h"

#include "ads/controller/ad_constants.h"

using namespace eng;

bool InputCover::FullScreenAdInFront() { return AdConstants::resumeFromAds || AdConstants::appOpenInFront; }

bool InputCover::Covered() const {
  if (FullScreenAdInFront()) return true;
  if (const GameObject* l = loadingPanel.get(); l && l->activeInHierarchy()) return true;
  for (const Ref<GameObject>& panel : panels)
    if (const GameObject* p = panel.get(); p && p->activeInHierarchy()) return true;
  return false;
}
