// Frame-stepped routines: C++20 coroutines owned by a component and resumed by the engine once
// per frame, after every component's Update, in the order they were started.
//
//   eng::Routine Blink(Light* l) {
//     for (;;) { l->SetEnabled(!l->enabled()); co_await eng::WaitSeconds(0.5f); }
//   }
//   handle = StartRoutine(Blink(light));
//
// A routine runs synchronously up to its first co_await when started. It stops when it returns,
// when stopped by handle, or when its owner object is deactivated or destroyed.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

class Component;

// Weak handle to a started routine; a default handle names none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Condition, Routine };
struct RoutinePromise;
}  // namespace detail

// The coroutine return type. Move-only; owns its coroutine frame until started.
class Routine {
 public:
  using promise_type = detail::RoutinePromise;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // Awaiting a Routine directly starts it under the same owner and waits for it to finish.
  bool await_ready() const noexcept { return false; }
  void await_suspend(Handle awaiting);
  void await_resume() const noexcept {}

 private:
  Handle h_{};
};

namespace detail {
struct RoutinePromise {
  WaitKind wait = WaitKind::None;
  double until = 0;                  // game or real time to resume at
  int waitFrame = 0;                 // frame in which the wait began
  std::function<bool()> condition;   // for WaitUntil
  uint64_t waitFor = 0;              // routine id for awaiting another routine
  Routine pendingChild;              // a Routine awaited directly, started by the scheduler

  Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept;
};
}  // namespace detail

// Awaitables. Each records what to wait for in the promise; the scheduler checks it every frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time (frozen while the time scale is 0).
struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits `seconds` of real time (runs on while the time scale is 0, and while the application
// is paused: the run clock, Engine::runTime).
struct WaitRealtime {
  float seconds;
  explicit WaitRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits until the condition is true, checked once per frame (not before the next frame).
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Waits for another started routine to finish (at once if it already has).
struct WaitRoutine {
  RoutineHandle other;
  explicit WaitRoutine(RoutineHandle o) : other(o) {}
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace eng
