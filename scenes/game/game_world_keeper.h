// Keeping the game scene's world between runs: the WorldKeeper on the world's object, wired to
// the player's pose and the day's time, its notices on the HUD.
#pragma once
#include "platform/core/object.h"

class AdvancedDayNightSystem;
class SC_FPSController;
class World;

namespace scenes {

// Opens world.db in the data folder and continues the world kept there, if any (before the
// world starts: it sets the noise, the player's pose and the start time of day).
void KeepGameWorld(World* world, eng::GameObject* player, SC_FPSController* look, AdvancedDayNightSystem* day);

}  // namespace scenes
