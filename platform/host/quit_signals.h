// SIGTERM and SIGINT as a request to quit: the game ends through its normal quit path (the
// quit notifications, the report, the settings flush), as a phone's system ends an app.
#pragma once

namespace eng::QuitSignals {

// Installs the handlers (before SDL starts, which then leaves them in place). The first signal
// only raises a flag that the frame loop reads; a second one of the same kind ends the process
// at once, for a quit path that does not finish.
void Install();
// The signal that asked to quit (SIGTERM or SIGINT), or 0.
int Requested();

}  // namespace eng::QuitSignals
