// MarkThisThreadAsBackground: Linux and Android's batch scheduling class for the calling thread.
#include "platform/core/background_thread.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace eng {

bool MarkThisThreadAsBackground() {
#if defined(__linux__)
  // SCHED_BATCH keeps the thread's nice level and share; the scheduler treats it as CPU-bound and
  // so never preempts a running thread when it wakes. Pid 0 is the calling thread alone.
  sched_param none{};
  return sched_setscheduler(0, SCHED_BATCH, &none) == 0;
#else
  return false;
#endif
}

}  // namespace eng
