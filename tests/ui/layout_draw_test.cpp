// Rect layout, canvas scaling, image fills, draw-list batching and text on the draw list.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/canvas.h"
#include "platform/ui/draw_list_builder.h"
#include "platform/ui/rect_layout.h"
#include "tests/ui/ui_fixture.h"

namespace eng {
namespace {

// Takes the actual rect first and the expected one second. Each side is checked separately, so one
// failure reports all the sides that are off, and `what` names the table row.
void ExpectRect(const UIRect& r, const UIRect& e, const char* what) {
  EXPECT_NEAR(r.x, e.x, 1e-3f) << what;
  EXPECT_NEAR(r.y, e.y, 1e-3f) << what;
  EXPECT_NEAR(r.w, e.w, 1e-3f) << what;
  EXPECT_NEAR(r.h, e.h, 1e-3f) << what;
}

TEST(RectLayout, AnchorsPivotSizeAndOffsets) {
  // The parent starts at (10, 20) rather than the origin, so a result that forgot to add the
  // parent's position fails in every row.
  const UIRect parent{10, 20, 1000, 500};
  struct Case {
    const char* what;
    RectSpec spec;
    // Rows give anchor min, anchor max, pivot, position and size. Size is added to the span
    // between the anchors, so 0 fills the span and -40 on a 1000 wide parent leaves 960, with the
    // centre pivot putting 20 on each side. For the bottom-right row, x is 10 + 1000 - 10 - 80 =
    // 920.
    UIRect expected;
  } cases[] = {
      {"centred 100x100", {}, {10 + 450, 20 + 200, 100, 100}},
      {"top-left corner, pivot top-left", {{0, 0}, {0, 0}, {0, 0}, {5, 7}, {200, 50}}, {15, 27, 200, 50}},
      {"bottom-right corner, pivot bottom-right", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40}}, {10 + 1000 - 90, 20 + 500 - 50, 80, 40}},
      {"stretched full", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, parent},
      {"stretched with 20 inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {30, 40, 960, 460}},
      {"top bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 60}}, {10, 20, 1000, 60}},
  };
  for (const Case& c : cases) ExpectRect(ComputeRect(c.spec, parent), c.expected, c.what);

  RectSpec s;
  s.anchorMin = {0, 0};
  s.anchorMax = {1, 1};
  // Offsets are distances from each anchor corner to the matching rect corner, so the far ones are
  // negative when inset. Here x = 10 + 12 = 22 and w = 1000 - 12 - 30 = 958; the height is 500 - 8
  // - 4 = 488.
  SetOffsets(s, {12, 8}, {-30, -4});
  ExpectRect(ComputeRect(s, parent), {22, 28, 958, 488}, "offsets");
  EXPECT_NEAR(OffsetMin(s).x, 12, 1e-4f);
  EXPECT_NEAR(OffsetMax(s).y, -4, 1e-4f);
}

TEST(RectLayout, CanvasScalesFromTheReferenceInsideTheSafeArea) {
  const Vec2 ref{1920, 1080};
  struct Case {
    Vec2 screen;
    // A match of 0 follows the width ratio and 1 the height ratio. Between them the blend is
    // geometric: for 2400x1080 the ratios are 1.25 and 1, and 0.5 gives sqrt(1.25), about 1.118,
    // not the average 1.125. A zero-sized screen yields 1.
    float match, scale;
  } cases[] = {
      {{1280, 720}, 0.f, 2.f / 3.f}, {{1280, 720}, 1.f, 2.f / 3.f}, {{1920, 1080}, 0.5f, 1.f},
      {{2400, 1080}, 1.f, 1.f},      {{2400, 1080}, 0.f, 1.25f},    {{2400, 1080}, 0.5f, std::sqrt(1.25f)},
      {{0, 0}, 0.5f, 1.f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CanvasScaleFactor(c.screen, ref, c.match), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;

  // The root rect still starts at zero in canvas units; the safe area's left edge of 80 pixels is
  // carried by the canvas-to-pixel transform instead.
  CanvasFrame f = ComputeCanvasFrame({2400, 1080}, {80, 0, 2320, 1080}, ref, 1.f);
  ExpectRect(f.root, {0, 0, 2320, 1080}, "root in canvas units");
  EXPECT_EQ(f.toPx.Apply(Vec2{0, 0}), Vec2(80, 0));
  // An empty safe area stands for the whole screen: 1280 / (2/3) = 1920 canvas units across.
  CanvasFrame noSafe = ComputeCanvasFrame({1280, 720}, {}, ref, 0.f);
  ExpectRect(noSafe.root, {0, 0, 1920, 1080}, "720p root");
}

TEST(RectLayout, ScaleAboutPivotMapsBothWays) {
  UIXform base;
  base.scale = {0.5f, 0.5f};
  base.offset = {100, 0};
  // Scaling happens in the base's own units before the base transform: 210 lies 10 past the pivot,
  // doubles to 20 and becomes 220, then 0.5 * 220 + 100 = 210 pixels.
  UIXform x = base.ScaledAbout({200, 200}, {2, 2});
  EXPECT_EQ(x.Apply(Vec2{200, 200}), base.Apply(Vec2{200, 200})) << "the pivot stays put";
  EXPECT_EQ(x.Apply(Vec2{210, 200}), Vec2(100 + 0.5f * 220, 100));
  Vec2 p{333, 44};
  EXPECT_NEAR(x.Inverse(x.Apply(p)).x, p.x, 1e-3f);
}

TEST(ImageFill, FilledAreaFollowsTheAmount) {
  const UIRect sq{0, 0, 100, 100}, wide{10, 10, 300, 100};
  // Multiples of an eighth of a turn end at a corner or an edge middle of the square, where area
  // is proportional to angle. An amount between them would not give exactly amount * 10000.
  for (float amount : {0.f, 0.125f, 0.25f, 0.375f, 0.5f, 0.75f, 0.875f, 1.f}) {
    for (int origin = 0; origin < 4; ++origin)
      for (bool cw : {true, false}) {
        FillSpec f{FillMethod::Radial360, origin, amount, cw};
        EXPECT_NEAR(PolygonArea(FillPolygon(sq, f)), amount * 10000.f, 1.f) << amount << " origin " << origin;
      }
    for (auto m : {FillMethod::Horizontal, FillMethod::Vertical})
      for (int origin = 0; origin < 2; ++origin)
        EXPECT_NEAR(PolygonArea(FillPolygon(wide, {m, origin, amount})), amount * 30000.f, 1.f);
  }
  // Amounts outside 0..1 are clamped: below zero nothing is left to draw, and 2 covers the whole
  // 300x100 rect.
  EXPECT_TRUE(FillPolygon(sq, {FillMethod::Radial360, 0, -0.5f}).empty());
  EXPECT_NEAR(PolygonArea(FillPolygon(wide, {FillMethod::Radial360, 0, 2.f})), 30000.f, 1.f) << "clamped to 1";
}

bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
  // Convex polygon: p is inside when it is on the same side of every edge.
  int sign = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
    // A point on the line through an edge has no side, so that edge does not vote. Taking the sign
    // from the first edge that does makes either winding order work.
    if (s == 0) continue;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

TEST(ImageFill, DirectionsOnScreen) {
  const UIRect r{0, 0, 100, 100};
  // Radial from the bottom, clockwise on screen: the first quarter is the bottom-left one.
  auto q = FillPolygon(r, {FillMethod::Radial360, 0, 0.25f, true});
  // Screen y grows downwards, so (25, 75) lies in the lower left quarter and (75, 75) in the lower
  // right.
  EXPECT_TRUE(Inside(q, {25, 75}));
  EXPECT_FALSE(Inside(q, {75, 75}));
  auto ccw = FillPolygon(r, {FillMethod::Radial360, 0, 0.25f, false});
  EXPECT_TRUE(Inside(ccw, {75, 75}));
  // Horizontal from the left covers the left part; vertical from the bottom the lower part.
  EXPECT_TRUE(Inside(FillPolygon(r, {FillMethod::Horizontal, 0, 0.3f}), {10, 50}));
  EXPECT_FALSE(Inside(FillPolygon(r, {FillMethod::Horizontal, 0, 0.3f}), {50, 50}));
  EXPECT_TRUE(Inside(FillPolygon(r, {FillMethod::Vertical, 0, 0.3f}), {50, 90}));
  EXPECT_FALSE(Inside(FillPolygon(r, {FillMethod::Vertical, 0, 0.3f}), {50, 10}));
}

TEST(DrawList, BatchesByTextureKindAndClip) {
  UIDrawList list;
  UIDrawListBuilder b(list);
  auto tex = std::make_shared<Texture>(4, 4);
  b.AddRect({0, 0, 10, 10}, {});
  b.AddRect({20, 0, 10, 10}, {});
  b.AddRect({40, 0, 10, 10}, {255, 0, 0, 0});  // invisible: no geometry
  ASSERT_EQ(list.cmds.size(), 1u);
  // Two quads of six indices share one command because neither texture, kind nor clip changed
  // between them.
  EXPECT_EQ(list.cmds[0].indexCount, 12u);
  b.AddRect({0, 0, 10, 10}, {}, tex, {0.5f, 0.25f, 0.5f, 0.5f});
  ASSERT_EQ(list.cmds.size(), 2u);
  // The invisible rect added no vertices, so the third quad starts at vertex 8. Texture v runs
  // upwards here: the top edge is 0.25 + 0.5 = 0.75 and the opposite corner, vertex 10, has v
  // 0.25.
  EXPECT_EQ(list.vertices[8].uv, Vec2(0.5f, 0.75f)) << "top-left corner samples the top of the sprite";
  EXPECT_EQ(list.vertices[10].uv, Vec2(1.f, 0.25f));
  b.PushClip({5.5f, 5.5f, 20, 20});
  b.PushClip({0, 0, 10, 100});
  b.AddRect({0, 0, 10, 10}, {}, tex);
  // The overlap spans x 5.5..10 and y 5.5..25.5. It is widened to whole pixels, 5..10 and 5..26,
  // and stored as position and size, hence 5 and 21.
  EXPECT_EQ(list.cmds.back().clip, glm::ivec4(5, 5, 5, 21)) << "nested clips intersect";
  b.PopClip();
  b.PopClip();
  b.AddRect({0, 0, 10, 10}, {}, tex);
  // A width of -1 marks a command without a clip. The texture is the same as before, yet dropping
  // the clip still starts a fourth command.
  EXPECT_EQ(list.cmds.back().clip.z, -1);
  EXPECT_EQ(list.cmds.size(), 4u);

  TextLayout t;
  t.glyphs.push_back({{0, 0, 5, 5}, {0, 0}, {1, 1}, {}});
  b.AddText(t, tex, 0.5f);
  EXPECT_EQ(list.cmds.back().kind, kUIDrawText);
  // The opacity passed to AddText scales the glyph's alpha: 255 * 0.5 = 127.5, rounded to 128.
  EXPECT_EQ(list.vertices.back().color.a, 128);
  uint32_t total = 0;
  for (auto& c : list.cmds) {
    // Commands must cover the index list in order with no gap or overlap, and indices count from
    // the start of the whole vertex list, not from their command.
    EXPECT_EQ(c.firstIndex, total);
    total += c.indexCount;
  }
  EXPECT_EQ(total, list.indices.size());
  for (uint32_t i : list.indices) EXPECT_LT(i, list.vertices.size());
}

// The first frame of a new text size renders its glyphs as it draws them; when a later text fills
// the atlas and it grows, the texts drawn before it in that frame must not sample the old rows.
class TextDraw : public testing_ui::UITest {};

TEST_F(TextDraw, FirstFrameOfANewSizeSamplesEveryGlyphsOwnInk) {
  GameObject* canvas = ui::CreateCanvas("Canvas");
  // The short text has to come first: its quads are laid out before the long one makes the atlas
  // grow, which is the order under test.
  ui::CreateText(&canvas->transform(), "Short", ui::Fixed({0, 0}, {0, 0}, {1900, 120}), "Tj", 90.f);
  std::string all;
  for (uint32_t c = 33; c < 127; ++c) all += char(c);
  Text* longText = ui::CreateText(&canvas->transform(), "Long", ui::Fixed({0, 0}, {0, 200}, {1900, 800}), all, 90.f);
  longText->wrap = true;
  UIDrawList l;
  ui->Build(l);
  ASSERT_FALSE(l.cmds.empty());
  const UIDrawCmd& c = l.cmds.front();
  ASSERT_EQ(c.kind, kUIDrawText);
  ASSERT_TRUE(c.texture);
  const Texture& t = *c.texture;
  // Without growth the coordinates would never move and the checks below would prove nothing.
  ASSERT_GT(t.height, t.width / 4) << "the long text grew the atlas";
  // The first two quads are "T" and "j": they carry the coordinates their glyphs have now.
  const int px = std::stoi(t.name.substr(4));  // atlases are named "font<size>"
  const FontAtlas& atlas = ui->fonts().Atlas(px);
  ASSERT_EQ(atlas.texture().get(), &t);
  const char letters[] = {'T', 'j'};
  for (int q = 0; q < 2; ++q) {
    const Glyph& g = atlas.Find(FontStyle::Regular, uint32_t(letters[q]));
    // Each glyph takes six indices; the first points at its top-left vertex and the third at the
    // bottom-right one.
    const Vec2 uv0 = l.vertices[l.indices[c.firstIndex + q * 6]].uv;
    const Vec2 uv1 = l.vertices[l.indices[c.firstIndex + q * 6 + 2]].uv;
    EXPECT_EQ(uv0, Vec2(g.u0, g.v0)) << letters[q];
    EXPECT_EQ(uv1, Vec2(g.u1, g.v1)) << letters[q];
  }
}

// Elements that did not change add the geometry kept from the last frame; any change of what
// they draw with shows in the very next frame, and the list stays the same while nothing moves.
bool SameList(const UIDrawList& a, const UIDrawList& b) {
  // Sizes are compared first because the loops below index both lists by the length of the first.
  if (a.vertices.size() != b.vertices.size() || a.indices != b.indices || a.cmds.size() != b.cmds.size()) return false;
  for (size_t i = 0; i < a.vertices.size(); ++i)
    if (a.vertices[i].pos != b.vertices[i].pos || a.vertices[i].uv != b.vertices[i].uv ||
        !(a.vertices[i].color == b.vertices[i].color))
      return false;
  // Textures are compared by pointer, so swapping in another sprite of equal size counts as a
  // change even though the vertices are identical.
  for (size_t i = 0; i < a.cmds.size(); ++i)
    if (a.cmds[i].texture != b.cmds[i].texture || a.cmds[i].firstIndex != b.cmds[i].firstIndex ||
        a.cmds[i].indexCount != b.cmds[i].indexCount || a.cmds[i].kind != b.cmds[i].kind)
      return false;
  return true;
}

TEST_F(TextDraw, KeptGeometryFollowsEveryChangeOfWhatIsDrawn) {
  GameObject* canvas = ui::CreateCanvas("Canvas");
  GameObject* groupObj = CreateGameObject("Group", &canvas->transform());
  groupObj->AddComponent<RectTransform>()->SetStretch();
  auto* group = groupObj->AddComponent<CanvasGroup>();
  auto sprite = std::make_shared<Texture>(8, 8);
  Image* img = ui::CreateImage(&groupObj->transform(), "Bar", ui::Fixed({0, 0}, {100, 100}, {300, 40}), Color::White(), sprite);
  Text* label = ui::CreateText(&groupObj->transform(), "Label", ui::Fixed({0, 0}, {100, 200}, {600, 60}), "Coins 10", 40.f);
  // The shadow has to be on for the later shadow offset change to have anything to move.
  label->shadow = true;
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // Changes pile up: each one runs on top of all those before it, so the order matters. The sprite
  // region, for example, is changed on an image that is already 40% filled.
  const Change changes[] = {
      {"image colour", [&] { img->color = Color(1, 0, 0, 1); }},
      {"fill amount", [&] { img->type = ImageType::Filled; img->fillAmount = 0.4f; }},
      {"sprite region", [&] { img->uv = {0.5f, 0.f, 0.5f, 1.f}; }},
      {"sprite", [&] { img->sprite = std::make_shared<Texture>(8, 8); }},
      {"position", [&] { img->gameObject()->GetComponent<RectTransform>()->anchoredPosition.x += 7.f; }},
      {"group alpha", [&] { group->alpha = 0.5f; }},
      {"text", [&] { label->text = "Coins 11"; }},
      {"text colour", [&] { label->color = Color(0, 1, 0, 1); }},
      {"text alpha", [&] { label->color.a = 0.25f; }},
      {"shadow offset", [&] { label->shadowOffset = {4.f, 4.f}; }},
      {"text position", [&] { label->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y += 3.f; }},
  };
  UIDrawList before, again;
  ui->Build(before);
  for (const Change& c : changes) {
    // This list still holds the previous round's contents, so equality also requires Build to
    // replace them rather than append.
    ui->Build(again);
    EXPECT_TRUE(SameList(before, again)) << "nothing changed before: " << c.what;
    c.apply();
    UIDrawList after;
    ui->Build(after);
    EXPECT_FALSE(SameList(before, after)) << c.what << " did not reach the draw list";
    // The changed frame becomes the baseline, so the next round sees only its own change.
    before = std::move(after);
  }
}

}  // namespace
}  // namespace eng
