// The run report (`--report FILE`): a JSON summary written at exit. The app fills the basics;
// game subsystems add their own sections (the player's looked-at cell, coins, ...).
#pragma once
#include <functional>
#include <string>

#include "platform/core/json.h"

namespace eng::Report {

// `fill` is called at report time and returns the section's value (null values are skipped).
// Registering a name again replaces it; the returned id removes it. Sections belong to the
// running engine (none is kept, and -1 returned, when no engine runs). A name "parent.key" adds
// `key` to the object of section `parent` (so subsystems can extend another's section).
int AddSection(const std::string& name, std::function<Json()> fill);
void RemoveSection(int id);
// Builds the object of every section.
Json Collect();

}  // namespace eng::Report
