// The loading panel shared by the menu and the game scene: a full-screen cover with a fill bar
// and a percentage, carrying the Loading component. Built hidden; showing it starts a run.
#pragma once
#include <string>

#include "platform/core/object.h"

namespace scenes {

// Real seconds of fill after the panel's 1-second pause: quick, the scenes build in a moment.
inline constexpr float kLoadingFillSeconds = 1.f;

eng::GameObject* BuildLoadingPanel(eng::Transform* canvas, const std::string& sceneName);

}  // namespace scenes
