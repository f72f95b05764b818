// UI layout traversal, event system and draw-list emission.
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/report.h"
#include "platform/core/time.h"
#include "platform/render/render_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_factory.h"

namespace eng {

// The report callback captures this, so the section must not outlive the system; the destructor
// removes it. Button rectangles are divided by the pixel scale to become window pixels: x = 200 at
// a scale of 2 is reported as 100.
UISystem::UISystem() : fonts_(std::make_unique<FontLibrary>()) {
  // "ui" in the run report: where the buttons are, so drivers and checks can aim at them by name.
  reportSection_ = Report::AddSection("ui", [this]() -> Json {
    Json buttons = Json::array();
    const Vec2 k = Input::windowPixelScale();  // drawable pixels per window pixel
    for (const ButtonInfo& b : VisibleButtons())
      buttons.push_back({{"name", b.name},
                         {"rect", Json::array({b.rect.x / k.x, b.rect.y / k.y, b.rect.w / k.x, b.rect.h / k.y})},
                         {"interactable", b.interactable}});
    return Json{{"buttons", std::move(buttons)}, {"clicks", clicks_}, {"cursor_locked", Input::cursorLocked()}};
  });
}
UISystem::~UISystem() { Report::RemoveSection(reportSection_); }

const ui::Sprites& UISystem::sprites() {
  if (!sprites_) sprites_ = std::make_unique<ui::Sprites>(ui::MakeSprites());
  return *sprites_;
}

UISystem* UISystem::Get() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<UISystem>() : nullptr;
}

// The order matters: hit testing reads the nodes that Layout has just built, and typing comes last
// so that it goes to the field focused by this frame's presses. Pointer events are therefore
// judged against positions from before this frame's updates.
void UISystem::PreUpdate() {
  AttachToRenderer();
  Layout();
  ProcessPointers();
  ProcessScripted();
  if (InputField* f = focused())
    f->HandleTyping(Input::inputString(), Input::GetKeyDown(Key::Backspace), Input::GetKeyDown(Key::Return));
}


void UISystem::AttachToRenderer() {
  // An id of 0 means not registered yet, so this is tried again each frame until a render system
  // exists.
  if (overlayId_ != 0) return;
  Engine* e = Engine::Current();
  RenderSystem* r = e ? e->GetSystem<RenderSystem>() : nullptr;
  if (!r) return;
  // The renderer may outlive this system: the overlay checks a token this system owns.
  std::weak_ptr<bool> token = token_;
  overlayId_ = r->AddOverlay([this, token](UIDrawList& list, Vec2i viewport) {
    if (token.expired()) return;
    // Set before Build, whose Layout reads the screen size back.
    Input::SetScreenSize(Vec2(viewport));
    // Build clears the list it is given, so it may write straight into it only while the list
    // holds no geometry. Otherwise the UI is built aside and appended.
    if (list.vertices.empty() && list.indices.empty()) {
      Build(list);
      return;
    }
    UIDrawList ui;
    Build(ui);
    AppendDrawList(list, ui);
  });
}

void UISystem::OnShutdown() {
  Engine* e = Engine::Current();
  if (RenderSystem* r = e ? e->GetSystem<RenderSystem>() : nullptr; r && overlayId_ != 0) r->RemoveOverlay(overlayId_);
  overlayId_ = 0;
}

// Source indices count from the source's own first vertex, so they are shifted by the vertices
// already present, and each command's firstIndex by the indices already present. Appending to 4
// vertices and 6 indices turns index 0 into 4 and firstIndex 0 into 6.
void AppendDrawList(UIDrawList& dst, const UIDrawList& src) {
  if (dst.vertices.empty() && dst.indices.empty()) {
    dst = src;
    return;
  }
  // Both bases must be read before the inserts below change the sizes.
  const auto vbase = uint32_t(dst.vertices.size()), ibase = uint32_t(dst.indices.size());
  dst.vertices.insert(dst.vertices.end(), src.vertices.begin(), src.vertices.end());
  for (uint32_t i : src.indices) dst.indices.push_back(i + vbase);
  for (UIDrawCmd c : src.cmds) {
    c.firstIndex += ibase;
    dst.cmds.push_back(std::move(c));
  }
}

void UISystem::OnSceneUnloading(const std::string&) {
  // Presses are forgotten without a release event. A finger still down is then unknown to
  // ProcessPointers, which treats its next report as a new press.
  pointers_.clear();
  if (focused_) {
    focused_ = nullptr;
    if (textInputHook_) textInputHook_(false);
  }
}

void UISystem::AddCanvas(Canvas* c) {
  for (auto& e : canvases_)
    if (e.first.get() == c) return;
  // The sequence number breaks ties between equal sorting orders. A canvas that is disabled and
  // enabled again gets a higher number, and so comes out on top of its equals.
  canvases_.emplace_back(c, canvasSeq_++);
}

void UISystem::RemoveCanvas(Canvas* c) {
  std::erase_if(canvases_, [c](const auto& e) { return e.first.get() == c; });
}

void Canvas::OnEnable() {
  if (UISystem* ui = UISystem::Get()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (UISystem* ui = UISystem::Get()) ui->RemoveCanvas(this);
}

// --- Layout ---

void UISystem::Layout() {
  // The list is rebuilt from scratch in drawing order: lower canvases first, parents before their
  // children. Drawing walks it forwards and hit testing backwards, so what is drawn last is hit
  // first.
  nodes_.clear();
  Vec2 screen = Input::screenSize();
  if (screen.x <= 0 || screen.y <= 0) screen = {1280.f, 720.f};
  if (!canvasesScanned_) {
    // Canvases enabled before this system existed announce themselves to nobody: find them once.
    canvasesScanned_ = true;
    for (Canvas* c : FindObjectsOfType<Canvas>())
      if (c->isActiveAndEnabled()) AddCanvas(c);
  }
  std::erase_if(canvases_, [](const auto& e) { return !e.first || !e.first->isActiveAndEnabled(); });
  std::vector<std::pair<Canvas*, uint64_t>> canvases;
  for (auto& [ref, seq] : canvases_) {
    Canvas* c = ref.get();
    // A canvas inside another one is laid out as a plain element of the outer one.
    bool nested = false;
    for (Transform* p = c->transform().parent(); p && !nested; p = p->parent())
      nested = p->gameObject()->CachedComponent<Canvas>() != nullptr;
    if (!nested) canvases.emplace_back(c, seq);
  }
  std::sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
    return a.first->sortingOrder != b.first->sortingOrder ? a.first->sortingOrder < b.first->sortingOrder
                                                          : a.second < b.second;
  });
  for (auto& [c, seq] : canvases) {
    float match = c->matchWidthOrHeight;
    // With expand set, match becomes exactly 0 or 1 by comparing aspect ratios. For a 1920x1080
    // reference (1.78), a 1024x768 screen (1.33) is narrower and gives 0; a 2400x1080 screen
    // (2.22) gives 1.
    if (c->expand && screen.y > 0 && c->referenceResolution.y > 0)
      match = screen.x / screen.y < c->referenceResolution.x / c->referenceResolution.y ? 0.f : 1.f;
    CanvasFrame f = ComputeCanvasFrame(screen, c->useSafeArea ? safeArea_ : UIRect{}, c->referenceResolution, match);
    c->SetScaleFactor(f.scale);
    Visit(c->gameObject(), f.root, f.toPx, f.toPx, 1.f, true, true, true);
  }
}

// Walks the tree depth first. Rectangles stay in canvas units while the transform carries the
// mapping to pixels. The root takes the canvas frame as its rectangle and skips its own scale; an
// inactive child is left out together with everything below it.
void UISystem::Visit(GameObject* g, const UIRect& parent, const UIXform& parentPx, const UIXform& canvasPx,
                     float alpha, bool interactable, bool blocks, bool isRoot) {
  if (!isRoot && !g->activeSelf()) return;
  auto* rt = g->CachedComponent<RectTransform>();
  // An object without a RectTransform passes its parent's rectangle on, so its children are laid
  // out as if it were not there.
  const UIRect rect = (isRoot || !rt) ? parent : ComputeRect(*rt, parent);
  UIXform x = parentPx;
  if (!isRoot) {
    const Vec3 s = g->transform().localScale();
    if (s.x != 1.f || s.y != 1.f) {
      const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
      // Scale changes only the mapping, not the rectangle, and keeps the pivot in place. An
      // element from x = 100 to 300 with a centred pivot and scale 2 appears from 0 to 400.
      x = parentPx.ScaledAbout(Vec2{rect.x, rect.y} + pivot * Vec2{rect.w, rect.h}, {s.x, s.y});
    }
  }
  // Nested groups combine: alpha 0.5 inside 0.5 gives 0.25. The two flags can only be turned off
  // on the way down, so an inner group can't re-enable what an outer one has disabled.
  if (auto* cg = g->CachedComponent<CanvasGroup>(); cg && cg->enabled()) {
    alpha *= Clamp01(cg->alpha);
    interactable = interactable && cg->interactable;
    blocks = blocks && cg->blocksRaycasts;
  }
  if (rt) rt->SetComputed(rect, x);
  g->ForEachCached<Selectable>([&](const auto& s) { s.as->SetGroupAllows(interactable); });
  nodes_.push_back({g, rt, rect, x, canvasPx, alpha, blocks, interactable});
  for (Transform* ch : g->transform().children())
    Visit(ch->gameObject(), rect, x, canvasPx, alpha, interactable, blocks, false);
}

// A linear search. The result points into nodes_, so it holds only until the next Layout; null
// means the object was not laid out.
const UISystem::Node* UISystem::NodeOf(const GameObject* g) const {
  for (const Node& n : nodes_)
    if (n.obj == g) return &n;
  return nullptr;
}

// --- Drawing ---

void UISystem::Build(UIDrawList& out) {
  out.Clear();
  // Laid out again because objects may have moved or changed since PreUpdate.
  Layout();
  for (const Node& n : nodes_)
    n.obj->ForEachCached<Selectable>([](const auto& s) { s.as->ApplyTint(); });
  const double now = Time::unscaledTime();
  // A glyph met for the first time can grow its atlas, which moves the atlas coordinates of the
  // texts drawn before it this frame: draw the frame again on the grown atlases (rare: a new
  // size or character set fills up).
  for (int pass = 0; pass < 3; ++pass) {
    // Read before drawing and compared after it: an unchanged generation means that no atlas grew
    // and every coordinate in the list is valid. The number of passes is capped at three, and the
    // last one is kept as it is.
    const uint32_t generation = fonts_->generation();
    if (pass > 0) out.Clear();
    PopulateNodes(out, now);
    if (fonts_->generation() == generation) break;
  }
}

void UISystem::PopulateNodes(UIDrawList& out, double now) {
  UIDrawListBuilder b(out);
  for (const Node& n : nodes_) {
    UIDrawContext ctx;
    ctx.builder = &b;
    ctx.rect = n.rect;
    ctx.toPx = n.toPx;
    ctx.canvasToPx = n.canvasPx;
    ctx.alpha = n.alpha;
    ctx.fonts = fonts_.get();
    ctx.realTime = now;
    // Skipping a node needs no special care for its children: alpha is multiplied down the tree,
    // so theirs is 0 too.
    if (n.alpha <= 0.f || n.toPx.scale.x == 0.f || n.toPx.scale.y == 0.f) continue;
    auto* gr = n.obj->CachedComponent<Graphic>();
    if (gr && gr->enabled()) gr->Populate(ctx);
    // Overlays come after the object's own graphic and so cover it.
    n.obj->ForEachCached<IUIOverlay>([&](const auto& o) {
      if (o.component->enabled()) o.as->PopulateOverlay(ctx);
    });
  }
}

// --- Hit testing ---

GameObject* UISystem::Raycast(Vec2 px) const {
  // Goes backwards so that the topmost element wins. Alpha is not tested: a fully transparent
  // element still takes the pointer unless a group turns blocksRaycasts off.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    const Node& n = *it;
    if (!n.blocks || n.toPx.scale.x == 0.f || n.toPx.scale.y == 0.f) continue;
    auto* gr = n.obj->CachedComponent<Graphic>();
    if (!gr || !gr->enabled() || !gr->raycastTarget) continue;
    // The pixel is mapped back into canvas units, where the rectangle is unscaled. This needs the
    // inverse, which a zero scale doesn't have.
    if (n.rect.Contains(n.toPx.Inverse(px))) return n.obj;
  }
  return nullptr;
}

// Climbs from the hit object, so a press on a button's label finds the button. It stops at the
// first enabled handler even if that one doesn't accept presses, so a non-interactable button
// doesn't pass them to its parent.
GameObject* UISystem::HandlerFor(GameObject* hit) const {
  for (GameObject* g = hit; g && NodeOf(g); g = g->transform().parent() ? g->transform().parent()->gameObject() : nullptr)
    for (const auto& p : g->CachedComponents<IPointerHandler>())
      if (p.component->enabled()) return g;
  return nullptr;
}

bool UISystem::Accepts(GameObject* h) const {
  const Node* n = NodeOf(h);
  // The node's flag dates from the last Layout, so the active state is asked afresh: a handler may
  // have hidden the object since.
  if (!n || !n->interactable || !h->activeInHierarchy()) return false;
  for (const auto& p : h->CachedComponents<IPointerHandler>())
    if (p.component->enabled() && p.as->AcceptsPointer()) return true;
  return false;
}

void UISystem::Send(GameObject* h, const PointerEvent& e, void (IPointerHandler::*fn)(const PointerEvent&)) {
  if (!h || h->destroyed()) return;
  // Handlers may add components while they run: call the ones present now.
  std::vector<std::pair<IPointerHandler*, std::weak_ptr<Liveness>>> targets;
  const bool always = fn == &IPointerHandler::OnPointerUp;  // a release always reaches the press
  for (const auto& p : h->CachedComponents<IPointerHandler>())
    if (p.component->enabled() && (always || p.as->AcceptsPointer())) targets.emplace_back(p.as, p.component->liveness());
  for (auto& [p, life] : targets) {
    // An earlier handler may have destroyed a later one, so each is checked just before its call.
    auto l = life.lock();
    if (l && l->alive) (p->*fn)(e);
  }
}

std::vector<UISystem::ButtonInfo> UISystem::VisibleButtons() const {
  std::vector<ButtonInfo> out;
  const Vec2 screen = Input::screenSize();
  for (const Node& n : nodes_) {
    if (n.alpha <= 0.f || n.toPx.scale.x == 0.f || n.toPx.scale.y == 0.f || !n.obj->activeInHierarchy()) continue;
    bool button = false;
    for (const auto& p : n.obj->CachedComponents<IPointerHandler>())
      if (p.component->enabled() && p.as->IsButton()) button = true;
    if (!button) continue;
    UIRect r = n.toPx.Apply(n.rect);
    // A negative scale flips the rectangle: x = 300 with width -100 becomes x = 200 with width
    // 100.
    if (r.w < 0) r = {r.x + r.w, r.y, -r.w, r.h};
    if (r.h < 0) r = {r.x, r.y + r.h, r.w, -r.h};
    if (r.w <= 0.f || r.h <= 0.f || r.x >= screen.x || r.y >= screen.y || r.x + r.w <= 0.f || r.y + r.h <= 0.f) continue;
    // A button under another element that takes the pointer (a loading cover, a full-screen ad)
    // is there but cannot be pressed: a press at its centre must reach it.
    const Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    GameObject* hit = Raycast(centre);
    // A hit on a child, such as the label, still counts because HandlerFor leads back to the
    // button.
    out.push_back({n.obj->name, r, Accepts(n.obj) && hit && HandlerFor(hit) == n.obj});
  }
  return out;
}

bool UISystem::PointerTakenByUI(int id) const {
  auto it = pointers_.find(id);
  return it != pointers_.end() && it->second.overUI;
}

InputField* UISystem::focused() const { return focused_.get(); }

void UISystem::Focus(InputField* f) {
  InputField* prev = focused_.get();
  if (prev == f) return;
  // The old field is deactivated while it is still the focused one, so that an Unfocus call made
  // from there can't clear the new focus.
  if (prev) prev->DeactivateInputField();
  focused_ = f;
  if (textInputHook_) textInputHook_(true);
}

void UISystem::Unfocus(InputField* f) {
  // A late call from a field that has already lost focus must not take it from the current one.
  if (focused_.get() != f) return;
  focused_ = nullptr;
  if (textInputHook_) textInputHook_(false);
}

// --- Pointers ---

void UISystem::PointerBegan(int id, Vec2 pos) {
  PointerState& s = pointers_[id];
  s = PointerState{};
  s.last = s.pressPos = pos;
  GameObject* hit = Raycast(pos);
  GameObject* h = hit ? HandlerFor(hit) : nullptr;
  // A press anywhere but on the focused field ends its editing, including a press on empty space.
  if (InputField* f = focused(); f && (!h || h != f->gameObject())) f->DeactivateInputField();
  // The pointer stays recorded with overUI false, so a press that began outside the UI remains the
  // game's even if it later moves over an element.
  if (!hit) return;
  s.overUI = true;
  Input::ConsumePointer(id);
  if (h && Accepts(h)) {
    s.pressed = h;
    Send(h, {id, pos, {0, 0}, pos, h, false}, &IPointerHandler::OnPointerDown);
  }
}

void UISystem::PointerMoved(int id, Vec2 pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  PointerState& s = it->second;
  if (s.overUI) Input::ConsumePointer(id);
  const Vec2 delta = pos - s.last;
  s.last = pos;
  // Drags go to the object that was pressed, wherever the pointer is now; this lets the stick
  // follow a finger beyond its ring.
  GameObject* h = s.pressed.get();
  if (h && h->activeInHierarchy() && (delta.x != 0.f || delta.y != 0.f))
    Send(h, {id, pos, delta, s.pressPos, h, false}, &IPointerHandler::OnDrag);
}

void UISystem::PointerEnded(int id, Vec2 pos, bool canceled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler runs, so handlers already see the pointer as gone.
  PointerState s = it->second;
  pointers_.erase(it);
  if (s.overUI) Input::ConsumePointer(id);
  GameObject* h = s.pressed.get();
  if (!h) return;
  PointerEvent e{id, pos, pos - s.last, s.pressPos, h, false};
  Send(h, e, &IPointerHandler::OnPointerUp);
  if (canceled) return;
  // A click needs the release to land on the handler that was pressed. Accepts is asked again
  // because OnPointerUp may have disabled it. Leaving the button and coming back before the
  // release still clicks.
  GameObject* hit = Raycast(pos);
  if (hit && HandlerFor(hit) == h && Accepts(h)) {
    ++clicks_;
    Send(h, e, &IPointerHandler::OnPointerClick);
  }
}

void UISystem::ProcessPointers() {
  // Fingers (ids 0 and up). The SDL layer has already dropped the mouse events that platforms
  // make out of touches, so the mouse below is always a real mouse.
  const std::vector<Touch>& touches = Input::touches();
  std::vector<int> gone;  // touches that vanished without an end (focus loss) are canceled
  for (auto& [id, s] : pointers_) {
    if (id < 0) continue;
    bool present = std::any_of(touches.begin(), touches.end(), [id = id](const Touch& t) { return t.fingerId == id; });
    // Collected first, because PointerEnded erases from the map being walked here.
    if (!present) gone.push_back(id);
  }
  for (int id : gone) PointerEnded(id, pointers_[id].last, true);
  for (const Touch& t : touches) {
    if (t.fingerId < 0) continue;
    const bool known = pointers_.count(t.fingerId) > 0;
    switch (t.phase) {
      case TouchPhase::Began: PointerBegan(t.fingerId, t.position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        // A finger may be reported as moving without a known press, for example after a scene
        // change cleared the pointers; it then starts one here.
        if (!known) PointerBegan(t.fingerId, t.position);
        else PointerMoved(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // A tap inside one frame: its press first, where the finger went down.
        if (!known && t.pressedThisFrame) PointerBegan(t.fingerId, t.position - t.deltaPosition);
        PointerEnded(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
        break;
    }
  }

  // The mouse, its own pointer. A locked cursor belongs to the look controls, not to the UI.
  const Vec2 pos = Input::mousePosition();
  bool known = pointers_.count(kMousePointerId) > 0;
  if (Input::cursorLocked() && !Input::touchScreen()) {
    // Ended as canceled, so a held button is released without a click.
    if (known) PointerEnded(kMousePointerId, pos, true);
    return;
  }
  const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0), held = Input::GetMouseButton(0);
  // Several edges may fall between two frames: a release then a new press, or a whole click.
  if (known && (up || !held)) {
    PointerEnded(kMousePointerId, pos, false);
    known = false;
  }
  if (down) {
    PointerBegan(kMousePointerId, pos);
    // Pressed and released within one frame: the button is no longer held, so the press is ended
    // at once and still clicks.
    if (!held) PointerEnded(kMousePointerId, pos, false);
  } else if (known) {
    PointerMoved(kMousePointerId, pos);
  }
}

void UISystem::ProcessScripted() {
  for (const ScriptedUIEvent& e : Input::TakeScriptedUIEvents()) ScriptedPress(e.object, e.kind);
}

bool UISystem::ScriptedPress(const std::string& name, ScriptedUIEvent::Kind kind) {
  GameObject* obj = nullptr;
  // Searches backwards so that, among objects sharing a name, the topmost active one is chosen.
  for (auto it = nodes_.rbegin(); it != nodes_.rend() && !obj; ++it)
    if (it->obj->name == name && it->obj->activeInHierarchy()) obj = it->obj;
  if (!obj)
    if (GameObject* g = Find(name); g && NodeOf(g)) obj = g;
  if (!obj) {
    Log::Warning("Scripted UI press: no active UI object named \"" + name + "\"");
    return false;
  }
  // Goes straight to the handler without a Raycast, so an element covering the button doesn't stop
  // a scripted press.
  GameObject* h = HandlerFor(obj);
  if (!h || !Accepts(h)) {
    Log::Warning("Scripted UI press: \"" + name + "\" is not interactable");
    return false;
  }
  // Accepts has already found this node, so it can't be null here.
  const Node* n = NodeOf(h);
  const UIRect r = n->toPx.Apply(n->rect);
  const Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  PointerEvent e{kScriptedPointerId, c, {0, 0}, c, h, true};
  if (kind != ScriptedUIEvent::Up)
    if (InputField* f = focused(); f && f->gameObject() != h) f->DeactivateInputField();
  if (kind == ScriptedUIEvent::Down || kind == ScriptedUIEvent::Click) Send(h, e, &IPointerHandler::OnPointerDown);
  if (kind == ScriptedUIEvent::Up || kind == ScriptedUIEvent::Click) Send(h, e, &IPointerHandler::OnPointerUp);
  // Only the Click kind counts as a click; separate Down and Up events send no OnPointerClick.
  // Accepts is repeated because the handlers just called may have disabled the object.
  if (kind == ScriptedUIEvent::Click && Accepts(h)) {
    ++clicks_;
    Send(h, e, &IPointerHandler::OnPointerClick);
  }
  return true;
}

}  // namespace eng
