// Fragment counts of the GLES3 backend (what the drawing benchmarks read): each pass counts the
// fragments that passed the depth test and were not discarded, and counting leaves the window's
// picture alone.
#include "platform/render/primitives.h"
#include "tests/render/gl_fixture.h"

namespace eng::test {
namespace {

using FragmentCount = GlTest;

DrawItem Item(MeshPtr mesh, MaterialPtr mat, float z) {
  return {std::move(mesh), 0, mat, glm::translate(Mat4(1.f), Vec3(0, 0, z)), mat->pass()};
}

uint64_t Pass(const FrameCounts& c, const std::string& name) {
  for (const auto& p : c.passes)
    if (name == p.pass) return p.fragments;
  ADD_FAILURE() << "no pass " << name;
  return 0;
}

TEST_F(FragmentCount, CountsWhatEachPassWrites) {
  const uint64_t pixels = uint64_t(window->DrawableSize().x) * window->DrawableSize().y;
  auto wall = CreateQuadMesh({100, 100});
  auto red = Material::Create(ShaderKind::Unlit, nullptr, Color(1, 0, 0));
  RenderFrame f = FrameLookingForward();
  f.sky.enabled = true;
  FrameCounts c;
  ASSERT_TRUE(backend->CountFrame(f, c));
  EXPECT_EQ(Pass(c, "sky"), pixels);
  EXPECT_EQ(Pass(c, "opaque"), 0u);
  EXPECT_EQ(c.fragments, pixels);

  // Two walls over the whole view: the nearer is drawn first, so the farther one's fragments
  // fail the depth test and are not counted, whichever comes first in the list.
  f.items.push_back(Item(wall, red, 5));
  f.items.push_back(Item(wall, red, 1));
  ASSERT_TRUE(backend->CountFrame(f, c));
  EXPECT_EQ(Pass(c, "opaque"), pixels);
  EXPECT_EQ(Pass(c, "sky"), 0u) << "the sky runs only where the world leaves the far plane";
  EXPECT_EQ(c.stats.drawCalls, 3) << "sky and two walls";
  EXPECT_GE(c.stats.programBinds, 2);

  // A 60 x 40 pixel UI rectangle.
  f.ui.vertices = {{{0, 0}, {0, 0}, {255, 255, 255, 128}}, {{60, 0}, {1, 0}, {255, 255, 255, 128}},
                   {{60, 40}, {1, 1}, {255, 255, 255, 128}}, {{0, 40}, {0, 1}, {255, 255, 255, 128}}};
  f.ui.indices = {0, 1, 2, 0, 2, 3};
  f.ui.cmds.push_back({nullptr, 0, 6, kUIDrawImage, {0, 0, -1, -1}});
  ASSERT_TRUE(backend->CountFrame(f, c));
  EXPECT_EQ(Pass(c, "ui"), 60u * 40u);
}

// Texels an alpha-tested surface throws away are not counted: half the texture is clear.
TEST_F(FragmentCount, DiscardedFragmentsAreNotCounted) {
  const uint64_t pixels = uint64_t(window->DrawableSize().x) * window->DrawableSize().y;
  auto tex = std::make_shared<Texture>(2, 1);
  tex->filter = TextureFilter::Nearest;
  tex->SetPixel(0, 0, {255, 0, 0, 255});
  tex->SetPixel(1, 0, {255, 0, 0, 0});
  RenderFrame f = FrameLookingForward({0, 0, -1});
  f.items.push_back(Item(CreateQuadMesh({4, 4}), Material::Create(ShaderKind::LitCutout, tex), 0));
  FrameCounts c;
  ASSERT_TRUE(backend->CountFrame(f, c));
  EXPECT_NEAR(double(Pass(c, "opaque")), pixels / 2.0, pixels * 0.01);
}

// The window keeps the frame drawn last; counting another frame does not show there.
TEST_F(FragmentCount, CountingLeavesTheWindowPictureAlone) {
  auto wall = CreateQuadMesh({100, 100});
  RenderFrame shown = FrameLookingForward();
  shown.items.push_back(Item(wall, Material::Create(ShaderKind::Unlit, nullptr, Color(1, 0, 0)), 1));
  RenderFrame counted = FrameLookingForward();
  counted.items.push_back(Item(wall, Material::Create(ShaderKind::Unlit, nullptr, Color(0, 1, 0)), 1));
  Draw(shown);
  FrameCounts c;
  ASSERT_TRUE(backend->CountFrame(counted, c));
  std::vector<uint8_t> px;
  ASSERT_TRUE(backend->ReadPixels(w, h, px));
  EXPECT_TRUE(Near(Centre(px), {255, 0, 0})) << int(Centre(px).g);
  EXPECT_TRUE(Near(Centre(Draw(counted)), {0, 255, 0})) << "drawn normally after counting";
}

}  // namespace
}  // namespace eng::test
