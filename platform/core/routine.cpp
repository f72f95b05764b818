// Awaitables record their wait in the promise; the engine's scheduler (engine.cpp) checks it.
#include "platform/core/routine.h"

#include <exception>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {
namespace {
// Falls back to 0 with no engine, so suspending needs no null check of its own.
int Frame() { return Engine::Current() ? Engine::Current()->waitStamp() : 0; }
}  // namespace

void detail::RoutinePromise::unhandled_exception() noexcept {
  // Failures never cross a component boundary: log and end the routine.
  try {
    // A bare throw rethrows the exception being handled; it works because the coroutine calls this
    // function from inside its own catch block. Returning normally then takes the routine to
    // final_suspend.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine failed: ") + e.what());
  } catch (...) {
    Log::Error("Routine failed with an unknown exception");
  }
}

void Routine::await_suspend(Handle awaiting) {
  auto& p = awaiting.promise();
  p.wait = detail::WaitKind::Routine;
  // Clears an id left by an earlier WaitRoutine, which uses the same wait kind.
  p.waitFor = 0;
  p.waitFrame = Frame();
  // Frame ownership moves to the promise, leaving the awaited Routine empty, so its destructor
  // destroys nothing.
  p.pendingChild = std::move(*this);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = detail::WaitKind::Frame;
  p.waitFrame = Frame();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = detail::WaitKind::GameSeconds;
  p.waitFrame = Frame();
  // An absolute deadline: 0.5 seconds awaited at time 10 gives 10.5.
  p.until = (Engine::Current() ? Engine::Current()->time() : 0.0) + seconds;
}

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = detail::WaitKind::RealSeconds;
  p.waitFrame = Frame();
  p.until = (Engine::Current() ? Engine::Current()->runTime() : 0.0) + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = detail::WaitKind::Condition;
  p.waitFrame = Frame();
  p.condition = std::move(condition);
}

bool WaitRoutine::await_ready() const noexcept {
  Engine* e = Engine::Current();
  // An empty handle, no engine or an ended routine means no suspension at all.
  return !other || !e || !e->IsRoutineRunning(other);
}

void WaitRoutine::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = detail::WaitKind::Routine;
  p.waitFrame = Frame();
  p.waitFor = other.id;
}

}  // namespace eng
