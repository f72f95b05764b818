// RunField: a static field of a game class (AdConstants::adDelay, HalvexRemoteConfig::timerAD, ...)
// whose value belongs to the running engine rather than to the process. The class keeps its
// field's name and callers read and write it as before; the value lives in one plain struct of
// the class's values held in the engine's run state, so a new engine starts from the struct's
// defaults and two engines never share a value. With no engine running (tools) the process keeps
// one struct of its own.
//
//   struct AdSwitchValues { bool limitAds = false; ... };
//   struct AdSwitches { static inline eng::RunField<&AdSwitchValues::limitAds> limitAds; };
//
// Main thread only, like the engine itself.
#pragma once
#include <type_traits>
#include <utility>

#include "platform/core/engine.h"

namespace eng {

namespace detail {
template <class M>
struct MemberOf;
template <class T, class C>
struct MemberOf<T C::*> {
  using Type = T;
  using Owner = C;
};
}  // namespace detail

template <auto Member>
class RunField {
 public:
  using T = typename detail::MemberOf<decltype(Member)>::Type;
  using Values = typename detail::MemberOf<decltype(Member)>::Owner;

  // The running engine's value.
  T& get() const { return Engine::CurrentRunStateOrDetached<Values>().*Member; }
  operator T&() const { return get(); }
  T* operator->() const { return &get(); }

  RunField() = default;
  RunField(const RunField&) = delete;
  const RunField& operator=(const RunField& other) const {
    get() = other.get();
    return *this;
  }
  const RunField& operator=(const T& v) const {
    get() = v;
    return *this;
  }
  template <class U>
    requires std::is_assignable_v<T&, U&&>
  const RunField& operator=(U&& v) const {
    get() = std::forward<U>(v);
    return *this;
  }
  template <class U>
  const RunField& operator+=(U&& v) const {
    get() += std::forward<U>(v);
    return *this;
  }
  template <class U>
  const RunField& operator-=(U&& v) const {
    get() -= std::forward<U>(v);
    return *this;
  }

  // Containers and texts read as they did.
  auto begin() const
    requires requires(T& t) { t.begin(); }
  {
    return get().begin();
  }
  auto end() const
    requires requires(T& t) { t.end(); }
  {
    return get().end();
  }
  bool empty() const
    requires requires(T& t) { t.empty(); }
  {
    return get().empty();
  }
  auto size() const
    requires requires(T& t) { t.size(); }
  {
    return get().size();
  }
  void clear() const
    requires requires(T& t) { t.clear(); }
  {
    get().clear();
  }
  // Values that test as true or false (a pending action) do so here too.
  explicit operator bool() const
    requires(std::is_class_v<T> && std::is_constructible_v<bool, T&>)
  {
    return bool(get());
  }
  // Class values compare as themselves (numbers and enums compare through the conversion).
  friend bool operator==(const RunField& a, const T& b)
    requires std::is_class_v<T>
  {
    return a.get() == b;
  }
};

// RunEvent: a static event of a game class (AdController::noRewardedVideoMethod, ...) whose
// listeners belong to the running engine; read and used as the listener list it holds
// (AddListener, RemoveListener, RemoveAllListeners, listenerCount, Invoke).
template <auto Member>
class RunEvent {
 public:
  using E = typename detail::MemberOf<decltype(Member)>::Type;
  using Values = typename detail::MemberOf<decltype(Member)>::Owner;

  E& get() const { return Engine::CurrentRunStateOrDetached<Values>().*Member; }
  RunEvent() = default;
  RunEvent(const RunEvent&) = delete;
  RunEvent& operator=(const RunEvent&) = delete;

  template <class F>
  int AddListener(F&& fn) const {
    return get().AddListener(std::forward<F>(fn));
  }
  void RemoveListener(int id) const { get().RemoveListener(id); }
  void RemoveAllListeners() const { get().RemoveAllListeners(); }
  int listenerCount() const { return get().listenerCount(); }
  template <class... A>
  void Invoke(A&&... args) const {
    get().Invoke(std::forward<A>(args)...);
  }
};

}  // namespace eng
