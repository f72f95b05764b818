// The "player" section of the run report: where the player stands and looks, the looked-at
// cell, the coins and the time scale, so headless runs can be checked from outside.
#pragma once
#include "platform/core/json.h"

namespace eng {
class Transform;
}

// { "position": [x, y, z], "rotation": [pitch, yaw, roll] (degrees; pitch from the camera when
//   one is given), "looked_at_cell": [x, y, z] or null, "coins": n or null (no game data),
//   "time_scale": s }
eng::Json PlayerReportSection(const eng::Transform& body, const eng::Transform* camera);
