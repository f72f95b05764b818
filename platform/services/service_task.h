// ServiceTask: the outcome of an outside service's call that finishes later. Services finish
// their tasks on the main thread; callers poll them from a frame-stepped routine:
//   auto task = Services::RemoteConfig().FetchAsync(0);
//   eng::WaitUntil fetched([task] { return task->done(); });
//   co_await fetched;
// (a named wait: GCC 12 mishandles a temporary awaitable whose lambda owns a shared_ptr).
// A local stand-in may fix its outcome at once and let it show only some frames later
// (FinishAfterFrames), which is how the desktop services imitate network latency.
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "platform/core/engine.h"

namespace eng {

enum class TaskState { Running, Completed, Faulted, Cancelled };

template <class T>
class ServiceTask {
 public:
  // A task whose outcome is `state` (with `result` and `error`) from `frames` frames after now on.
  static std::shared_ptr<ServiceTask> FinishAfterFrames(int frames, TaskState state, T result = T{},
                                                         std::string error = {}) {
    auto t = std::make_shared<ServiceTask>();
    t->readyFrame_ = CurrentFrame() + frames;
    t->outcome_ = state;
    t->result_ = std::move(result);
    t->error_ = std::move(error);
    return t;
  }
  static std::shared_ptr<ServiceTask> Finished(TaskState state, T result = T{}, std::string error = {}) {
    return FinishAfterFrames(0, state, std::move(result), std::move(error));
  }

  bool done() const { return outcome_ != TaskState::Running && CurrentFrame() >= readyFrame_; }
  TaskState state() const { return done() ? outcome_ : TaskState::Running; }
  bool completed() const { return state() == TaskState::Completed; }
  bool faulted() const { return state() == TaskState::Faulted; }
  bool cancelled() const { return state() == TaskState::Cancelled; }
  // Meaningful once done.
  const T& result() const { return result_; }
  const std::string& error() const { return error_; }

 private:
  static int CurrentFrame() { return Engine::Current() ? Engine::Current()->frameCount() : 0; }
  int readyFrame_ = 0;
  TaskState outcome_ = TaskState::Running;
  T result_{};
  std::string error_;
};

}  // namespace eng
