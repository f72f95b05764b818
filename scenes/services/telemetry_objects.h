// The analytics and remote-configuration object of the first scene: the analysis manager with the
// remote fetch bound to its start-up, the notification-permission prompt, the session milestones
// (all switched on), the analytics hooks and the attribution bridge. It is kept across scene
// changes, so the services start once per run and the session is measured from the first scene.
#pragma once

namespace scenes {

// Creates the object unless an earlier scene has (idempotent).
void EnsureTelemetryObjects();

}  // namespace scenes
