// The quit-signal handlers: a flag raised in the handler, read by the frame loop.
#include "platform/host/quit_signals.h"

#include <signal.h>

namespace eng::QuitSignals {
namespace {
volatile sig_atomic_t requested = 0;

void OnSignal(int sig) { requested = sig; }
}  // namespace

void Install() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_RESTART;  // the default action comes back for a second signal
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

int Requested() { return requested; }

}  // namespace eng::QuitSignals
