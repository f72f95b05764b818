// Transform arithmetic, GameObject activation and component attachment, layer names, and the
// free functions that reach the running engine.
#include "platform/core/object.h"

#include <array>
#include <cassert>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

// ---------------- Transform ----------------

Mat4 Transform::localToWorldMatrix() const {
  // The recursion puts the parent's matrix on the left at each level, so the result is root * ...
  // * parent * local. Nothing is cached: each call costs one matrix product per ancestor.
  Mat4 local = TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vec3 Transform::position() const {
  // The local position lives in parent space, so this object's own rotation and scale play no
  // part. Under an unrotated parent at (10,0,0) with scale 2, local (1,0,0) gives world (12,0,0).
  return parent_ ? Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1.f)) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
  // The inverse of position(): needs an invertible parent matrix, so no ancestor may have a zero
  // scale on an axis.
  localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.f)) : p;
}

Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(Quat q) {
  // World rotation is parent * local, so the local part is inverse(parent) * q. Normalising keeps
  // rounding errors from building up over repeated turns.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
}

// Multiplies scales axis by axis and ignores rotations, so below a rotated, unevenly scaled parent
// it only approximates the true world scale.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.f)); }

void Transform::Rotate(Vec3 e, Space space) {
  Quat q = Euler(e);
  // The side of the product picks the axes: q on the right turns about the object's own axes, q on
  // the left about the world's.
  if (space == Space::Self)
    localRotation_ = glm::normalize(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  Quat q = AngleAxis(degrees, axis);
  if (space == Space::Self)
    localRotation_ = glm::normalize(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  // Turns the offset from the pivot, then adds the pivot back. From (3,0,0) around (1,0,0), 180
  // degrees about y turns the offset (2,0,0) into (-2,0,0), giving (-1,0,0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::Translate(Vec3 d, Space space) {
  // A Self move is rotated but not scaled, so the distance covered stays in world units.
  SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 f = target - position();
  // A target at the object's own position gives no direction, so the rotation is left as it was.
  if (glm::length(f) > 1e-9f) SetRotation(LookRotation(f, worldUp));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  // A cycle would make the walks up parent_ here and in activeInHierarchy() run forever.
  if (p && (p == this || p->IsChildOf(this))) {
    Log::Error("Transform.SetParent: refusing to parent an object under its own descendant");
    return;
  }
  // The world pose must be read before parent_ changes, because all three values are computed
  // through it.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // Dividing the old world scale by the new parent's gives the local scale: 6 under a parent of
    // 2 becomes 3. An axis where the parent is zero takes the world value instead of dividing by
    // zero.
    Vec3 ps = p ? p->lossyScale() : Vec3(1.f);
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  // A child takes its new parent's scene.
  if (p) gameObject_->sceneHandle_ = p->gameObject_->sceneHandle_;
  // Moving under another parent can change activeInHierarchy() without touching activeSelf_, so
  // the engine is told here as well as in SetActive.
  if (Engine* e = Engine::Current()) e->OnActivationChanged(gameObject_);
}

Transform* Transform::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject_->name == head && !c->gameObject_->destroyed()) {
      if (slash == std::string_view::npos) return c;
      // A failed descent does not end the search: with two children named "a", "a/b" tries the
      // second when the first has no "b".
      if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
  }
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at this object, so a transform counts as a child of itself; SetParent's check relies on
  // the walk covering every ancestor.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, so the largest index means the end. With three siblings two remain,
  // and the 1 << 30 from SetAsLastSibling becomes 2.
  index = std::clamp(index, 0, int(s.size()));
  s.insert(s.begin() + index, this);
}

// ---------------- GameObject ----------------

GameObject::GameObject(std::string n) : name(std::move(n)) {}

// A Ref checks this flag as well as its weak pointer, so it reads null even while someone else
// still shares the Liveness.
GameObject::~GameObject() { life_->alive = false; }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("GameObject.SetLayer: layer out of range 0..31");
    return;
  }
  layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : transform_.children()) c->gameObject()->SetLayerRecursively(layer);
}

bool GameObject::activeInHierarchy() const {
  // One inactive object anywhere up the chain is enough to make the answer false.
  for (const GameObject* g = this; g;
       g = g->transform_.parent() ? g->transform_.parent()->gameObject() : nullptr)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Stored before the engine is told, so activeInHierarchy() already gives the new answer during
  // the call.
  activeSelf_ = on;
  if (Engine* e = Engine::Current()) e->OnActivationChanged(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  // Remembered look-ups, including those that found nothing, may now be out of date. This also
  // ends the life of references returned by CachedComponents.
  lookups_.clear();
  // Comes last so that the engine sees a component with its owner set and already in the list.
  if (Engine* e = Engine::Current()) e->OnComponentAttached(raw);
}

// ---------------- Layers ----------------

namespace {
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

namespace Layers {
int NameToLayer(std::string_view name) {
  auto& n = LayerNames();
  // Unnamed slots such as 3 are skipped, so an empty name gives -1. If two layers share a name,
  // the lowest index wins.
  for (int i = 0; i < 32; ++i)
    if (!n[i].empty() && n[i] == name) return i;
  return -1;
}
std::string LayerToName(int layer) { return layer >= 0 && layer < 32 ? LayerNames()[layer] : std::string(); }
bool SetLayerName(int layer, std::string_view name) {
  // Layers 0 to 7 are reserved and cannot be renamed, even those that have no name.
  if (layer < 8 || layer > 31) return false;
  LayerNames()[layer] = std::string(name);
  return true;
}
uint32_t GetMask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  // An unknown name gives -1, which Mask turns into 0, so it adds no bits. "Water" and "UI" give
  // 16 | 32 = 48.
  for (auto n : names) m |= Mask(NameToLayer(n));
  return m;
}
}  // namespace Layers

// ---------------- Free functions ----------------

namespace {
Engine& E() {
  Engine* e = Engine::Current();
  // Creating and destroying objects needs a running engine, while the queries further down test
  // for one themselves and come back empty.
  assert(e && "no running engine");
  return *e;
}
}  // namespace

GameObject* CreateGameObject(std::string name, Transform* parent) { return E().CreateObject(std::move(name), parent); }

GameObject* Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
  return E().InstantiateTemplate(t, position, rotation, parent, true);
}
GameObject* Instantiate(const Template& t, Transform* parent) {
  return E().InstantiateTemplate(t, Vec3(0.f), Identity(), parent, false);
}

void Destroy(GameObject* obj, float delaySeconds) {
  if (obj) E().DestroyObject(obj, delaySeconds);
}
void Destroy(Component* c) {
  if (c) E().DestroyComponent(c);
}
void DontDestroyOnLoad(GameObject* obj) {
  if (obj) E().MarkPersistent(obj);
}

std::vector<GameObject*> AllGameObjects(bool includeInactive) {
  std::vector<GameObject*> out;
  Engine* e = Engine::Current();
  if (!e) return out;
  // The full object count is an upper bound, so the loop never reallocates. Callers get a copy of
  // the list, in the engine's order.
  out.reserve(e->objectCount());
  for (auto& g : e->objects())
    if (g && !g->destroyed() && (includeInactive || g->activeInHierarchy())) out.push_back(g.get());
  return out;
}

namespace {
// The first live, active object in creation order that `match` accepts; stops there, so a find
// that succeeds early costs little however many objects the scene holds.
template <class Match>
GameObject* FirstActive(Match match) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  // The match runs before activeInHierarchy() because that walks the ancestors, a cost worth
  // paying only for candidates.
  for (auto& g : e->objects())
    if (g && !g->destroyed() && match(*g) && g->activeInHierarchy()) return g.get();
  return nullptr;
}
}  // namespace

GameObject* FindWithTag(std::string_view tag) {
  return FirstActive([tag](const GameObject& g) { return g.tag == tag; });
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* g : AllGameObjects(false))
    if (g->tag == tag) out.push_back(g);
  return out;
}

GameObject* Find(std::string_view name) {
  size_t slash = name.find('/');
  // A plain name matches at any depth, while a path must begin at a root object.
  if (slash == std::string_view::npos) return FirstActive([name](const GameObject& g) { return g.name == name; });
  std::string_view head = name.substr(0, slash);
  // For "Room/Door/Handle", roots named "Room" are searched for "Door/Handle". If the object found
  // is inactive, the next root of that name is tried.
  for (GameObject* g : AllGameObjects(false))
    if (!g->transform().parent() && g->name == head)
      if (Transform* t = g->transform().Find(name.substr(slash + 1)); t && t->gameObject()->activeInHierarchy())
        return t->gameObject();
  return nullptr;
}

}  // namespace eng
