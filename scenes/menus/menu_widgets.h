// Shared pieces of the menu screens' layout (canvas units of a 1920 x 1080 reference, origin
// top-left, y down; the canvases fit the whole reference on every aspect): the palette, buttons
// wired to one operation and named after it, modal panels and labels.
#pragma once
#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace scenes::menu {

inline const eng::Color kSky{0.36f, 0.62f, 0.86f, 1.f};
inline const eng::Color kPanel{0.08f, 0.1f, 0.14f, 0.8f};
inline const eng::Color kModal{0.1f, 0.12f, 0.17f, 1.f};
inline const eng::Color kDim{0.f, 0.f, 0.f, 0.6f};
inline const eng::Color kGold{1.f, 0.8f, 0.2f, 1.f};
inline const eng::Color kBlue{0.22f, 0.55f, 0.95f, 1.f};
inline const eng::Color kGreen{0.3f, 0.72f, 0.32f, 1.f};
inline const eng::Color kRed{0.86f, 0.27f, 0.24f, 1.f};
inline const eng::Color kGrey{0.35f, 0.38f, 0.44f, 1.f};
inline const eng::Color kDarkText{0.25f, 0.15f, 0.f, 1.f};

// The menu canvas: reference 1920 x 1080, fitted whole on every aspect.
eng::GameObject* MenuCanvas(const std::string& name, int sortingOrder = 0);
// A sky background with a band of grass and earth, covering the whole window.
void SkyBackground(eng::Transform* canvas);

// A button named `name` whose click runs `fn`.
eng::Button* Control(eng::Transform* parent, const std::string& name, const eng::RectSpec& rect,
                     const std::string& label, float fontSize, eng::Color color, std::function<void()> fn);
// The label text of a button made by Control (its "Text" child).
eng::Text* LabelOf(eng::Button* b);

// A hidden full-screen dimmer named `name` that takes every press, with a centred panel of
// `size` and a title; returns the panel's transform, the dimmer in *root.
eng::Transform* Modal(eng::Transform* canvas, const std::string& name, eng::Vec2 size, const std::string& title,
                      eng::GameObject** root);

eng::Text* Label(eng::Transform* parent, const std::string& name, const eng::RectSpec& rect, const std::string& text,
                 float fontSize, eng::Color color = eng::Color::White(), eng::TextAnchor align = eng::TextAnchor::MiddleCenter);

// A square outline of four thin bars over the parent (a selection mark), not taking presses.
eng::GameObject* Outline(eng::Transform* parent, const std::string& name, eng::Color color, float thickness, float pad);

// The coin counter: a dark pill with a gold disc and the number; returns the number's text.
eng::Text* CoinCounter(eng::Transform* parent, const std::string& name, const eng::RectSpec& rect);

}  // namespace scenes::menu
