// ShowMrec_Brikora: shows the medium rectangle while its object is active and hides it when the
// object goes inactive (both through the facade, and only when there is one).
#pragma once
#include "platform/core/component.h"

class ShowMrec_Brikora : public eng::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
