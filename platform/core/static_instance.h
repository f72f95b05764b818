// A manager's static instance (GameManager.instance, UIManager.Instance, ...) and its registering
// and clearing, written once.
//
// RunInstance: the static itself. It keeps its class's own name and reads and assigns as the
// pointer it was (`GData::Instance->Coins`, `if (!Instance)`), but the pointer belongs to the
// running engine's run state: a new engine starts with none, and two engines never see each
// other's managers. With no engine running (tools) the process keeps one of its own.
//
// StaticInstance: the manager holds one bound to its static, claims it in Awake and releases it
// in OnDestroy, and the member's destruction releases it too, so a manager destroyed without
// OnDestroy (an engine torn down, a test) never leaves the static naming freed memory.
//
//   static inline eng::RunInstance<UIManager> Instance;
//   eng::StaticInstance<&UIManager::Instance> instanceSlot_{this};
//
// Main thread only, like the engine itself.
#pragma once
#include <type_traits>

#include "platform/core/engine.h"

namespace eng {

template <class T>
class RunInstance {
 public:
  using Type = T;

  T* get() const { return Engine::CurrentRunStateOrDetached<Slot>().ptr; }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  const RunInstance& operator=(T* p) const {
    Engine::CurrentRunStateOrDetached<Slot>().ptr = p;
    return *this;
  }

  RunInstance() = default;
  RunInstance(const RunInstance&) = delete;

 private:
  struct Slot {
    T* ptr = nullptr;
  };
};

template <auto* Slot>
class StaticInstance {
 public:
  using T = typename std::remove_reference_t<decltype(*Slot)>::Type;

  explicit StaticInstance(T* owner) : owner_(owner) {}
  StaticInstance(const StaticInstance&) = delete;
  StaticInstance& operator=(const StaticInstance&) = delete;
  ~StaticInstance() { Release(); }

  // The owner becomes the instance (the last one created wins).
  void Claim() const { *Slot = owner_; }
  // The owner becomes the instance unless another one already is (the first one is kept); true
  // when the owner is the instance afterwards.
  bool ClaimIfFirst() const {
    if (*Slot && *Slot != owner_) return false;
    *Slot = owner_;
    return true;
  }
  // Clears the instance when it is the owner.
  void Release() const {
    if (*Slot == owner_) *Slot = nullptr;
  }

 private:
  T* const owner_;
};

}  // namespace eng
