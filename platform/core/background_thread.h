// Background threads beside the game's main thread: work that must get done (a disk write) but
// must never make a frame wait for it.
#pragma once

namespace eng {

// Marks the calling thread as background work. It keeps its fair share of the CPU, so it is never
// starved, but waking it no longer takes the CPU from the thread that woke it: on a busy machine
// a woken worker otherwise lands on the main thread's core and holds it until the worker blocks
// (a database commit, several milliseconds), stalling the frame that handed it the work. The
// worker then runs on an idle core at once, or at the next scheduler tick. Answers whether the
// system took it (false where there is no such scheduling class: the thread runs as it was).
bool MarkThisThreadAsBackground();

}  // namespace eng
