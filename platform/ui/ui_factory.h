// Building blocks for scenes: create UI objects already wired (a button with its label, a
// slider with fill and handle, an input field with text and placeholder), and the procedural
// sprites they use. Everything here is ordinary objects and components; scenes may change any
// field afterwards.
#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"

namespace eng::ui {

// Rect shorthands (canvas units, y down; see rect_layout.h).
// Anchored at `anchor` (pivot too), e.g. {0,0} top-left, {0.5,0.5} centre, {1,1} bottom-right.
RectSpec Fixed(Vec2 anchor, Vec2 position, Vec2 size);
// Stretched over the parent with insets.
RectSpec Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

// Procedural white sprites: a disc, a ring and a rounded rectangle (sliced, with its border).
struct Sprites {
  TexturePtr circle;
  TexturePtr ring;
  TexturePtr rounded;
  Vec4 roundedBorder{0.f};  // texture pixels: left, top, right, bottom
};
// The running UI system's shared set (made once), or a fresh set without one.
Sprites DefaultSprites();
Sprites MakeSprites();

// A screen-space canvas root.
GameObject* CreateCanvas(const std::string& name, int sortingOrder = 0, float matchWidthOrHeight = 0.5f);
GameObject* CreateUIObject(const std::string& name, Transform* parent, const RectSpec& rect);

Image* CreateImage(Transform* parent, const std::string& name, const RectSpec& rect, Color color = Color::White(),
                   TexturePtr sprite = nullptr);
// A rounded panel (sliced rounded sprite).
Image* CreatePanel(Transform* parent, const std::string& name, const RectSpec& rect, Color color);
Text* CreateText(Transform* parent, const std::string& name, const RectSpec& rect, const std::string& text,
                 float fontSize = 36.f, Color color = Color::White(), TextAnchor alignment = TextAnchor::MiddleCenter);
// A rounded button with a centred label in a child named "Text".
Button* CreateButton(Transform* parent, const std::string& name, const RectSpec& rect, const std::string& label,
                     float fontSize = 36.f, Color color = {0.22f, 0.55f, 0.95f, 1.f});
// Children: "Background", "Fill Area"/"Fill", "Handle Slide Area"/"Handle".
Slider* CreateSlider(Transform* parent, const std::string& name, const RectSpec& rect, float value = 0.f);
// Children: "Placeholder" and "Text".
InputField* CreateInputField(Transform* parent, const std::string& name, const RectSpec& rect,
                             const std::string& placeholder, float fontSize = 36.f);

}  // namespace eng::ui
