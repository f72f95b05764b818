// FramePacer: holds a windowed game to a frame rate on the wall clock, so it does not spin the
// CPU when the swap does not wait (vsync refused or ignored by the driver). With vsync granted
// the swap already takes a whole refresh and the pacer sleeps little or not at all.
// Simulated-clock runs (headless, offscreen, tests) have no pacer.
#pragma once
#include <chrono>

namespace eng {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Frames per second for a window that is paused in the background (unfocused or minimised).
  static constexpr double kBackgroundRate = 5.0;

  // fps <= 0: unlimited.
  explicit FramePacer(double fps = 60.0) { SetRate(fps); }

  // Changes the rate from the next frame on; the current deadline restarts from now.
  void SetRate(double fps);
  double rate() const { return fps_; }

  // How long to wait at `now` before the next frame starts, and moves the deadline on by one
  // frame. Deadlines follow each other at exact periods, so sleep overshoot does not add up; a
  // frame that ran late by more than a period restarts the deadlines from now (no burst of
  // catch-up frames after a stall).
  Clock::duration NextDelay(Clock::time_point now);
  // Sleeps for NextDelay(Clock::now()).
  void Wait();

 private:
  double fps_ = 0;
  Clock::duration period_{};
  Clock::time_point deadline_{};
  bool started_ = false;
};

}  // namespace eng
