// Text entry on the desktop: SDL's text input stands in for the phone's on-screen keyboard. While
// it is on, typed text arrives through the event pump as eng::Input text.
#pragma once

namespace eng {

// Starts (true) or stops (false) text input; harmless without a window.
void SetTextInputActive(bool on);

}  // namespace eng
