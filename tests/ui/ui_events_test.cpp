// The event system on real objects: hit testing, buttons, sliders, input fields, canvas groups,
// scripted presses and pointer consumption.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/canvas.h"
#include "tests/ui/ui_fixture.h"

namespace eng {
namespace {

using testing_ui::DrawnArea;
using testing_ui::UITest;

// The base SetUp has to run first, since the canvas is created in the world it prepares. Each test
// then places its elements under root().
class UIEvents : public UITest {
 protected:
  GameObject* canvas = nullptr;
  Transform* root() { return &canvas->transform(); }
  void SetUp() override {
    UITest::SetUp();
    canvas = ui::CreateCanvas("Canvas");
  }
};

TEST_F(UIEvents, TopmostRaycastTargetTakesThePointer) {
  // At 1920x1080 one canvas unit is one pixel.
  Image* back = ui::CreateImage(root(), "Back", ui::Fixed({0, 0}, {100, 100}, {400, 400}));
  Image* front = ui::CreateImage(root(), "Front", ui::Fixed({0, 0}, {200, 200}, {100, 100}));
  // Positions are relative to the parent, so this covers 100..150 on screen in both axes.
  Image* child = ui::CreateImage(&back->transform(), "Child", ui::Fixed({0, 0}, {0, 0}, {50, 50}));
  // Same rect as Back but a later sibling, so it would win every hit on Back if it were a raycast
  // target.
  Image* ghost = ui::CreateImage(root(), "Ghost", ui::Fixed({0, 0}, {100, 100}, {400, 400}));
  ghost->raycastTarget = false;
  GameObject* top = ui::CreateCanvas("Top", 10);
  Image* popup = ui::CreateImage(&top->transform(), "Popup", ui::Fixed({0, 0}, {450, 450}, {100, 100}));
  Frame();

  // Back spans 100..500, so 460 lies in both Back and Popup (450..550), and the canvas with order
  // 10 wins. At x = 501 the point is just past Back's right edge.
  struct Case {
    Vec2 px;
    GameObject* expected;
  } cases[] = {
      {{150, 450}, back->gameObject()},   {{250, 250}, front->gameObject()}, {{120, 120}, child->gameObject()},
      {{460, 460}, popup->gameObject()},  {{50, 50}, nullptr},              {{501, 300}, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(ui->Raycast(c.px), c.expected) << c.px.x << "," << c.px.y;

  front->gameObject()->SetActive(false);
  auto* group = popup->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Frame();
  EXPECT_EQ(ui->Raycast({250, 250}), back->gameObject()) << "inactive objects are not hit";
  EXPECT_EQ(ui->Raycast({460, 460}), back->gameObject()) << "a non-blocking group lets the pointer through";

  // A scaled element is hit where it is drawn (scale about its pivot, here its top-left).
  back->transform().SetLocalScale(Vec3(1.5f));
  Frame();
  // Scaled by 1.5, the 400 px side becomes 600, so Back now reaches from 100 to 700 and contains
  // 650, which it missed before.
  EXPECT_EQ(ui->Raycast({650, 650}), back->gameObject());
}

TEST_F(UIEvents, ButtonClickDownUpAndRunTimeListeners) {
  Button* b = ui::CreateButton(root(), "Play", ui::Fixed({0.5f, 0.5f}, {0, 0}, {300, 120}), "Play");
  int clicks = 0, downs = 0, ups = 0, late = 0;
  b->onPointerDown.AddListener([&] { ++downs; });
  b->onPointerUp.AddListener([&] { ++ups; });
  // The first listener replaces every listener with a new one (what a focus change does).
  b->onClick.AddListener([&] {
    ++clicks;
    // This also removes the listener that is running. Its captures are used on the next line, so
    // delivery must keep it alive until it returns.
    b->onClick.RemoveAllListeners();
    // A listener added during delivery waits for the next click: late is still 0 after the first
    // click and becomes 1 after the second.
    b->onClick.AddListener([&] { ++late; });
  });
  b->onClick.AddListener([&] { ADD_FAILURE() << "removed during delivery, must not run"; });
  Frame();

  const Vec2 centre{960, 540};
  MouseDown(centre);
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(b->pressed());
  EXPECT_TRUE(Input::IsPointerConsumed(-1)) << "the game must not see a press on a button";
  // No new input arrives here, so consumption has to be renewed each frame while the press is
  // held, not just on the frame it began.
  Frame([] {});  // held: still taken by the UI
  EXPECT_TRUE(Input::IsPointerConsumed(-1));
  MouseUp(centre);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(late, 0);
  Click(centre);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(clicks, 1);

  // Released away from the button: pointer-up but no click.
  MouseDown(centre);
  MouseUp({10, 10});
  // Three releases so far: the first press, the full click, and this one off the button. Only the
  // first two counted as clicks.
  EXPECT_EQ(ups, 3);
  EXPECT_EQ(late, 1);

  // Not interactable: the button still blocks the pointer but hears nothing.
  b->interactable = false;
  MouseDown(centre);
  EXPECT_TRUE(Input::IsPointerConsumed(-1));
  MouseUp(centre);
  // Still 3 from the earlier presses; the disabled button added none.
  EXPECT_EQ(downs, 3);
  EXPECT_EQ(late, 1);

  // A press on empty screen is not consumed.
  MouseDown({10, 10});
  EXPECT_FALSE(Input::IsPointerConsumed(-1));
  MouseUp({10, 10});
}

TEST_F(UIEvents, CanvasGroupSwitchesInputAndMultipliesOpacity) {
  GameObject* panel = ui::CreateUIObject("Panel", root(), ui::Stretch());
  auto* group = panel->AddComponent<CanvasGroup>();
  GameObject* inner = ui::CreateUIObject("Inner", &panel->transform(), ui::Stretch());
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  ui::CreateImage(&inner->transform(), "Img", ui::Fixed({0, 0}, {0, 0}, {100, 100}), {1, 0, 0, 0.8f});
  Button* b = ui::CreateButton(&inner->transform(), "B", ui::Fixed({0, 0}, {200, 0}, {100, 100}), "");
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });

  // Expected alpha is 255 x 0.8 x outer x inner: 204 with both at 1, 102 with one at 0.5, and 51
  // with both at 0.5.
  struct Case {
    float outer, inner;
    uint8_t alpha;
  } cases[] = {{1.f, 1.f, 204}, {0.5f, 1.f, 102}, {0.5f, 0.5f, 51}, {0.f, 1.f, 0}};
  for (const Case& c : cases) {
    group->alpha = c.outer;
    innerGroup->alpha = c.inner;
    UIDrawList list;
    ui->Build(list);
    // Starting from 0 lets the fully transparent case pass whether the image is drawn with zero
    // alpha or left out of the list.
    uint8_t seen = 0;
    // Only the image's left-edge vertices are pure red with x below 100; the button starts at x =
    // 200.
    for (const UIVertex& v : list.vertices)
      if (v.pos.x < 100 && v.color.r == 255 && v.color.g == 0) seen = v.color.a;
    EXPECT_EQ(seen, c.alpha) << c.outer << " x " << c.inner;
  }
  group->alpha = 1.f;
  // The button sits under the inner group, which stays interactable, so this shows that an outer
  // group switches off everything nested in it.
  group->interactable = false;
  Click({250, 50});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->IsInteractable());
  group->interactable = true;
  Click({250, 50});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIEvents, SliderNotifiesOnlyOnChange) {
  // The track starts at x = 100 and is 1000 px wide, so the value is (x - 100) / 1000: 600 gives
  // 0.5 and 850 gives 0.75.
  Slider* s = ui::CreateSlider(root(), "Volume", ui::Fixed({0, 0}, {100, 100}, {1000, 60}), 0.25f);
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  Frame();
  EXPECT_EQ(s->value(), 0.25f);

  MouseDown({600, 130});  // halfway along
  EXPECT_NEAR(s->value(), 0.5f, 1e-3f);
  Frame([] { Input::SetMousePosition({850, 130}); });  // drag on
  EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
  Frame([] { Input::SetMousePosition({5000, 130}); });  // far past the end: clamped
  EXPECT_EQ(s->value(), 1.f);
  Frame([] { Input::SetMousePosition({5100, 130}); });  // still 1: no notification
  MouseUp({5100, 130});
  // One call each for 0.5, 0.75 and 1; the move from 5000 to 5100 clamps to 1 again and stays
  // silent.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.back(), 1.f);

  // None of these three calls may notify: the first is silent by design, the second changes
  // nothing, and NaN is ignored, leaving 0.1 in place.
  s->SetValueWithoutNotify(0.1f);
  s->SetValue(0.1f);
  s->SetValue(std::nanf(""));
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(s->value(), 0.1f);
  EXPECT_NEAR(s->fillRect->anchorMax.x, 0.1f, 1e-6f) << "the fill follows the value";
  // Clamped to 0 before the comparison, so listeners receive 0 and not -3.
  s->SetValue(-3.f);
  EXPECT_EQ(seen.back(), 0.f);
}

TEST_F(UIEvents, InputFieldSelectTypeAndEndEdit) {
  InputField* f = ui::CreateInputField(root(), "Name", ui::Fixed({0, 0}, {100, 100}, {600, 100}), "Your name");
  Button* other = ui::CreateButton(root(), "Other", ui::Fixed({0, 0}, {100, 400}, {200, 100}), "x");
  f->SetTextWithoutNotify("Riduv");
  f->characterLimit = 8;
  std::vector<std::string> selected, ended;
  std::vector<bool> keyboard;
  f->onSelect.AddListener([&](const std::string& t) { selected.push_back(t); });
  f->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  // The hook hears when text entry starts and stops, so the two edits in this test produce on,
  // off, on, off.
  ui->SetTextInputHook([&](bool on) { keyboard.push_back(on); });
  Frame();

  Click({300, 150});
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], "Riduv");
  EXPECT_TRUE(f->isFocused());
  // Backspace applies before the typed text: "Riduv" loses its v, then four characters bring it to
  // exactly 8. In UTF-8 that is 9 bytes, so a limit counted in bytes would cut the last one.
  Frame([] {
    Input::SetKey(Key::Backspace, true);
    Input::AddText("é<b>");
  });
  EXPECT_EQ(f->text(), "Ridué<b>") << "typed tags stay text; the limit counts characters";
  EXPECT_FALSE(f->textComponent->richText);
  // The field is already at its limit of 8, so both letters are dropped.
  Frame([] {
    Input::SetKey(Key::Backspace, false);
    Input::AddText("zz");
  });
  EXPECT_EQ(f->text(), "Ridué<b>");
  Frame([] { Input::SetKey(Key::Return, true); });
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "Ridué<b>");
  EXPECT_FALSE(f->isFocused());
  // Return is let go so that it is not still held during the second edit.
  Frame([] { Input::SetKey(Key::Return, false); });

  // Emptied, then ended by a press elsewhere: the empty name is reported and the placeholder shows.
  Click({300, 150});
  // Ten presses for eight characters: the last two hit an empty field and must do nothing. The
  // release frame between them makes each one a fresh key press.
  for (int i = 0; i < 10; ++i) {
    Frame([] { Input::SetKey(Key::Backspace, true); });
    Frame([] { Input::SetKey(Key::Backspace, false); });
  }
  EXPECT_EQ(f->text(), "");
  // This lands on the Other button, taking focus away without Return, and that must still report
  // the edit as ended.
  Click({150, 450});
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[1], "");
  EXPECT_TRUE(f->placeholder->gameObject()->activeSelf());
  EXPECT_EQ(keyboard, (std::vector<bool>{true, false, true, false}));
  (void)other;
}

TEST_F(UIEvents, ScriptedPressesFindObjectsByName) {
  Button* b = ui::CreateButton(root(), "HomeButton", ui::Fixed({0, 0}, {0, 0}, {100, 100}), "Home");
  int clicks = 0, downs = 0;
  b->onClick.AddListener([&] { ++clicks; });
  b->onPointerDown.AddListener([&] { ++downs; });
  Frame();
  Frame([] { Input::PushScriptedUIEvent({"HomeButton", ScriptedUIEvent::Click}); });
  EXPECT_EQ(clicks, 1);
  Frame([] { Input::PushScriptedUIEvent({"HomeButton", ScriptedUIEvent::Down}); });
  // The scripted Click already sent one pointer-down; this Down is the second.
  EXPECT_EQ(downs, 2);
  EXPECT_TRUE(b->pressed());
  Frame([] { Input::PushScriptedUIEvent({"HomeButton", ScriptedUIEvent::Up}); });
  EXPECT_FALSE(b->pressed());
  // Unlike Click, a separate Down and Up release the button without counting as a click.
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui->ScriptedPress("NoSuchButton"));
  b->gameObject()->SetActive(false);
  Frame();
  EXPECT_FALSE(ui->ScriptedPress("HomeButton")) << "inactive objects cannot be pressed";
}

TEST_F(UIEvents, CanvasScalesTo720pAndFillsDrawTheirShare) {
  Input::SetScreenSize({1280, 720});
  Image* img = ui::CreateImage(root(), "Dial", ui::Fixed({0.5f, 0.5f}, {0, 0}, {300, 300}));
  Frame();
  auto* rt = img->gameObject()->GetComponent<RectTransform>();
  const UIRect r = rt->screenRect();
  // The canvas is designed for 1920x1080, so at 1280x720 the scale is 2/3 and 300 units become 200
  // px.
  EXPECT_NEAR(r.w, 200.f, 1e-3f);
  EXPECT_NEAR(r.x + r.w / 2, 640.f, 1e-3f);
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  for (float amount : {0.f, 0.25f, 0.5f, 1.f}) {
    img->SetFillAmount(amount);
    UIDrawList list;
    ui->Build(list);
    // The full square is 200 x 200 = 40000 px, so a quarter turn should draw 10000. The slack of 2
    // absorbs rounding in the cut triangles.
    EXPECT_NEAR(DrawnArea(list), 40000.f * amount, 2.f) << amount;
  }
  img->fillMethod = FillMethod::Horizontal;
  img->SetFillAmount(0.3f);
  UIDrawList list;
  ui->Build(list);
  // 0.3 of the width is 60 px, times 200 px of height.
  EXPECT_NEAR(DrawnArea(list), 12000.f, 2.f);
}

// Best fit shrinks only text that would overflow its rect, and never below its minimum size.
TEST_F(UIEvents, BestFitShrinksOverflowingTextDownToItsMinimumAndLeavesTheRestAlone) {
  Input::SetScreenSize({1280, 720});
  struct Case {
    const char* text;
    Vec2 size;       // the rect, canvas units
    float minSize;   // canvas units
    bool shrinks;    // compared with the same text drawn without best fit
    bool fits;       // every line inside the rect
  } cases[] = {
      {"Short line", {400, 80}, 10.f, false, true},
      {"Orbit Oats\nBreakfast at escape velocity.", {296, 67}, 10.f, true, true},
      {"Orbit Oats\nBreakfast at escape velocity.", {296, 67}, 22.f, true, false},  // stops at 22
      {"Orbit Oats\nBreakfast at escape velocity.", {296, 67}, 30.f, false, false},  // no minimum above the size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same text at the same 24 units without best fit is the yardstick for the fitted one.
    Text* plain = ui::CreateText(root(), "Plain", ui::Fixed({0, 0}, {0, 0}, c.size), c.text, 24.f);
    Text* fit = ui::CreateText(root(), "Fit", ui::Fixed({0, 0}, {0, 400}, c.size), c.text, 24.f);
    fit->bestFit = true;
    fit->minFontSize = c.minSize;
    Frame();
    UIDrawList list;
    ui->Build(list);
    const TextLayout &a = plain->lastLayout(), &b = fit->lastLayout();
    const UIRect r = fit->gameObject()->GetComponent<RectTransform>()->screenRect();
    // The first line width is read below, so an empty layout has to stop the test here.
    ASSERT_FALSE(a.glyphs.empty());
    ASSERT_FALSE(b.glyphs.empty());
    const float lineA = a.lineWidths[0], lineB = b.lineWidths[0];  // the first line scales with the size
    if (c.shrinks) EXPECT_LT(lineB, lineA * 0.97f);
    else EXPECT_EQ(a.size, b.size);
    // Both sizes are in screen pixels, so the 296 x 67 rect is about 197 x 45 here. Half a pixel
    // is allowed for rounding.
    EXPECT_EQ(b.size.y <= r.h + 0.5f && b.size.x <= r.w + 0.5f, c.fits) << b.size.x << " x " << b.size.y;
    // With a minimum of 22 the line may shrink to 22/24 of its plain width; with 30 the ratio is
    // capped at 1, since best fit never enlarges. The 0.93 leaves room for glyph widths that do
    // not scale exactly.
    EXPECT_GE(lineB, lineA * std::min(1.f, c.minSize / 24.f) * 0.93f) << "not below the minimum";
    // Hidden so that the next case does not draw this pair as well.
    plain->gameObject()->SetActive(false);
    fit->gameObject()->SetActive(false);
  }
}

TEST_F(UIEvents, ExpandingCanvasKeepsTheWholeReferenceOnScreenAtEveryAspect) {
  GameObject* obj = ui::CreateCanvas("Expanding", 0);
  // This local hides the fixture's canvas of the same name, which is left without expand.
  Canvas* canvas = obj->GetComponent<Canvas>();
  // Expanding uses the smaller of the width and height ratios. At 1024x768 they are 0.533 and
  // 0.711, so width decides; at 2400x1080 they are 1.25 and 1, so height does.
  canvas->expand = true;
  struct Case {
    Vec2 screen;
    float scale;
  } cases[] = {{{1920, 1080}, 1.f}, {{1024, 768}, 1024.f / 1920.f}, {{2400, 1080}, 1.f}, {{800, 360}, 360.f / 1080.f}};
  for (const Case& c : cases) {
    Input::SetScreenSize(c.screen);
    // Layout alone refreshes the scale factor, so no frame has to run between sizes.
    ui->Layout();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << c.screen.x << "x" << c.screen.y;
  }
}

}  // namespace
}  // namespace eng
