// Runs the game: engine, systems, first scene, frame loop, screenshot and report.
#pragma once
#include "app/options.h"

namespace app {

// Returns the process exit code.
int RunGame(const Options& options);

}  // namespace app
