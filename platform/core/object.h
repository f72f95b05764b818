// Scene objects: GameObject (name, tag, layer, activation, components) and its Transform
// (local position/rotation/scale under a parent). See math.h for the coordinate conventions.
// Objects are owned by the engine; game code holds raw pointers to objects it knows outlive it,
// and Ref<T> for anything that may be destroyed first.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

// A key per type, compared by address: one object per T in the whole program (an inline
// variable), so keyed look-ups need neither type names nor string compares.
template <class T>
inline constexpr char kTypeKey = 0;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  GameObject* gameObject() const { return gameObject_; }

  // Local (parent-space) values.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(Vec3 e) { localRotation_ = Euler(e); }

  // World values.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(Euler(e)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vec3 forward() const { return Forward(rotation()); }
  Vec3 right() const { return Right(rotation()); }
  Vec3 up() const { return Up(rotation()); }
  // Turns so that forward points along f (up kept as world up).
  void SetForward(Vec3 f) { SetRotation(LookRotation(f, kUp)); }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

  // Rotates by Euler angles (degrees) about local axes (Space::Self) or world axes.
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void Translate(Vec3 d, Space space = Space::Self);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = kUp);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose (local values recomputed); otherwise locals are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const { return (i >= 0 && i < childCount()) ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name; a path "a/b" descends.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.f};
};

class GameObject {
 public:
  std::string name;
  std::string tag = "Untagged";

  explicit GameObject(std::string n);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  int layer() const { return layer_; }
  void SetLayer(int layer);
  // Sets the layer of this object and every descendant.
  void SetLayerRecursively(int layer);
  bool CompareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  // Adds a component; its Awake/OnEnable run now, or when the build in progress finishes,
  // or when the object first becomes active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first from this object; inactive children are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_.parent() ? g->transform_.parent()->gameObject() : nullptr)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // GetComponent / GetComponents for look-ups that run every frame (layout, drawing, pointer
  // hits): the answer is remembered until a component is added to or destroyed on this object.
  // Each entry pairs the component with its T view, so interfaces can be tested for enabled().
  // The reference is good until the next component is added to or destroyed on this object.
  template <class T>
  struct Found {
    Component* component;
    T* as;
  };
  template <class T>
  const std::vector<Found<T>>& CachedComponents() const {
    const void* key = &kTypeKey<T>;
    for (const auto& l : lookups_)
      if (l.first == key) return static_cast<const Lookup<T>&>(*l.second).found;
    auto l = std::make_unique<Lookup<T>>();
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) l->found.push_back({c.get(), t});
    const auto& found = l->found;
    lookups_.emplace_back(key, std::move(l));
    return found;
  }
  // Calls fn(Found<T>) for each; safe when fn adds or destroys components on this object (the
  // list is looked up again, by index, after every call).
  template <class T, class Fn>
  void ForEachCached(Fn&& fn) const {
    for (size_t i = 0; i < CachedComponents<T>().size(); ++i) {
      const Found<T> f = CachedComponents<T>()[i];  // a copy: fn may empty the cache
      fn(f);
    }
  }
  template <class T>
  T* CachedComponent() const {
    const auto& f = CachedComponents<T>();
    return f.empty() ? nullptr : f.front().as;
  }

  bool destroyed() const { return destroyPending_ || destroyed_; }
  const std::shared_ptr<Liveness>& liveness() const { return life_; }
  // Scene this object belongs to; -1 = kept across scene changes.
  int sceneHandle() const { return sceneHandle_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* ch : transform_.children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  struct LookupBase {
    virtual ~LookupBase() = default;
  };
  template <class T>
  struct Lookup final : LookupBase {
    std::vector<Found<T>> found;
  };

  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<std::pair<const void*, std::unique_ptr<LookupBase>>> lookups_;
  uint64_t serial_ = 0;  // creation order among the engine's objects
  size_t index_ = 0;     // position in the engine's object list
  std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool destroyed_ = false;
  int sceneHandle_ = 0;
};

// Weak reference to a GameObject or Component: reads as null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = p->liveness();
  }
  T* get() const {
    auto l = life_.lock();
    return (l && l->alive) ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<Liveness> life_;
};

// A named builder of an object tree, defined by scene data. Instantiate() creates the root and
// runs `build` on it; components added by the builder wake when the whole tree is built.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

// The 32 layers. 0 "Default", 2 "Ignore Raycast", 4 "Water", 5 "UI"; the game names others.
namespace Layers {
inline constexpr uint32_t kAll = 0xFFFFFFFFu;
inline constexpr uint32_t kDefaultRaycast = ~(1u << 2);
int NameToLayer(std::string_view name);   // -1 when unknown
std::string LayerToName(int layer);
// Names a layer (index 8..31 are free for the game). Returns false for a bad index.
bool SetLayerName(int layer, std::string_view name);
inline constexpr uint32_t Mask(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
uint32_t GetMask(std::initializer_list<std::string_view> names);
}  // namespace Layers

// --- Object lifetime and queries (act on the running engine) ---
GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
// Destroys at the end of the frame, or after `delaySeconds` of game time.
void Destroy(GameObject* obj, float delaySeconds = 0.f);
void Destroy(Component* c);
void DontDestroyOnLoad(GameObject* obj);

// Only active objects are found.
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
// By name; "a/b" walks a path from a root object.
GameObject* Find(std::string_view name);
std::vector<GameObject*> AllGameObjects(bool includeInactive);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (GameObject* g : AllGameObjects(includeInactive))
    if (auto* t = g->GetComponent<T>()) return t;
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (GameObject* g : AllGameObjects(includeInactive))
    for (auto* t : g->GetComponents<T>()) out.push_back(t);
  return out;
}

}  // namespace eng
