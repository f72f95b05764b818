// Objects of the selection screen: four panels (character, world, tips, ready) stepped through
// with one pair of controls, the locked-item notification and the loading panel to "Game".
#include <string>

#include "assets/models/voxel_models.h"
#include "assets/textures/menu_art.h"
#include "meta/loading/loading.h"
#include "meta/menus/other_selection.h"
#include "meta/save/gdata.h"
#include "platform/ui/ui_factory.h"
#include "scenes/game/game_scene.h"
#include "scenes/mainmenu/loading_panel.h"
#include "scenes/mainmenu/long_lived_objects.h"
#include "scenes/menus/menu_widgets.h"
#include "scenes/shop/shop_scenes.h"

namespace scenes {
namespace {

using namespace eng;
using namespace scenes::menu;

// The last panel names the tool the shop packed (the stored `Current_Gun`).
class PackedToolText : public Component {
 public:
  Ref<Text> text;
  // The sentence is written once, in Start, so this component does not pick up a later change of
  // Current_Gun.
  void Start() override {
    if (!text) return;
    // Without a GData the tool falls back to index 0. An index with no name gives "Your tool is
    // packed.", so the sentence stays whole either way.
    const int tool = GData::Instance ? GData::Instance->Current_Gun.Value() : 0;
    const std::string name = models::ToolName(tool);
    text->SetText("Your " + (name.empty() ? std::string("tool") : name) + " is packed.\nPress Play to start digging.");
  }
};

// The forward control says "Play" on the last panel, where it starts the game.
class SelectLabel : public Component {
 public:
  Ref<OtherSelection> screen;
  Ref<Text> text;
  void Update() override {
    if (!screen || !text) return;
    // size() is unsigned, so it becomes an int before the subtraction; an empty list then gives -1
    // instead of wrapping to a huge number. With the four panels the limit is 3: index 2 shows
    // "Continue", index 3 shows "Play".
    const bool last = screen->currentIndex >= int(screen->selectionPanels.size()) - 1;
    text->SetText(last ? "Play" : "Continue");
  }
};

// Builds one titled panel, appends it to selectionPanels and returns its transform for the caller
// to fill. The list position comes from the order of the calls, while `index` only sets the
// object's name and whether it starts visible, so call this with 0, 1, 2, 3 in that order.
Transform* Step(Transform* c, OtherSelection* s, int index, const std::string& title) {
  Image* panel = ui::CreatePanel(c, "selectionPanels(" + std::to_string(index) + ")",
                                 ui::Fixed({0.5f, 0}, {0, 40}, {1700, 740}), kModal);
  Text* t = Label(&panel->transform(), "Title", ui::Fixed({0.5f, 0}, {0, 24}, {1600, 90}), title, 66.f);
  t->fontStyle = FontStyle::Bold;
  panel->gameObject()->SetActive(index == 0);
  s->selectionPanels.push_back(panel->gameObject());
  return &panel->transform();
}

// A card with a picture (or a colour) and a caption; locked cards say so and call OnLockClick.
Button* Card(Transform* p, const std::string& name, float x, const std::string& caption, TexturePtr picture, Color color,
             bool locked, std::function<void()> fn) {
  // Below the title and the strip the locked notice shows in (see the notification).
  Button* b = Control(p, name, ui::Fixed({0.5f, 0}, {x, 200}, {300, 380}), "", 10.f, {0.2f, 0.26f, 0.36f, 1.f}, std::move(fn));
  Transform* bt = &b->transform();
  Image* img = ui::CreateImage(bt, "Picture", ui::Fixed({0.5f, 0}, {0, 20}, {260, 260}), picture ? Color::White() : color, picture);
  img->raycastTarget = false;
  Label(bt, "Caption", ui::Fixed({0.5f, 1}, {0, -16}, {290, 70}), caption, 44.f)->fontStyle = FontStyle::Bold;
  if (locked) {
    Image* shade = ui::CreateImage(bt, "Lock", ui::Fixed({0.5f, 0}, {0, 20}, {260, 260}), {0.f, 0.f, 0.f, 0.6f});
    shade->raycastTarget = false;
    Label(&shade->transform(), "Text", ui::Stretch(), "Locked", 46.f, {1.f, 0.55f, 0.5f, 1.f})->fontStyle = FontStyle::Bold;
  }
  return b;
}

void BuildPanels(Transform* c, OtherSelection* s) {
  Ref<OtherSelection> r(s);
  auto lockClick = [r] { if (r) r->OnLockClick(); };

  // The characters are the profile's avatars: each is locked or not as the avatar is (the screen
  // shows its lock when it starts).
  Transform* p0 = Step(c, s, 0, "Choose your character");
  const char* names[assets::kAvatarCount] = {"Builder", "Miner", "Explorer", "Farmer"};
  for (int i = 0; i < assets::kAvatarCount; ++i) {
    Button* b = Card(p0, "OnCharacterButtonClick(" + std::to_string(i) + ")", -540.f + 360.f * i, names[i],
                     assets::MakeAvatarTexture(i), {}, true, [r, i] { if (r) r->OnCharacterButtonClick(i); });
    GameObject* mark = Outline(&b->transform(), "characterSelector(" + std::to_string(i) + ")", kGold, 10.f, 10.f);
    mark->SetActive(false);
    s->characterSelector.push_back(mark);
    s->characterLocks.push_back(b->transform().Find("Lock")->gameObject());
  }

  Transform* p1 = Step(c, s, 1, "Choose your land");
  Button* meadow = Card(p1, "Meadow", -360.f, "Meadow", nullptr, {0.35f, 0.68f, 0.25f, 1.f}, false, nullptr);
  Outline(&meadow->transform(), "Chosen", kGold, 10.f, 10.f);
  Card(p1, "OnLockClick", 0.f, "Desert", nullptr, {0.86f, 0.76f, 0.45f, 1.f}, true, lockClick);
  Card(p1, "OnLockClick", 360.f, "Snow", nullptr, {0.9f, 0.94f, 1.f, 1.f}, true, lockClick);

  Transform* p2 = Step(c, s, 2, "How to play");
  Label(p2, "Tips", ui::Fixed({0.5f, 0}, {0, 170}, {1400, 420}),
        "Hold Dig or the left mouse button to break a block.\nTap Place or right click to build.\n"
        "Coins buy new tools in the shop.\nWatch out for the hopping creatures!",
        50.f);

  Transform* p3 = Step(c, s, 3, "Ready?");
  Text* ready = Label(p3, "Text", ui::Fixed({0.5f, 0}, {0, 220}, {1400, 200}), "", 56.f);
  p3->gameObject()->AddComponent<PackedToolText>()->text = ready;
}

}  // namespace

void BuildCharacterSelectionScene() {
  EnsureLongLivedObjects();
  GameObject* canvasObj = MenuCanvas("SelectionCanvas");
  Transform* c = &canvasObj->transform();
  SkyBackground(c);
  auto* sel = canvasObj->AddComponent<OtherSelection>();
  Ref<OtherSelection> r(sel);
  BuildPanels(c, sel);
  // Back and Continue stand out at the sides: this screen shows the medium-rectangle ad at the
  // bottom centre (300 x 250 device units), which would otherwise cover their middles.
  Control(c, "Back", ui::Fixed({0.5f, 1}, {-640, -40}, {420, 120}), "Back", 56.f, kGrey, [r] { if (r) r->Back(); });
  Button* select = Control(c, "Select", ui::Fixed({0.5f, 1}, {640, -40}, {420, 120}), "Continue", 56.f, kGreen,
                           [r] { if (r) r->Select(); });
  auto* label = select->gameObject()->AddComponent<SelectLabel>();
  label->screen = sel;
  label->text = LabelOf(select);

  // The notice shows in the strip between the panel's title (to 154) and the cards (from 240,
  // their selection mark from 230): the medium rectangle (300 x 250 device units at the bottom
  // centre) covers the lower middle, all the more on small or dense screens, and the title must
  // stay readable.
  Image* bar = ui::CreatePanel(c, "notification", ui::Fixed({0.5f, 0}, {0, 158}, {900, 68}), {0.f, 0.f, 0.f, 0.85f});
  bar->raycastTarget = false;
  Label(&bar->transform(), "Text", ui::Stretch(20, 0, 20, 0), "", 40.f, {1.f, 0.6f, 0.55f, 1.f});
  bar->gameObject()->SetActive(false);
  sel->notification = bar->gameObject();

  GameObject* loading = BuildLoadingPanel(c, kGameScene);
  sel->loading = loading->GetComponent<Loading>();
}

}  // namespace scenes
