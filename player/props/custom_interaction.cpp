// CustomInteraction and MeshHide: the in-game ad surface's tap, and the offline check.
#include "player/props/custom_interaction.h"

#include "platform/core/log.h"
#include "platform/services/services.h"

void CustomInteraction::TriggerInteraction() {
  if (surfaceId.empty()) {
    eng::Log::Warning("CustomInteraction: '" + gameObject()->name + "' names no ad surface");
    return;
  }
  eng::Services::AdSurfaces().Tap(surfaceId);
}

void MeshHide::OnEnable() {
  if (!eng::Services::Device().InternetReachable()) gameObject()->SetActive(false);
}
