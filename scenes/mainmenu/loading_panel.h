// The loading panel shared by the menu and the game scene: a full-screen cover with a fill bar
// and a percentage, carrying the Loading component. Built hidden; showing it starts a run.
#pragma once
#include <string>

#include "platform/core/object.h"

namespace scenes {

// Real seconds of the panel's pause and fill: quick, the scenes build in a moment.
inline constexpr float kLoadingPauseSeconds = 0.3f;
inline constexpr float kLoadingFillSeconds = 0.8f;

eng::GameObject* BuildLoadingPanel(eng::Transform* canvas, const std::string& sceneName);

}  // namespace scenes
