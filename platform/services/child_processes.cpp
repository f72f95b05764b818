// ChildProcesses: non-blocking waits on the game's helper programs.
#include "platform/services/child_processes.h"

#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/core/log.h"

namespace eng {

void ChildProcesses::Watch(pid_t pid, std::function<void(bool)> ended) {
  Engine* e = Engine::Current();
  if (!e) {
    int status = 0;
    ::waitpid(pid, &status, WNOHANG);
    return;
  }
  ChildProcesses* system = e->GetSystem<ChildProcesses>();
  if (!system) system = e->AddSystem(std::make_unique<ChildProcesses>());
  system->children_.push_back({pid, std::move(ended)});
}

void ChildProcesses::PostUpdate() {
  if (!children_.empty()) Collect();
}

void ChildProcesses::OnShutdown() { Collect(); }

void ChildProcesses::Collect() {
  std::vector<std::pair<std::function<void(bool)>, bool>> finished;  // callback, succeeded
  for (size_t i = 0; i < children_.size();) {
    int status = 0;
    const pid_t r = ::waitpid(children_[i].pid, &status, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR)) {
      ++i;
      continue;
    }
    Child c = std::move(children_[i]);
    children_.erase(children_.begin() + long(i));
    if (r < 0) {
      // Someone else collected it: how it ended is unknown, so nobody is told it failed.
      Log::Warning("Child process " + std::to_string(c.pid) + " was already collected");
      continue;
    }
    finished.emplace_back(std::move(c.ended), WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Callbacks run after the list is settled, so one may start another child.
  for (auto& [ended, ok] : finished)
    if (ended) ended(ok);
}

}  // namespace eng
