// AdController: registration of the first controller.
#include "ads/ad_controller.h"

#include "platform/core/log.h"

AdController* AdController::Instance() {
  if (!instance)
    eng::Log::Error("AdController instance is null. Make sure the instance is initialized before accessing it.");
  return instance;
}

void AdController::Awake() {
  // The first controller keeps the slot: a later one leaves `instance` as it is and is not
  // destroyed here.
  if (!instance) instanceSlot_.Claim();
}

void AdController::OnDestroy() {
  instanceSlot_.Release();
}
