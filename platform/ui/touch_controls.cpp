// Touch stick, look area, buttons and their canvas.
#include "platform/ui/touch_controls.h"

#include <cmath>

#include "platform/core/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_factory.h"

namespace eng {
namespace {

// Falls back to 1 outside a canvas or for a scale that isn't positive, because OnDrag divides by
// the result.
float CanvasScaleOf(const Component& c) {
  const Canvas* cv = c.gameObject() ? c.gameObject()->GetComponentInParent<Canvas>() : nullptr;
  float s = cv ? cv->scaleFactor() : 1.f;
  return s > 0 ? s : 1.f;
}

}  // namespace

// --- Stick ---

void TouchJoystick::Track(const PointerEvent& e) {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  // Without a computed rect there is no centre to measure from, and radius is a divisor below.
  if (!rt || !rt->laidOut() || radius <= 0.f) return;
  const UIRect r = rt->rect();
  const Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  Vec2 off = rt->ScreenToCanvas(e.position) - centre;  // canvas units, y down
  const float len = glm::length(off);
  // Pulls the offset back onto the circle without turning it: with radius 110, an offset of (220,
  // 0) is halved to (110, 0), a full deflection of 1.
  if (len > radius) off *= radius / len;
  if (RectTransform* k = knob.get()) k->anchoredPosition = off;
  // The offset points down and the axis points up, hence the minus: 55 units above the centre at
  // radius 110 gives +0.5.
  Set({off.x / radius, -off.y / radius});
}

void TouchJoystick::Set(Vec2 v) {
  value_ = v;
  Input::SetVirtualAxis(horizontalAxis, v.x);
  Input::SetVirtualAxis(verticalAxis, v.y);
  if (v == Vec2{0, 0})
    if (RectTransform* k = knob.get()) k->anchoredPosition = {0, 0};
}

// --- Look area ---

void TouchLookArea::OnDrag(const PointerEvent& e) {
  // The drag arrives in pixels, so dividing by the canvas scale makes it canvas units: at scale 2,
  // sensitivity 0.1 and look scale 1, 30 pixels give 1.5.
  const float k = sensitivity * Input::touchLookScale() / CanvasScaleOf(*this);
  Input::AddVirtualAxisDelta(xAxis, e.delta.x * k);
  Input::AddVirtualAxisDelta(yAxis, -e.delta.y * k);  // dragging up looks up
}

// --- Buttons ---

void TouchButton::OnPointerDown(const PointerEvent&) {
  pressed_ = true;
  if (!buttonName.empty()) Input::SetVirtualButton(buttonName, true);
  onPointerDown.Invoke();
}

void TouchButton::OnPointerUp(const PointerEvent&) {
  // Ignores a release without a press, such as one that follows the release OnDisable has already
  // made.
  if (!pressed_) return;
  pressed_ = false;
  if (!buttonName.empty()) Input::SetVirtualButton(buttonName, false);
  onPointerUp.Invoke();
}

// UISystem::Send skips disabled components, so a button disabled while held must release its
// virtual button itself.
void TouchButton::OnDisable() {
  if (pressed_) OnPointerUp({});
}

// --- Touch-only elements ---

void TouchOnlyGroup::Awake() {
  if (!gameObject()->GetComponent<CanvasGroup>()) gameObject()->AddComponent<CanvasGroup>();
  Update();
}

void TouchOnlyGroup::Update() {
  auto* group = gameObject()->CachedComponent<CanvasGroup>();
  if (!group) return;
  const bool on = alwaysShow || Input::touchScreen();
  group->alpha = on ? 1.f : 0.f;
  group->interactable = on;
  group->blocksRaycasts = on;
}

// --- Controls ---

TouchControls* TouchControls::Create(Transform* parent) {
  GameObject* root = ui::CreateCanvas("TouchControls", -100, 0.5f);
  if (parent) root->transform().SetParent(parent, false);
  auto* tc = root->AddComponent<TouchControls>();
  const ui::Sprites sp = ui::DefaultSprites();
  GameObject* controls = ui::CreateUIObject("Controls", &root->transform(), ui::Stretch());
  Transform* ct = &controls->transform();

  // The look area takes what the stick and the buttons leave: the right 60 % of the screen.
  RectSpec look = ui::Stretch();
  look.anchorMin.x = 0.4f;
  // The image is invisible but needed: Raycast finds only objects with an enabled Graphic and
  // ignores its colour. Being the first child, it is hit only where the stick and buttons are not.
  Image* lookImg = ui::CreateImage(ct, "LookArea", look, Color::Clear());
  tc->lookArea = lookImg->gameObject()->AddComponent<TouchLookArea>();

  Image* base = ui::CreateImage(ct, "Stick", ui::Fixed({0, 1}, {90, -90}, {320, 320}), {1, 1, 1, 0.25f}, sp.ring);
  Image* knob = ui::CreateImage(&base->transform(), "Knob", ui::Fixed({0.5f, 0.5f}, {0, 0}, {140, 140}),
                                {1, 1, 1, 0.55f}, sp.circle);
  knob->raycastTarget = false;
  auto* stick = base->gameObject()->AddComponent<TouchJoystick>();
  // The knob is anchored at the ring's centre, so the zero anchoredPosition written by Set is its
  // rest position.
  stick->knob = knob->gameObject()->GetComponent<RectTransform>();
  tc->stick = stick;

  tc->jumpButton = tc->AddButton("JumpButton", "Jump", {-110, -110});
  ui::CreateText(&tc->jumpButton->transform(), "Text", ui::Stretch(), "Jump", 40.f, {1, 1, 1, 0.8f});
  return tc;
}

TouchButton* TouchControls::AddButton(const std::string& name, const std::string& buttonName, Vec2 offset,
                                      float diameter) {
  Transform* ct = controls();
  if (!ct) return nullptr;
  const ui::Sprites sp = ui::DefaultSprites();
  // Negative offsets move inwards from the corner: -110 with a diameter of 190 covers 110 to 300
  // units from the right edge.
  Image* img = ui::CreateImage(ct, name, ui::Fixed({1, 1}, offset, {diameter, diameter}), {1, 1, 1, 0.3f}, sp.circle);
  auto* b = img->gameObject()->AddComponent<TouchButton>();
  b->buttonName = buttonName;
  return b;
}

// Found by name on every call, so renaming the child would stop both Update and AddButton from
// working.
Transform* TouchControls::controls() const { return transform().Find("Controls"); }

bool TouchControls::shown() const { return alwaysShow || Input::touchScreen(); }

void TouchControls::Update() {
  if (Transform* c = controls()) {
    const bool on = shown();
    if (c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
  }
}

}  // namespace eng
