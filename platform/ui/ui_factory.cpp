// Procedural UI sprites and prefab-like creation of UI elements.
#include "platform/ui/ui_factory.h"

#include <cmath>

#include "platform/ui/ui_system.h"

namespace eng::ui {

// Builds UI widgets with their parts already linked, and the white sprites they are drawn with.
// The functions stack: a bare object with a rect gains an image or a text, a panel is an image set
// up for slicing, and buttons, sliders and input fields combine these and store pointers to the
// parts. Children are created under a parent transform, so the parent comes first. The sprites are
// rasterised from distance functions, and each widget tints them with its own colour.
RectSpec Fixed(Vec2 anchor, Vec2 position, Vec2 size) {
  RectSpec s;
  s.anchorMin = s.anchorMax = s.pivot = anchor;
  s.anchoredPosition = position;
  s.sizeDelta = size;
  return s;
}

RectSpec Stretch(float left, float top, float right, float bottom) {
  RectSpec s;
  s.anchorMin = {0, 0};
  s.anchorMax = {1, 1};
  // Offsets of the far corner count from the parent's far edge, hence the minus signs: insets of
  // 8, 4, 8, 4 in a 400 by 100 parent leave 384 by 92.
  SetOffsets(s, {left, top}, {-right, -bottom});
  return s;
}

namespace {

// White texture whose alpha is the coverage of a shape given as a signed distance (pixels,
// negative inside), anti-aliased over one pixel.
template <class Dist>
TexturePtr ShapeTexture(const std::string& name, int w, int h, Dist dist) {
  auto t = std::make_shared<Texture>(w, h);
  t->name = name;
  t->wrapU = t->wrapV = TextureWrap::Clamp;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sampled at the pixel's centre, hence the added halves.
      float d = dist(x + 0.5f, y + 0.5f);
      // On the outline d is 0 and alpha is one half; half a pixel inside gives 1 and half a pixel
      // outside gives 0.
      float a = Clamp01(0.5f - d);
      t->SetPixel(x, y, {255, 255, 255, uint8_t(std::lround(a * 255.f))});
    }
  t->MarkChanged();
  return t;
}

}  // namespace

Sprites MakeSprites() {
  Sprites s;
  const int n = 128;
  // The radius is 63 in a 128 pixel texture, which leaves room for the soft edge inside the
  // texture.
  const float c = n * 0.5f, r = n * 0.5f - 1.f;
  s.circle = ShapeTexture("ui_circle", n, n, [=](float x, float y) { return std::hypot(x - c, y - c) - r; });
  // Distance from a circle of radius 57, less a half width of 6, gives a band from radius 51 to
  // 63.
  s.ring = ShapeTexture("ui_ring", n, n, [=](float x, float y) { return std::fabs(std::hypot(x - c, y - c) - (r - 6.f)) - 6.f; });
  const int m = 64;
  const float rad = 24.f;
  s.rounded = ShapeTexture("ui_rounded", m, m, [=](float x, float y) {
    // How far the point lies beyond the inner square, whose half size is 32 - 24 = 8. One of the
    // two is zero along the straight sides, so only the corners are measured as arcs.
    float qx = std::max(std::fabs(x - m * 0.5f) - (m * 0.5f - rad), 0.f);
    float qy = std::max(std::fabs(y - m * 0.5f) - (m * 0.5f - rad), 0.f);
    // The added half pulls the outline in: the outermost pixel, centred 31.5 from the middle, gets
    // 23.5 - 24 + 0.5 = 0 and so half coverage.
    return std::hypot(qx, qy) - rad + 0.5f;
  });
  // A border of 26 takes in the whole 24 pixel corner arc, so slicing stretches only the 12 pixels
  // left in the middle.
  s.roundedBorder = Vec4(rad + 2.f);
  return s;
}

Sprites DefaultSprites() {
  // Copies the struct but not the pixels; its texture pointers are shared with the system's set.
  if (UISystem* ui = UISystem::Get()) return ui->sprites();
  return MakeSprites();  // no UI system (tools, tests): a fresh set
}

// No RectTransform is added, since layout gives a root canvas the rect of its canvas frame.
GameObject* CreateCanvas(const std::string& name, int sortingOrder, float match) {
  GameObject* g = CreateGameObject(name);
  g->SetLayer(5);  // "UI"
  auto* c = g->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  c->matchWidthOrHeight = match;
  return g;
}

GameObject* CreateUIObject(const std::string& name, Transform* parent, const RectSpec& rect) {
  GameObject* g = CreateGameObject(name, parent);
  g->SetLayer(5);
  g->AddComponent<RectTransform>(rect);
  return g;
}

Image* CreateImage(Transform* parent, const std::string& name, const RectSpec& rect, Color color, TexturePtr sprite) {
  auto* img = CreateUIObject(name, parent, rect)->AddComponent<Image>();
  img->color = color;
  img->sprite = std::move(sprite);
  return img;
}

Image* CreatePanel(Transform* parent, const std::string& name, const RectSpec& rect, Color color) {
  const Sprites s = DefaultSprites();
  Image* img = CreateImage(parent, name, rect, color, s.rounded);
  img->type = ImageType::Sliced;
  img->border = s.roundedBorder;
  return img;
}

Text* CreateText(Transform* parent, const std::string& name, const RectSpec& rect, const std::string& text,
                 float fontSize, Color color, TextAnchor alignment) {
  auto* t = CreateUIObject(name, parent, rect)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  return t;
}

Button* CreateButton(Transform* parent, const std::string& name, const RectSpec& rect, const std::string& label,
                     float fontSize, Color color) {
  Image* bg = CreatePanel(parent, name, rect, color);
  // Sits on the same object as the image, so a press that hits the image finds its handler there.
  auto* b = bg->gameObject()->AddComponent<Button>();
  b->targetGraphic = bg;
  // With an empty label there is no "Text" child, so code looking for one must expect null.
  if (!label.empty()) CreateText(&bg->transform(), "Text", Stretch(8, 4, 8, 4), label, fontSize, Color::White());
  return b;
}

Slider* CreateSlider(Transform* parent, const std::string& name, const RectSpec& rect, float value) {
  const Sprites sp = DefaultSprites();
  GameObject* root = CreateUIObject(name, parent, rect);
  Transform* t = &root->transform();
  // The track is a third of the height, centred; the handle is as tall as the slider.
  RectSpec track = Stretch();
  track.anchorMin.y = 0.33f;
  track.anchorMax.y = 0.67f;
  Image* bg = CreateImage(t, "Background", track, {0.15f, 0.17f, 0.22f, 1.f}, sp.rounded);
  bg->type = ImageType::Sliced;
  bg->border = sp.roundedBorder;
  bg->pixelsPerUnit = 4.f;
  // The area has the track's rect, so the fill inside it is laid out against the track and not the
  // taller slider.
  GameObject* fillArea = CreateUIObject("Fill Area", t, track);
  Image* fill = CreateImage(&fillArea->transform(), "Fill", Stretch(), {0.3f, 0.8f, 0.45f, 1.f}, sp.rounded);
  fill->type = ImageType::Sliced;
  fill->border = sp.roundedBorder;
  fill->pixelsPerUnit = 4.f;
  // Presses on the fill pass through to the background, from which the handler search climbs to
  // the Slider on the root.
  fill->raycastTarget = false;
  GameObject* handleArea = CreateUIObject("Handle Slide Area", t, Stretch());
  // The handle is as wide as the slider is high. A vertically stretched rect has a sizeDelta.y of
  // zero or less when it fills or is inset, and then 40 is used.
  const float hs = rect.sizeDelta.y > 0 ? rect.sizeDelta.y : 40.f;
  RectSpec handleRect;
  handleRect.anchorMin = {0, 0};
  handleRect.anchorMax = {0, 1};
  handleRect.sizeDelta = {hs, 0};
  Image* handle = CreateImage(&handleArea->transform(), "Handle", handleRect, Color::White(), sp.circle);
  auto* s = root->AddComponent<Slider>();
  s->fillRect = fill->gameObject()->GetComponent<RectTransform>();
  s->handleRect = handle->gameObject()->GetComponent<RectTransform>();
  s->targetGraphic = handle;
  // Set last, once the fill and handle are linked.
  s->SetValueWithoutNotify(value);
  // The background takes the pointer for the whole slider.
  return s;
}

InputField* CreateInputField(Transform* parent, const std::string& name, const RectSpec& rect,
                             const std::string& placeholder, float fontSize) {
  Image* bg = CreatePanel(parent, name, rect, Color::White());
  auto* f = bg->gameObject()->AddComponent<InputField>();
  Text* ph = CreateText(&bg->transform(), "Placeholder", Stretch(20, 4, 20, 4), placeholder, fontSize,
                        {0.45f, 0.45f, 0.5f, 1.f}, TextAnchor::MiddleLeft);
  ph->wrap = false;
  Text* tx = CreateText(&bg->transform(), "Text", Stretch(20, 4, 20, 4), "", fontSize, {0.08f, 0.08f, 0.1f, 1.f},
                        TextAnchor::MiddleLeft);
  tx->wrap = false;
  // What the player types is shown as it is and not read as markup.
  tx->richText = false;
  f->textComponent = tx;
  f->placeholder = ph;
  f->targetGraphic = bg;
  return f;
}

}  // namespace eng::ui
