// The menu screens' shared layout pieces.
#include "scenes/menus/menu_widgets.h"

#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"

namespace scenes::menu {

using namespace eng;

// Wraps the UI factory in the pieces the menu screens repeat: canvas, backdrop, bold buttons,
// dimmed panels, outlines and the coin counter. Each call creates objects under the given parent
// and returns the part its caller goes on to fill, colour or switch, and nothing is kept between
// calls. Siblings are drawn in creation order, which the backdrop and the panels depend on.
GameObject* MenuCanvas(const std::string& name, int sortingOrder) {
  GameObject* c = ui::CreateCanvas(name, sortingOrder);
  if (Canvas* canvas = c->GetComponent<Canvas>()) canvas->expand = true;
  return c;
}

void SkyBackground(Transform* c) {
  // Far larger than the reference so a wide or tall window never shows an edge.
  ui::CreateImage(c, "Background", ui::Fixed({0.5f, 0.5f}, {0, 0}, {6000, 4000}), kSky);
  // Takes no presses, like the grass. It starts at 930 while the grass runs from 880 to 940, so
  // the later grass strip covers the seam by 10 units.
  ui::CreateImage(c, "Earth", ui::Fixed({0.5f, 0}, {0, 930}, {6000, 2000}), {0.47f, 0.33f, 0.2f, 1.f})->raycastTarget = false;
  ui::CreateImage(c, "Grass", ui::Fixed({0.5f, 0}, {0, 880}, {6000, 60}), {0.35f, 0.68f, 0.25f, 1.f})->raycastTarget = false;
}

Button* Control(Transform* parent, const std::string& name, const RectSpec& rect, const std::string& label,
                float fontSize, Color color, std::function<void()> fn) {
  Button* b = ui::CreateButton(parent, name, rect, label, fontSize, color);
  // An empty function is not registered, so the button is still made but its click runs nothing
  // from here.
  if (fn) b->onClick.AddListener(std::move(fn));
  if (Text* t = LabelOf(b)) t->fontStyle = FontStyle::Bold;
  return b;
}

Text* LabelOf(Button* b) {
  if (!b) return nullptr;
  // Found by name, so renaming the "Text" child loses the bold style set in Control and the colour
  // changes callers make.
  if (Transform* label = b->transform().Find("Text")) return label->gameObject()->GetComponent<Text>();
  return nullptr;
}

Transform* Modal(Transform* c, const std::string& name, Vec2 size, const std::string& title, GameObject** root) {
  // Much larger than the 1920 x 1080 reference, so no window shape shows an edge. The panel is its
  // child and hides with it.
  Image* dim = ui::CreateImage(c, name, ui::Fixed({0.5f, 0.5f}, {0, 0}, {6000, 4000}), kDim);
  Image* panel = ui::CreatePanel(&dim->transform(), "Panel", ui::Fixed({0.5f, 0.5f}, {0, 0}, size), kModal);
  if (!title.empty()) {
    // Leaves 30 units on either side: a panel 1000 wide gets a title 940 wide.
    Text* t = ui::CreateText(&panel->transform(), "Title", ui::Fixed({0.5f, 0}, {0, 24}, {size.x - 60, 90}), title, 64.f);
    t->fontStyle = FontStyle::Bold;
  }
  // Hidden before it is returned, so callers add their content to an inactive panel and must show
  // the dimmer, not the panel, to open it.
  dim->gameObject()->SetActive(false);
  if (root) *root = dim->gameObject();
  return &panel->transform();
}

Text* Label(Transform* parent, const std::string& name, const RectSpec& rect, const std::string& text, float fontSize,
            Color color, TextAnchor align) {
  return ui::CreateText(parent, name, rect, text, fontSize, color, align);
}

GameObject* Outline(Transform* parent, const std::string& name, Color color, float t, float pad) {
  // Negative insets push the frame outwards: with a pad of 10, a parent of 180 x 120 gets a frame
  // of 200 x 140.
  GameObject* root = ui::CreateUIObject(name, parent, ui::Stretch(-pad, -pad, -pad, -pad));
  Transform* r = &root->transform();
  auto bar = [&](const char* n, Vec2 amin, Vec2 amax, Vec2 size, Vec2 pivot) {
    // The anchors stretch a bar along one side, where its size of 0 means the full length, and t
    // is its thickness across. The pivot lies on that side, so the bar grows inwards: pad 10 with
    // thickness 9 leaves 1 unit clear of the parent. Bars overlap at the corners, which would show
    // with a translucent colour.
    RectSpec s = ui::Stretch();
    s.anchorMin = amin;
    s.anchorMax = amax;
    s.sizeDelta = size;
    s.pivot = pivot;
    ui::CreateImage(r, n, s, color)->raycastTarget = false;
  };
  bar("Top", {0, 0}, {1, 0}, {0, t}, {0.5f, 0});
  bar("Bottom", {0, 1}, {1, 1}, {0, t}, {0.5f, 1});
  bar("Left", {0, 0}, {0, 1}, {t, 0}, {0, 0.5f});
  bar("Right", {1, 0}, {1, 1}, {t, 0}, {1, 0.5f});
  return root;
}

Text* CoinCounter(Transform* parent, const std::string& name, const RectSpec& rect) {
  Image* pill = ui::CreatePanel(parent, name, rect, kPanel);
  ui::CreateImage(&pill->transform(), "CoinIcon", ui::Fixed({0, 0.5f}, {18, 0}, {60, 60}), kGold, ui::DefaultSprites().circle)
      ->raycastTarget = false;
  // The left inset of 96 clears the coin disc, which ends at 18 + 60 = 78.
  Text* t = ui::CreateText(&pill->transform(), "CoinText", ui::Stretch(96, 0, 16, 0), "0", 52.f, Color::White(),
                           TextAnchor::MiddleLeft);
  t->fontStyle = FontStyle::Bold;
  return t;
}

}  // namespace scenes::menu
