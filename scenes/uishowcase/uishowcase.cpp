// Objects of the UI showcase scene.
#include "scenes/uishowcase/uishowcase.h"

#include <cmath>
#include <string>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/shine.h"
#include "platform/ui/touch_controls.h"
#include "platform/ui/tween_system.h"
#include "platform/ui/ui_factory.h"

namespace uishowcase {
namespace {

using namespace eng;

// Fills one canvas with samples of the UI elements, grouped into panels that separate functions
// lay out with hand-set rectangles. BuildUIShowcaseScene creates the canvas and its driver
// component first, since the panel functions hand the driver the button and the image it animates.
// The driver reads those two references in Start, so they must be set by then. Listeners change
// only labels on the same panel. Positions count from the parent's top left with y growing
// downwards, so a panel can be moved without touching its contents.
const Color kPanel{0.13f, 0.16f, 0.24f, 0.92f};
const Color kLabel{0.75f, 0.8f, 0.9f, 1.f};

// Starts the showcase's animations once the scene is running.
class ShowcaseDriver : public Component {
 public:
  // Filled in by BuildControls, as fader is by BuildImages; Start skips the animation of a
  // reference that is empty.
  Ref<Button> pulse;
  Ref<Image> fader;
  void Start() override {
    // -1 repeats without end, and Yoyo plays every second pass backwards: half a second up to
    // 1.12, half a second back.
    if (Button* b = pulse.get()) Tweens::Scale(b->transform(), 1.12f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    // Starts from the image's own alpha of 1, so the bar swings between opaque and 0.15, with 1.2
    // s each way.
    if (Image* f = fader.get()) Tweens::Fade(*f, 0.15f, 1.2f).SetEase(Ease::OutQuint).SetLoops(-1, LoopType::Yoyo);
  }
};

// A checkerboard with a coloured corner, to show a sprite and its uv region.
TexturePtr CheckerTexture() {
  auto t = std::make_shared<Texture>(64, 64);
  t->name = "showcase_checker";
  t->filter = TextureFilter::Nearest;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Integer division groups the pixels into squares of 8: (0, 0) is dark, (8, 0) light and (8,
      // 8) dark again.
      bool dark = ((x / 8) + (y / 8)) % 2 == 0;
      Color32 c = dark ? Color32{60, 70, 90, 255} : Color32{220, 225, 235, 255};
      if (x >= 48 && y >= 48) c = {240, 150, 40, 255};  // rows from the bottom: the top-right corner
      t->SetPixel(x, y, c);
    }
  t->MarkChanged();
  return t;
}

Text* Label(Transform* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text,
            float fontSize = 30.f, TextAnchor a = TextAnchor::MiddleLeft) {
  return ui::CreateText(parent, name, ui::Fixed({0, 0}, pos, size), text, fontSize, kLabel, a);
}

void BuildTexts(Transform* c) {
  Image* panel = ui::CreatePanel(c, "TextPanel", ui::Fixed({0, 0}, {60, 130}, {640, 530}), kPanel);
  Transform* p = &panel->transform();
  Label(p, "TextsTitle", {30, 15}, {580, 50}, "<b>Texts</b>", 40.f);
  // This array and the next are read with the same index, so an entry added to one needs its
  // partner in the other and a higher loop limit.
  const char* aligns[] = {"UpperLeft", "MiddleCenter", "LowerRight"};
  const TextAnchor anchors[] = {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight};
  for (int i = 0; i < 3; ++i) {
    // A step of 195 is the box width of 180 plus a gap of 15. The third box ends at x = 600,
    // inside the 640 wide panel.
    Image* box = ui::CreateImage(p, std::string("AlignBox") + aligns[i], ui::Fixed({0, 0}, {30.f + i * 195.f, 75}, {180, 100}),
                                 {1, 1, 1, 0.08f});
    // The text is a child that fills the box with a margin of 6, so its anchor can be judged
    // against the visible box.
    ui::CreateText(&box->transform(), "Text", ui::Stretch(6, 6, 6, 6), aligns[i], 22.f, Color::White(), anchors[i]);
  }
  ui::CreateText(p, "Wrapped", ui::Fixed({0, 0}, {30, 190}, {580, 140}),
                 "Long lines wrap at word boundaries inside their rectangle, so a paragraph of help text stays "
                 "readable on every screen size.",
                 28.f, Color::White(), TextAnchor::UpperLeft);
  ui::CreateText(p, "Rich", ui::Fixed({0, 0}, {30, 335}, {580, 75}),
                 "<b>Bold</b>, <color=green>green</color>, <color=#FFAA33>orange</color> and "
                 "<color=cyan><b>bold cyan</b></color>",
                 30.f, Color::White(), TextAnchor::UpperLeft);
  // The sample goes beyond its name: the euro sign, bullet, star, heart and check mark are not in
  // Latin-1, so they test further glyphs.
  ui::CreateText(p, "Latin1", ui::Fixed({0, 0}, {30, 412}, {580, 40}), "Grüße, café, niño — 5 € • ★ ♥ ✓", 30.f,
                 Color::White(), TextAnchor::UpperLeft);
  const float sizes[] = {18, 26, 40, 60};
  float x = 30;
  for (float s : sizes) {
    // Box widths grow with the font size, so x runs 30, 97.6, 190.8, 328.8 and the row ends at
    // 520.8. LowerLeft lines the samples up along the bottom.
    Text* t = ui::CreateText(p, "Size" + std::to_string(int(s)), ui::Fixed({0, 0}, {x, 450}, {s * 3.2f, 72}),
                             "Aa" + std::to_string(int(s)), s, {1.f, 0.92f, 0.6f, 1.f}, TextAnchor::LowerLeft);
    // Keeps each sample on one line even if it is wider than its estimated box.
    t->wrap = false;
    x += s * 3.2f + 10;
  }
  // Beside the touch stick, lower left.
  Image* small = ui::CreatePanel(c, "CoinPanel", ui::Fixed({0, 0}, {440, 690}, {260, 330}), kPanel);
  Label(&small->transform(), "Coins", {20, 20}, {220, 60}, "<b>Coins</b> <color=#FFD24A>500</color>", 40.f);
  ui::CreateText(&small->transform(), "Unknown", ui::Fixed({0, 0}, {20, 100}, {220, 200}),
                 "Unknown tags stay as typed: <i>x</i>", 26.f, kLabel, TextAnchor::UpperLeft);
}

// driver must not be null: the pulsing button is stored in it without a check.
void BuildControls(Transform* c, ShowcaseDriver* driver) {
  Image* panel = ui::CreatePanel(c, "ControlPanel", ui::Fixed({0, 0}, {740, 130}, {560, 890}), kPanel);
  Transform* p = &panel->transform();
  Label(p, "ControlsTitle", {30, 20}, {500, 50}, "<b>Controls</b>", 40.f);
  Button* play = ui::CreateButton(p, "PlayButton", ui::Fixed({0, 0}, {30, 90}, {240, 100}), "Play", 40.f);
  Text* clicks = Label(p, "ClickCount", {290, 90}, {240, 100}, "Clicks: 0", 30.f);
  // The counter has to outlive this function, because the listener runs later. The lambda holds
  // the shared pointer by value, which keeps the number alive as long as the listener.
  auto count = std::make_shared<int>(0);
  // Counts up before building the text, so the first click shows 1. The label is held as a plain
  // pointer and must exist for as long as the button can be clicked.
  play->onClick.AddListener([clicks, count] { clicks->text = "Clicks: " + std::to_string(++*count); });
  Button* off = ui::CreateButton(p, "DisabledButton", ui::Fixed({0, 0}, {30, 210}, {240, 100}), "Disabled", 34.f,
                                 {0.5f, 0.5f, 0.55f, 1.f});
  off->interactable = false;
  Button* reward = ui::CreateButton(p, "RewardButton", ui::Fixed({0, 0}, {290, 210}, {240, 100}), "Free!", 40.f,
                                    {0.95f, 0.6f, 0.1f, 1.f});
  // Scaling works about the pivot, so it moves to the middle to make the button pulse evenly. The
  // position then has to name the middle as well: 290 + 240 / 2 = 410 and 210 + 100 / 2 = 260,
  // which leaves the rectangle where it was.
  reward->gameObject()->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  reward->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {410, 260};
  reward->gameObject()->AddComponent<Shine>()->brightness = 0.5f;
  driver->pulse = reward;

  // The 60% is typed by hand to match the slider's starting value of 0.6. The listener is added
  // only after the slider exists, so change both together.
  Text* vol = Label(p, "VolumeLabel", {30, 335}, {500, 40}, "Music volume 60%", 28.f);
  Slider* s = ui::CreateSlider(p, "VolumeSlider", ui::Fixed({0, 0}, {30, 380}, {500, 56}), 0.6f);
  // Rounds instead of cutting off, so 0.299 reads 30% and not 29%.
  s->onValueChanged.AddListener([vol](float v) { vol->text = "Music volume " + std::to_string(int(std::lround(v * 100))) + "%"; });

  Label(p, "NameLabel", {30, 465}, {500, 40}, "Player name", 28.f);
  ui::CreateInputField(p, "NameInput", ui::Fixed({0, 0}, {30, 510}, {500, 80}), "Enter your name", 32.f);
  InputField* filled = ui::CreateInputField(p, "FilledInput", ui::Fixed({0, 0}, {30, 610}, {500, 80}), "Enter your name", 32.f);
  filled->SetTextWithoutNotify("Riduv");

  // A canvas group at half opacity that takes no input.
  GameObject* group = ui::CreateUIObject("HalfGroup", p, ui::Fixed({0, 0}, {30, 715}, {500, 120}));
  auto* cg = group->AddComponent<CanvasGroup>();
  cg->alpha = 0.5f;
  cg->interactable = false;
  // The button keeps its own interactable flag and full-alpha colour; its faded, inactive look
  // comes from the group above it.
  ui::CreateButton(&group->transform(), "GroupButton", ui::Stretch(0, 0, 0, 0), "CanvasGroup 50%", 32.f,
                   {0.3f, 0.75f, 0.45f, 1.f});
}

void BuildImages(Transform* c, ShowcaseDriver* driver) {
  Image* panel = ui::CreatePanel(c, "ImagePanel", ui::Fixed({0, 0}, {1340, 130}, {520, 560}), kPanel);
  Transform* p = &panel->transform();
  const ui::Sprites sp = ui::DefaultSprites();
  Label(p, "ImagesTitle", {30, 20}, {460, 50}, "<b>Images</b>", 40.f);

  Label(p, "DigLabel", {30, 80}, {460, 36}, "Horizontal fill 70%", 24.f);
  ui::CreateImage(p, "DigBack", ui::Fixed({0, 0}, {30, 120}, {460, 36}), {0, 0, 0, 0.5f});
  // Has the same rectangle as DigBack and is created after it, so the dark track shows through
  // only in the unfilled 30%, the last 138 of 460 units.
  Image* dig = ui::CreateImage(p, "DigFill", ui::Fixed({0, 0}, {30, 120}, {460, 36}), {0.35f, 0.85f, 0.4f, 1.f});
  dig->type = ImageType::Filled;
  dig->fillAmount = 0.7f;

  Image* ringBack = ui::CreateImage(p, "RadialBack", ui::Fixed({0, 0}, {30, 180}, {150, 150}), {1, 1, 1, 0.15f}, sp.circle);
  (void)ringBack;
  // Lies exactly over the faint full disc, which stays visible in the part left open. 65% of a
  // turn is 234 degrees.
  Image* radial = ui::CreateImage(p, "RadialFill", ui::Fixed({0, 0}, {30, 180}, {150, 150}), {0.3f, 0.6f, 1.f, 1.f}, sp.circle);
  radial->type = ImageType::Filled;
  radial->fillMethod = FillMethod::Radial360;
  radial->fillOrigin = 2;  // from the top
  radial->fillAmount = 0.65f;
  Label(p, "RadialLabel", {30, 335}, {150, 30}, "Radial 65%", 22.f, TextAnchor::MiddleCenter);

  ui::CreateImage(p, "Sprite", ui::Fixed({0, 0}, {200, 180}, {140, 140}), Color::White(), CheckerTexture());
  Image* corner = ui::CreateImage(p, "SpriteCorner", ui::Fixed({0, 0}, {360, 180}, {130, 140}), Color::White(), CheckerTexture());
  // On the 64 pixel texture this picks pixels 32 to 63 both ways, and the orange block from 48 up
  // fills the top-right quarter of that.
  corner->uv = {0.5f, 0.5f, 0.5f, 0.5f};  // the top-right quarter, orange corner included
  // The region is square but the rectangle is 130 x 140, so without this the squares would be
  // stretched in height.
  corner->preserveAspect = true;
  Label(p, "SpriteLabel", {200, 335}, {290, 30}, "Sprite / uv rect", 22.f, TextAnchor::MiddleCenter);

  Image* fade = ui::CreateImage(p, "Fader", ui::Fixed({0, 0}, {30, 390}, {460, 60}), {1.f, 0.35f, 0.45f, 1.f}, sp.rounded);
  // Slicing keeps the rounded corners in shape on a 460 x 60 bar. The border must belong to the
  // same sprite, which is why both come from sp.
  fade->type = ImageType::Sliced;
  fade->border = sp.roundedBorder;
  ui::CreateText(&fade->transform(), "Text", ui::Stretch(), "Opacity tween", 28.f);
  driver->fader = fade;
  Image* sliced = ui::CreatePanel(p, "SlicedWide", ui::Fixed({0, 0}, {30, 470}, {460, 60}), {0.25f, 0.3f, 0.45f, 1.f});
  ui::CreateText(&sliced->transform(), "Text", ui::Stretch(), "Sliced rounded panel", 26.f);
}

}  // namespace

void BuildUIShowcaseScene() {
  // Under the touch controls' canvas, so the stick and the jump button show on top.
  GameObject* canvasObj = ui::CreateCanvas("Canvas", -200);
  Transform* c = &canvasObj->transform();
  // Added before the panels are built, because BuildControls and BuildImages write into it.
  auto* driver = canvasObj->AddComponent<ShowcaseDriver>();
  // Created first, so that the rest of the canvas is drawn over it.
  ui::CreateImage(c, "Background", ui::Stretch(), {0.06f, 0.07f, 0.1f, 1.f})->raycastTarget = false;
  Text* title = ui::CreateText(c, "Title", ui::Fixed({0.5f, 0}, {0, 20}, {1600, 90}),
                               "<b>Brikora</b> <color=#8FB8FF>UI Showcase</color>", 64.f, Color::White(),
                               TextAnchor::MiddleCenter);
  title->shadow = true;
  title->shadowOffset = {4, 4};
  BuildTexts(c);
  BuildControls(c, driver);
  BuildImages(c, driver);
  // The touch controls, shown here even on a desktop.
  TouchControls* tc = TouchControls::Create();
  tc->alwaysShow = true;
  // The look area would cover the panels on the right: here it lets presses through.
  if (auto* look = tc->lookArea->gameObject()->GetComponent<Image>()) look->raycastTarget = false;
}

void RegisterUIShowcaseScene() { SceneManager::Register(kSceneName, BuildUIShowcaseScene); }

}  // namespace uishowcase
