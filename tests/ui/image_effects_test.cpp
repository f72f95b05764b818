// Image drawing modes and the shine effect, checked on the built draw list.
#include <gtest/gtest.h>

#include "platform/ui/shine.h"
#include "tests/ui/ui_fixture.h"

namespace eng {
namespace {

using testing_ui::UITest;

class ImageEffects : public UITest {
 protected:
  GameObject* canvas = nullptr;
  // This override replaces the base set-up, so it has to call it explicitly, and before the canvas
  // is made.
  void SetUp() override {
    UITest::SetUp();
    canvas = ui::CreateCanvas("Canvas");
  }
  // Builds a fresh list on each call, so a test can change a component and see the effect without
  // running a frame.
  UIDrawList Draw() {
    UIDrawList l;
    ui->Build(l);
    return l;
  }
};

TEST_F(ImageEffects, SlicedImageKeepsItsCornersAndSamplesThemRightSideUp) {
  auto tex = std::make_shared<Texture>(64, 64);
  Image* img = ui::CreateImage(&canvas->transform(), "Panel", ui::Fixed({0, 0}, {100, 100}, {400, 200}), Color::White(), tex);
  img->type = ImageType::Sliced;
  img->border = {16, 8, 16, 8};
  UIDrawList l = Draw();
  ASSERT_EQ(l.vertices.size(), 36u) << "nine quads";
  // The first quad is the top-left corner: 16 x 8 pixels, sampling the picture's top-left
  // (high v, since v = 0 is the bottom row).
  EXPECT_EQ(l.vertices[0].pos, Vec2(100, 100));
  // In each quad, vertex 0 is the top-left and vertex 2 the opposite corner: 100 + 16 = 116 and
  // 100 + 8 = 108. The matching uv is 16/64 = 0.25 across and 8/64 down from the top.
  EXPECT_EQ(l.vertices[2].pos, Vec2(116, 108));
  EXPECT_EQ(l.vertices[0].uv, Vec2(0, 1));
  EXPECT_EQ(l.vertices[2].uv, Vec2(0.25f, 1.f - 8.f / 64.f));
  // The last quad is the bottom-right corner.
  EXPECT_EQ(l.vertices[34].pos, Vec2(500, 300));
  // Index 34 is 8 * 4 + 2, the third vertex of the ninth quad.
  EXPECT_EQ(l.vertices[34].uv, Vec2(1, 0));
  // Smaller than its borders: the borders shrink instead of overlapping.
  img->gameObject()->GetComponent<RectTransform>()->sizeDelta = {20, 10};
  // The side borders need 16 + 16 = 32 pixels but the rect is now 20 wide, so unshrunk corners
  // would reach outside 100 to 120.
  l = Draw();
  for (const UIVertex& v : l.vertices) {
    EXPECT_GE(v.pos.x, 100.f);
    EXPECT_LE(v.pos.x, 120.f);
  }
}

TEST_F(ImageEffects, PreserveAspectFitsTheSpriteInsideItsRect) {
  auto tex = std::make_shared<Texture>(100, 50);
  Image* img = ui::CreateImage(&canvas->transform(), "Pic", ui::Fixed({0, 0}, {0, 0}, {300, 300}), Color::White(), tex);
  img->preserveAspect = true;
  UIDrawList l = Draw();
  ASSERT_EQ(l.vertices.size(), 4u);
  // The 100 x 50 picture grows by the smaller of 300/100 and 300/50, which is 3, to 300 x 150. The
  // 150 pixels left over are split evenly, so it runs from y = 75 to 225.
  EXPECT_EQ(l.vertices[0].pos, Vec2(0, 75));
  EXPECT_EQ(l.vertices[2].pos, Vec2(300, 225));
}

TEST_F(ImageEffects, ShineSweepsLoopsAndRests) {
  Image* img = ui::CreateImage(&canvas->transform(), "Reward", ui::Fixed({0, 0}, {0, 0}, {400, 100}), {0, 0, 1, 1});
  auto* shine = img->gameObject()->AddComponent<Shine>();
  shine->brightness = 0.5f;
  shine->duration = 0.5f;
  shine->interval = 0.5f;
  // The image is pure blue, so white vertices can only belong to the band. An image colour with
  // full green would upset both this count and `maxAlpha`.
  auto bandVertices = [&] {
    UIDrawList l = Draw();
    int n = 0;
    for (const UIVertex& v : l.vertices) n += v.color.r == 255 && v.color.b == 255 && v.color.g == 255;
    return n;
  };
  auto maxAlpha = [&] {
    UIDrawList l = Draw();
    int a = 0;
    for (const UIVertex& v : l.vertices)
      if (v.color.g == 255) a = std::max<int>(a, v.color.a);
    return a;
  };
  // One cycle is a 0.5 s sweep and a 0.5 s rest. With frames of 1/60 s, the checks fall at 0.25 s,
  // 0.75 s and 1.25 s: sweeping, resting, and sweeping again in the second cycle.
  for (int i = 0; i < 15; ++i) Frame();  // mid-sweep
  EXPECT_GT(bandVertices(), 0);
  EXPECT_NEAR(maxAlpha(), 0.5f * 0.65f * 255, 1.5f) << "brightness sets the band's opacity";
  UIDrawList l = Draw();
  ASSERT_FALSE(l.cmds.empty());
  EXPECT_EQ(l.cmds.back().clip, glm::ivec4(0, 0, 400, 100)) << "the band stays inside the element";
  for (int i = 0; i < 30; ++i) Frame();  // resting
  EXPECT_EQ(bandVertices(), 0);
  for (int i = 0; i < 30; ++i) Frame();  // the next loop
  EXPECT_GT(bandVertices(), 0);
  // `Play` starts over with looping off, so after 75 more frames the single sweep has run out and
  // nothing starts it again.
  shine->loop = false;
  shine->Play();
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_TRUE(shine->playing());
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_FALSE(shine->playing());
  EXPECT_EQ(bandVertices(), 0);
  shine->SetEnabled(false);
  EXPECT_FALSE(shine->playing());
}

}  // namespace
}  // namespace eng
