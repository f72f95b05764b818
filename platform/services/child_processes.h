// ChildProcesses: the helper programs the game starts (the link opener) are waited for here, so
// none is left behind as a defunct process, and whoever started one hears how it ended. The
// engine system looks at each watched child once a frame without blocking.
//
// Usage: eng::ChildProcesses::Watch(pid, [](bool succeeded) { ... }); the callback runs on the
// main thread, in the frame after the child ended, with whether it exited with status 0.
#pragma once
#include <sys/types.h>

#include <functional>
#include <vector>

#include "platform/core/engine.h"

namespace eng {

class ChildProcesses final : public EngineSystem {
 public:
  // Watches `pid` (a child of this process) on the running engine, adding the system to it on
  // first use. Without an engine the child is waited for once, without blocking.
  static void Watch(pid_t pid, std::function<void(bool succeeded)> ended);

  void PostUpdate() override;
  // A last look: children that ended are collected; those still running are left to the system.
  void OnShutdown() override;
  size_t watching() const { return children_.size(); }

 private:
  struct Child {
    pid_t pid;
    std::function<void(bool)> ended;
  };
  // Collects the children that ended and tells their callbacks.
  void Collect();
  std::vector<Child> children_;
};

}  // namespace eng
