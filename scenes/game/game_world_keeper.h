// Keeping the game scene's world between runs: the WorldKeeper on the world's object, wired to
// the player's pose and the day's time, its notices on the HUD.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/render/material.h"

class AdvancedDayNightSystem;
class SC_FPSController;
class World;

namespace scenes {

// Opens world.db in the data folder and continues the world kept there, if any (before the
// world starts: it sets the noise, the player's pose and the start time of day). `pickable` are
// the materials blocks can be built with.
void KeepGameWorld(World* world, eng::GameObject* player, SC_FPSController* look, AdvancedDayNightSystem* day,
                   const std::vector<eng::MaterialPtr>& pickable);

}  // namespace scenes
