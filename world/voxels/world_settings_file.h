// Reading the world settings file: every value checked against a sane range before the world uses it.
#pragma once
#include <string>

#include "world/voxels/world_settings.h"

// The settings file shipped beside the block catalogue ("world_settings.json").
std::string WorldSettingsPath();

// Reads the settings file over `settings`: fields left out keep their values. A value of the wrong
// type or outside its range is logged and keeps the value it had (the component default), and so
// does a view so wide that start-up would have to generate far too many cells. False, with a
// message, only when the file is missing, unreadable or not a JSON object; `settings` is then
// unchanged.
bool LoadWorldSettings(const std::string& path, WorldSettings& settings, std::string& error);
