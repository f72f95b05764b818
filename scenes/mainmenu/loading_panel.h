// The loading panel shared by the menus and the game scene: a full-screen cover with a fill bar
// and a percentage, carrying the Loading component. Built hidden; showing it starts a run.
#pragma once
#include <string>

#include "platform/core/object.h"

namespace scenes {

// Real seconds of the panel's pause before the fill, and of the fill.
inline constexpr float kLoadingPauseSeconds = 1.f;
inline constexpr float kLoadingFillSeconds = 1.5f;

eng::GameObject* BuildLoadingPanel(eng::Transform* canvas, const std::string& sceneName);

}  // namespace scenes
