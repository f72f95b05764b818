// GenericSingletonClass: base of managers that keep one instance across scenes.
#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/object.h"

// T derives from GenericSingletonClass<T>. The first object created registers itself and
// survives scene changes; any later one is destroyed. A derived Awake must call this Awake
// first. Instance() finds or creates one on demand (needs a running engine).
template <class T>
class GenericSingletonClass : public eng::Component {
 public:
  static inline T* instance = nullptr;

  static T* Instance() {
    if (!instance) {
      if (T* found = eng::FindObjectOfType<T>()) {
        Register(found);
      } else {
        eng::GameObject* go = eng::CreateGameObject(TypeName());
        T* made = go->AddComponent<T>();
        if (!instance) Register(made);  // Awake registers it unless it was deferred
      }
    }
    return instance;
  }

  void Awake() override {
    eng::DontDestroyOnLoad(gameObject());
    if (instance && registered_ != this) eng::Destroy(gameObject());
    else Register(static_cast<T*>(this));
  }
  void OnDestroy() override {
    if (registered_ == this) Clear();
  }
  ~GenericSingletonClass() override {
    if (registered_ == this) Clear();
  }

 private:
  static void Register(T* t) {
    instance = t;
    registered_ = t;
  }
  static void Clear() {
    instance = nullptr;
    registered_ = nullptr;
  }
  // The unqualified class name of T, as the created object's name.
  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && full) ? full.get() : typeid(T).name();
    auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
  }
  // The registered object seen as this base, so the destructor can compare without touching T.
  static inline GenericSingletonClass* registered_ = nullptr;
};
