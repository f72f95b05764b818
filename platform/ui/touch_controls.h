// On-screen touch controls feeding the same names as keyboard and mouse: a stick (lower left)
// drives "Horizontal"/"Vertical", dragging the look area (the free right part of the screen)
// drives "Mouse X"/"Mouse Y", and on-screen buttons press named buttons ("Jump") and report
// pointer down and up. They are UI elements on their own canvas under every other canvas, so
// HUD buttons on top take the pointer first. Shown when Input::touchScreen() is on (a touch
// device, or the app's --touch flag), hidden otherwise.
#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/ui_event.h"

namespace eng {

class TouchJoystick : public Component, public IPointerHandler {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float radius = 110.f;        // canvas units of knob travel for a full deflection
  Ref<RectTransform> knob;     // moved with the finger, back to the centre on release

  // Current deflection, -1..1 on each axis, y positive up.
  Vec2 value() const { return value_; }

  void OnPointerDown(const PointerEvent& e) override { Track(e); }
  void OnDrag(const PointerEvent& e) override { Track(e); }
  void OnPointerUp(const PointerEvent&) override { Set({0, 0}); }
  void OnDisable() override { Set({0, 0}); }

 private:
  void Track(const PointerEvent& e);
  void Set(Vec2 v);
  Vec2 value_{0.f};
};

class TouchLookArea : public Component, public IPointerHandler {
 public:
  std::string xAxis = "Mouse X";
  std::string yAxis = "Mouse Y";
  float sensitivity = 0.1f;  // axis units per canvas unit dragged (the mouse gives 0.1 per pixel)

  void OnDrag(const PointerEvent& e) override;
};

class TouchButton : public Component, public IPointerHandler {
 public:
  std::string buttonName;  // virtual button held while pressed ("Jump"); empty = none
  UIEvent<> onPointerDown;
  UIEvent<> onPointerUp;

  bool pressed() const { return pressed_; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  bool IsButton() const override { return true; }
  void OnDisable() override;

 private:
  bool pressed_ = false;
};

// Shows the UI below its object only with the touch controls (a touch screen, or alwaysShow).
// Otherwise the CanvasGroup it keeps on its object hides them and lets the pointer through, while
// their components keep running: keyboard and mouse drive them from code (the desktop dig and
// place buttons).
class TouchOnlyGroup : public Component {
 public:
  bool alwaysShow = false;

  void Awake() override;
  void Update() override;
};

// The controls' root, on their canvas object; the visible parts hang under its child "Controls".
class TouchControls : public Component {
 public:
  bool alwaysShow = false;  // show even without a touch screen
  Ref<TouchJoystick> stick;
  Ref<TouchLookArea> lookArea;
  Ref<TouchButton> jumpButton;

  // Creates the canvas, the stick, the look area and the "Jump" button.
  static TouchControls* Create(Transform* parent = nullptr);
  // Adds another on-screen button (anchored at the bottom-right corner, offset in canvas units).
  TouchButton* AddButton(const std::string& name, const std::string& buttonName, Vec2 offsetFromBottomRight,
                         float diameter = 190.f);

  bool shown() const;
  void Update() override;
  void Awake() override { Update(); }

 private:
  Transform* controls() const;
};

}  // namespace eng
