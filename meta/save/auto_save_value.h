// AutoSaveValue: a value holder that announces every assignment (the game data saves on it).
#pragma once
#include <functional>
#include <utility>
#include <vector>

template <typename T>
class AutoSaveValue {
 public:
  T value;
  // Called in order after every assignment through SetValue. A public list, not an event:
  // the game data adds its save operation here.
  std::vector<std::function<void()>> OnValueChanged;

  // Stores the initial value without announcing it.
  explicit AutoSaveValue(T initialValue) : value(std::move(initialValue)) {}

  const T& Value() const { return value; }
  // Stores the value, then announces it: always, also when it equals the old one, so an
  // assignment always rewrites the save file.
  void SetValue(T newValue) {
    value = std::move(newValue);
    // A callback may add callbacks; those hear the next assignment, not this one.
    const std::size_t n = OnValueChanged.size();
    for (std::size_t i = 0; i < n && i < OnValueChanged.size(); ++i) {
      auto callback = OnValueChanged[i];
      if (callback) callback();
    }
  }
};
