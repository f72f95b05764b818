// Props that follow the outside services: CustomInteraction forwards a use to the in-game
// advertising surface the object shows, and MeshHide hides its object while the device is
// offline (a surface with nothing to show).
//
// Usage (scene): CustomInteraction on an object that shows an in-game ad surface: set `surfaceId`
// to that surface's id and bind TriggerInteraction to an event list or a control. MeshHide on
// whatever should vanish offline; it checks each time its object becomes enabled.
#pragma once
#include <string>

#include "platform/core/object.h"

class CustomInteraction : public eng::Component {
 public:
  std::string surfaceId;  // the in-game advertising surface on this object

  // Hands the interaction to the in-game advertising service.
  void TriggerInteraction();
};

class MeshHide : public eng::Component {
 public:
  void OnEnable() override;
};
