// Halvex_NotificationPermission: asks for the permission to post notifications at the 1st, 6th,
// 11th … start of this component, on platform API level 33 and above, until it is granted. The
// starts are counted in the stored "PremissionCount".
#pragma once
#include <functional>

#include "platform/core/component.h"

class Halvex_NotificationPermission : public eng::Component {
 public:
  static constexpr int kFirstPromptingApiLevel = 33;
  static constexpr int kPromptEvery = 5;  // starts between two prompts

  // Called just before the system dialog opens, so that the return from it shows no app-open ad
  // (the ad layer points this at its "an ad or dialog was just showing" flag).
  std::function<void()> onPermissionDialogOpening;

  void Start() override;
};
