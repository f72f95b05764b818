// FramePacer: deadline arithmetic on the steady clock and the sleep.
#include "platform/core/frame_pacer.h"

#include <thread>

namespace eng {

void FramePacer::SetRate(double fps) {
  if (!(fps > 0)) fps = 0;
  if (fps == fps_) return;
  fps_ = fps;
  period_ = fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                    : Clock::duration::zero();
  started_ = false;
}

FramePacer::Clock::duration FramePacer::NextDelay(Clock::time_point now) {
  if (fps_ <= 0) return Clock::duration::zero();
  // deadline_ is when the frame now ending was due to start.
  if (!started_) {
    started_ = true;
    deadline_ = now;
    return Clock::duration::zero();
  }
  Clock::time_point next = deadline_ + period_;
  // More than a frame behind: keep no debt, the rhythm restarts from now.
  if (now > next + period_) next = now;
  deadline_ = next;
  return next > now ? next - now : Clock::duration::zero();
}

void FramePacer::Wait() {
  Clock::duration d = NextDelay(Clock::now());
  if (d > Clock::duration::zero()) std::this_thread::sleep_for(d);
}

}  // namespace eng
