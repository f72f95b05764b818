// StaticInstance: the registering and clearing of a manager's static instance (GameManager.instance,
// UIManager.Instance, ...), written once. The static keeps its class's own name; the manager holds
// a StaticInstance member bound to it, claims it in Awake and releases it in OnDestroy, and the
// member's destruction releases it too, so a manager destroyed without OnDestroy (an engine torn
// down, a test) never leaves the static naming freed memory.
//
//   static inline UIManager* Instance = nullptr;
//   eng::StaticInstance<&UIManager::Instance> instanceSlot_{this};
#pragma once
#include <type_traits>

namespace eng {

template <auto* Slot>
class StaticInstance {
 public:
  using T = std::remove_pointer_t<std::remove_reference_t<decltype(*Slot)>>;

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
