// A run-time listener list (a button's click, a slider's value change). Listeners may add or
// remove listeners, including all of them, while the event is being delivered: the delivery
// uses the list as it was when it began, minus listeners removed in the meantime.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    auto e = std::make_shared<Entry>(Entry{nextId_++, std::move(fn), true});
    entries_.push_back(e);
    return e->id;
  }
  void RemoveListener(int id) {
    for (auto& e : entries_)
      if (e->id == id) e->live = false;
    Prune();
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e->live = false;
    entries_.clear();
  }
  int listenerCount() const { return int(entries_.size()); }

  void Invoke(Args... args) {
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (e->live && e->fn) e->fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
    bool live;
  };
  void Prune() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->live; }),
                   entries_.end());
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  int nextId_ = 1;
};

}  // namespace eng
