// GLES3 backend on SDL's offscreen driver: winding and culling, lighting, material properties,
// fog, translucency order, pixelation, UI clipping, and meshes/textures that change or are bad.
#include <functional>

#include "platform/render/primitives.h"
#include "tests/render/gl_fixture.h"

namespace eng::test {
namespace {

MaterialPtr Solid(ShaderKind kind, Color c) { return Material::Create(kind, nullptr, c); }

DrawItem Item(MeshPtr mesh, MaterialPtr mat, Mat4 model = Mat4(1.f)) {
  return {std::move(mesh), 0, mat, model, mat->pass()};
}

using GlBackend = GlTest;

// The world's faces are clockwise-front: the quad built with them faces a camera looking along
// +z, and the same triangles in the opposite order are culled. A mirrored object keeps its
// outside facing out.
TEST_F(GlBackend, ClockwiseFacesAreFrontFacingAndReversedOnesCulled) {
  struct Case {
    bool reversed;
    bool mirroredModel;
    bool visible;
  };
  for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, true}, Case{true, true, false}}) {
    auto quad = CreateQuadMesh({2, 2});
    if (c.reversed) std::reverse(quad->submeshes[0].begin(), quad->submeshes[0].end());
    Mat4 model = c.mirroredModel ? glm::scale(Mat4(1.f), Vec3(-1, 1, 1)) : Mat4(1.f);
    RenderFrame f = FrameLookingForward();
    f.items.push_back(Item(quad, Solid(ShaderKind::Unlit, Color(1, 0, 0)), model));
    auto px = Draw(f);
    EXPECT_EQ(Near(Centre(px), {255, 0, 0, 255}), c.visible)
        << "reversed " << c.reversed << " mirrored " << c.mirroredModel;
  }
}

// Start-up compiles only what is drawn: a frame of UI alone builds one program; the first lit
// mesh builds the lit one, and nothing is built again after.
TEST_F(GlBackend, ProgramsAreBuiltWhenFirstDrawnWith) {
  RenderFrame ui;
  ui.viewport = window->DrawableSize();
  ui.ui.vertices = {{{0, 0}, {0, 0}, {255, 0, 0, 255}}, {{60, 0}, {1, 0}, {255, 0, 0, 255}},
                    {{60, 60}, {1, 1}, {255, 0, 0, 255}}, {{0, 60}, {0, 1}, {255, 0, 0, 255}}};
  ui.ui.indices = {0, 1, 2, 0, 2, 3};
  ui.ui.cmds.push_back({nullptr, 0, 6, kUIDrawImage, {0, 0, -1, -1}});
  auto px = Draw(ui);
  EXPECT_EQ(backend->Stats().programs, 1);
  EXPECT_EQ(At(px, 20, 20), (Color32{255, 0, 0, 255}));
  RenderFrame f = FrameLookingForward();
  f.sun.enabled = true;
  f.items.push_back(Item(CreateQuadMesh({2, 2}), Solid(ShaderKind::Lit, Color(0, 1, 0)), Mat4(1.f)));
  Draw(f);
  EXPECT_EQ(backend->Stats().programs, 2);
  px = Draw(f);
  EXPECT_EQ(backend->Stats().programs, 2);
  EXPECT_GT(Centre(px).g, 100) << "the lit program drew";
}

// A lit cube seen from above and in front: the top (facing the sun) is brighter than the sides,
// the two visible sides differ, and nothing of the inside shows. Also kept as a picture.
TEST_F(GlBackend, LitCubeShadesEachFaceFromTheSun) {
  RenderFrame f = FrameLookingForward({0, 2.2f, -3.2f}, Euler(35, 0, 0));
  f.camera.view = ViewMatrix(f.camera.position, f.camera.rotation);
  f.sun.enabled = true;
  f.sun.rotation = Euler(60, 30, 0);  // down and towards +x, +z
  f.sun.intensity = 0.7f;
  f.ambientColor = Color(0.3f, 0.3f, 0.3f);
  auto cube = CreateCubeMesh(1.f);
  f.items.push_back(Item(cube, Solid(ShaderKind::Lit, Color(1, 1, 1)), TRS({0, 0, 0}, Euler(0, 30, 0), Vec3(1))));
  auto px = Draw(f);
  ASSERT_TRUE(window->SaveScreenshotPNG(std::string(BK_BINARY_DIR) + "/render_lit_cube.png"));

  // Project the centres of the top face and the -z face (towards the camera) to pixels.
  Mat4 vp = f.camera.projection * f.camera.view;
  auto pixel = [&](Vec3 world) {
    Vec4 c = vp * TRS({0, 0, 0}, Euler(0, 30, 0), Vec3(1)) * Vec4(world, 1);
    Vec2 ndc = Vec2(c) / c.w;
    return At(px, int((ndc.x * 0.5f + 0.5f) * w), int((0.5f - ndc.y * 0.5f) * h));
  };
  Color32 top = pixel({0, 0.5f, 0}), front = pixel({0, 0, -0.5f}), right = pixel({0.5f, 0, 0});
  EXPECT_GT(top.r, front.r + 20);
  EXPECT_GT(front.r, right.r + 20);  // the +x face is edge-on to the sun
  // Ambient alone (0.3) is the darkest a face can be: no black holes where faces are culled.
  EXPECT_GE(front.r, 70);
  EXPECT_GE(right.r, 70);
}

// Named properties reach the shader: emission glows through black, "_EmissionStrength" 0 turns
// it off, "_ColorMain" tints, "_PortalFade" 0 hides a translucent surface.
TEST_F(GlBackend, MaterialPropertiesChangeThePicture) {
  struct Case {
    const char* name;
    ShaderKind kind;
    std::function<void(Material&)> setup;
    Color32 expected;
  };
  const Case cases[] = {
      {"emission", ShaderKind::Lit, [](Material& m) { m.SetColor("_EmissionColor", Color(1, 0, 0)); }, {255, 0, 0}},
      {"emission off", ShaderKind::Lit,
       [](Material& m) {
         m.SetColor("_EmissionColor", Color(1, 0, 0));
         m.SetFloat("_EmissionStrength", 0);
       },
       {0, 0, 0}},
      {"color main", ShaderKind::Unlit,
       [](Material& m) {
         m.color = Color::White();
         m.SetColor("_ColorMain", Color(0, 1, 0));
       },
       {0, 255, 0}},
      {"portal fade 0", ShaderKind::LitTranslucent,
       [](Material& m) {
         m.color = Color::White();
         m.SetFloat("_PortalFade", 0);
       },
       {0, 0, 255}},
  };
  for (const Case& c : cases) {
    RenderFrame f = FrameLookingForward();
    f.ambientColor = Color::Black();
    auto mat = Solid(c.kind, Color::Black());
    c.setup(*mat);
    f.items.push_back(Item(CreateQuadMesh({2, 2}), mat));
    auto px = Draw(f);
    EXPECT_TRUE(Near(Centre(px), c.expected)) << c.name << ": " << int(Centre(px).r) << "," << int(Centre(px).g)
                                              << "," << int(Centre(px).b);
  }
}

TEST_F(GlBackend, FogHidesFarSurfacesOnly) {
  for (float z : {2.f, 60.f}) {
    RenderFrame f = FrameLookingForward({0, 0, 0});
    f.fog = true;
    f.fogColor = Color(0, 1, 0);
    f.fogStart = 10;
    f.fogEnd = 30;
    f.items.push_back(Item(CreateQuadMesh({100, 100}), Solid(ShaderKind::Unlit, Color(1, 0, 0)),
                           glm::translate(Mat4(1.f), Vec3(0, 0, z))));
    auto px = Draw(f);
    EXPECT_TRUE(Near(Centre(px), z < 10 ? Color32{255, 0, 0} : Color32{0, 255, 0})) << "z " << z;
  }
}

// Translucent surfaces are drawn far to near whatever order they arrive in.
TEST_F(GlBackend, TranslucentItemsAreSortedBackToFront) {
  RenderFrame f = FrameLookingForward();
  auto quad = CreateQuadMesh({2, 2});
  f.items.push_back(Item(quad, Solid(ShaderKind::LitTranslucent, Color(1, 0, 0, 0.5f)),
                         glm::translate(Mat4(1.f), Vec3(0, 0, 0))));
  f.items.push_back(Item(quad, Solid(ShaderKind::LitTranslucent, Color(0, 1, 0, 0.5f)),
                         glm::translate(Mat4(1.f), Vec3(0, 0, 1))));
  auto px = Draw(f);
  // red over (green over blue) = (0.5, 0.25, 0.25)
  EXPECT_TRUE(Near(Centre(px), {128, 64, 64}, 8)) << int(Centre(px).r) << "," << int(Centre(px).g);
}

// A held tool reaching into the wall in front of the camera stays whole: view-model items are
// drawn over the world, the world's depth not hiding them, while they still hide each other.
TEST_F(GlBackend, ViewModelsAreNotHiddenByTheWorldButByEachOther) {
  RenderFrame f = FrameLookingForward({0, 0, 0});
  auto quad = CreateQuadMesh({4, 4});
  auto small = CreateQuadMesh({0.2f, 0.2f});
  f.items.push_back(Item(quad, Solid(ShaderKind::Unlit, Color(1, 0, 0, 1)), glm::translate(Mat4(1.f), Vec3(0, 0, 0.3f))));
  DrawItem tool = Item(quad, Solid(ShaderKind::Unlit, Color(0, 1, 0, 1)), glm::translate(Mat4(1.f), Vec3(0, 0, 0.7f)));
  f.items.push_back(tool);
  EXPECT_TRUE(Near(Centre(Draw(f)), {255, 0, 0})) << "an ordinary item behind the wall is hidden";
  f.items.back().viewModel = true;
  EXPECT_TRUE(Near(Centre(Draw(f)), {0, 255, 0})) << "the view model shows through the wall";
  // A nearer view-model part covers a farther one whatever the order they come in.
  DrawItem front = Item(small, Solid(ShaderKind::Unlit, Color(1, 1, 1, 1)), glm::translate(Mat4(1.f), Vec3(0, 0, 0.5f)));
  front.viewModel = true;
  f.items.insert(f.items.begin(), front);
  EXPECT_TRUE(Near(Centre(Draw(f)), {255, 255, 255}));
}

// A layer drawn with a depth prepass (the cloud deck) shows only its nearest face: a wall behind
// the front face, even one of another mesh of the layer, does not brighten it; a surface of
// another material behind the layer still shows through it.
TEST_F(GlBackend, DepthPrepassLayerBlendsItsNearestFaceOnce) {
  auto quad = CreateQuadMesh({2, 2});
  for (bool prepass : {false, true}) {
    RenderFrame f = FrameLookingForward();
    auto layer = Solid(ShaderKind::LitTranslucent, Color(1, 1, 1, 0.5f));
    layer->depthPrepass = prepass;
    layer->doubleSided = true;
    f.items.push_back(Item(quad, layer, glm::translate(Mat4(1.f), Vec3(0, 0, 0))));
    f.items.push_back(Item(quad, layer, glm::translate(Mat4(1.f), Vec3(0, 0, 0.5f))));
    f.items.push_back(Item(quad, Solid(ShaderKind::LitTranslucent, Color(1, 0, 0, 0.5f)),
                           glm::translate(Mat4(1.f), Vec3(0, 0, 2))));
    auto px = Draw(f);
    auto c = Centre(px);
    if (prepass) {
      // white over (red over the clear colour) once: r - g is 64, with two layers 32
      EXPECT_GT(int(c.r) - int(c.g), 48) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    } else {
      EXPECT_LT(int(c.r) - int(c.g), 48) << "two layers wash the red out";
    }
  }
}

// The sky is behind everything: an opaque wall hides it, a translucent pane blends over it.
TEST_F(GlBackend, SkyIsBehindTheWorldAndUnderTranslucentSurfaces) {
  RenderFrame f = FrameLookingForward();
  f.sky.enabled = true;
  const Color32 sky = Centre(Draw(f));
  EXPECT_FALSE(Near(sky, {0, 0, 255})) << "the sky, not the clear colour";
  f.items.push_back(Item(CreateQuadMesh({100, 100}), Solid(ShaderKind::Unlit, Color(0, 1, 0)),
                         glm::translate(Mat4(1.f), Vec3(0, 0, 50))));
  EXPECT_TRUE(Near(Centre(Draw(f)), {0, 255, 0}));
  f.items.back() = Item(CreateQuadMesh({2, 2}), Solid(ShaderKind::LitTranslucent, Color(1, 0, 0, 0.5f)));
  const Color32 c = Centre(Draw(f));
  EXPECT_TRUE(Near(c, {uint8_t((255 + sky.r) / 2), uint8_t(sky.g / 2), uint8_t(sky.b / 2)}, 3))
      << int(c.r) << "," << int(c.g) << "," << int(c.b) << " over sky " << int(sky.r) << "," << int(sky.g) << ","
      << int(sky.b);
}

// Stars show in a sky that has them and in no other (a sky without stars is drawn by a program
// built without them): a black sky with no sun or moon, looking up.
TEST_F(GlBackend, StarsShowOnlyInASkyWithStars) {
  for (float stars : {1.f, 0.0005f, 0.f}) {
    RenderFrame f = FrameLookingForward({0, 0, 0}, Euler(-60, 0, 0));
    f.sky.enabled = true;
    f.sky.zenith = f.sky.horizon = f.sky.sunColor = f.sky.moonColor = Color(0, 0, 0);
    f.sky.stars = stars;
    auto px = Draw(f);
    int lit = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) lit += At(px, x, y).r > 20;
    EXPECT_EQ(lit > 0, stars > 0.001f) << "stars " << stars << ": " << lit << " bright pixels";
  }
}

TEST_F(GlBackend, CutoutDiscardsTransparentTexels) {
  auto tex = std::make_shared<Texture>(2, 1);
  tex->filter = TextureFilter::Nearest;
  tex->SetPixel(0, 0, {255, 0, 0, 255});
  tex->SetPixel(1, 0, {255, 0, 0, 0});
  RenderFrame f = FrameLookingForward({0, 0, -1});
  auto mat = Material::Create(ShaderKind::LitCutout, tex);
  f.items.push_back(Item(CreateQuadMesh({4, 4}), mat));
  auto px = Draw(f);
  EXPECT_TRUE(Near(At(px, w / 4, h / 2), {255, 0, 0}));
  EXPECT_TRUE(Near(At(px, 3 * w / 4, h / 2), {0, 0, 255}));
}

// CPU meshes and textures are re-uploaded when their version moves, and a sub-mesh with an index
// past its vertices is skipped instead of reading outside the buffer.
TEST_F(GlBackend, ChangedAndBrokenResources) {
  auto tex = std::make_shared<Texture>(1, 1);
  tex->SetPixel(0, 0, {255, 0, 0, 255});
  auto quad = CreateQuadMesh({2, 2});
  RenderFrame f = FrameLookingForward();
  f.items.push_back(Item(quad, Material::Create(ShaderKind::Unlit, tex)));
  EXPECT_TRUE(Near(Centre(Draw(f)), {255, 0, 0}));
  EXPECT_EQ(backend->Stats().textureUploads, 1);

  tex->SetPixel(0, 0, {0, 255, 0, 255});
  tex->MarkChanged();
  EXPECT_TRUE(Near(Centre(Draw(f)), {0, 255, 0}));
  EXPECT_EQ(backend->Stats().textureUploads, 1);
  EXPECT_EQ(backend->Stats().meshUploads, 0);

  quad->submeshes[0][0] = 99;
  quad->MarkChanged();
  EXPECT_TRUE(Near(Centre(Draw(f)), {0, 0, 255}));
  EXPECT_EQ(backend->Stats().meshUploads, 1);

  f.items[0].submesh = 5;  // no such sub-mesh
  f.items[0].material = nullptr;
  EXPECT_TRUE(Near(Centre(Draw(f)), {0, 0, 255}));
}

TEST_F(GlBackend, PixelationMakesBlocks) {
  auto tex = std::make_shared<Texture>(256, 256);  // about one texel per two pixels on screen
  tex->filter = TextureFilter::Nearest;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) tex->SetPixel(x, y, (x + y) % 2 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
  int sharp = 0, blocky = 0;  // colour changes along the middle row
  for (float strength : {0.f, 1.f}) {
    RenderFrame f = FrameLookingForward({0, 0, -1});
    f.pixelation = strength;
    f.items.push_back(Item(CreateQuadMesh({6, 6}), Material::Create(ShaderKind::Unlit, tex)));
    auto px = Draw(f);
    int& n = strength == 0.f ? sharp : blocky;
    for (int x = 1; x < w; ++x) n += !Near(At(px, x, h / 2), At(px, x - 1, h / 2));
  }
  EXPECT_GT(sharp, w / 8);
  EXPECT_LE(blocky, w / 12);  // blocks of at least 12 pixels at strength 1
}

// UI: pixels from the top-left, scissor clips, text takes coverage from the red channel.
TEST_F(GlBackend, UserInterfaceDrawsOnTopWithClipAndText) {
  RenderFrame f = FrameLookingForward();
  f.items.push_back(Item(CreateQuadMesh({50, 50}), Solid(ShaderKind::Unlit, Color(1, 0, 0))));
  auto glyph = std::make_shared<Texture>(1, 1);
  glyph->SetPixel(0, 0, {128, 0, 0, 0});  // half coverage, zero alpha: text must ignore alpha
  const float W = float(f.viewport.x), H = float(f.viewport.y);
  UIDrawList& ui = f.ui;
  ui.vertices = {{{0, 0}, {0, 0}, {0, 255, 0, 255}}, {{W, 0}, {1, 0}, {0, 255, 0, 255}},
                 {{W, H / 2}, {1, 1}, {0, 255, 0, 255}}, {{0, H / 2}, {0, 1}, {0, 255, 0, 255}}};
  ui.indices = {0, 1, 2, 0, 2, 3};
  // The top half is green, clipped to its left half; then text over the whole top half.
  ui.cmds.push_back({nullptr, 0, 6, kUIDrawImage, {0, 0, f.viewport.x / 2, f.viewport.y}});
  ui.cmds.push_back({glyph, 0, 6, kUIDrawText, {0, 0, -1, -1}});
  auto px = Draw(f);
  auto show = [](Color32 c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); };
  SCOPED_TRACE(show(At(px, w / 4, h / 4)) + " / " + show(At(px, 3 * w / 4, h / 4)));
  EXPECT_TRUE(Near(At(px, w / 4, h / 4), {0, 255, 0}));           // image, inside the clip
  EXPECT_TRUE(Near(At(px, 3 * w / 4, h / 4), {127, 128, 0}, 8));  // red under half-covered text
  EXPECT_TRUE(Near(At(px, w / 2, 3 * h / 4), {255, 0, 0}));       // the world below the UI
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// World sprites (the crack overlay) show from both sides, fade with their colour's alpha, and
// take a texture region; particles face the camera whatever their spread.
TEST_F(GlTest, SpritesAndParticles) {
  struct Case {
    const char* name;
    Quat rotation;
    float alpha;
    Color32 expected;
  };
  const Case cases[] = {
      {"front", Identity(), 1.f, {255, 0, 0}},
      {"back", Euler(0, 180, 0), 1.f, {255, 0, 0}},
      {"half", Identity(), 0.5f, {128, 0, 127}},
  };
  for (const Case& c : cases) {
    RenderFrame f = FrameLookingForward();
    SpriteItem s;
    s.model = TRS({0, 0, 0}, c.rotation, Vec3(1));
    s.size = {2, 2};
    s.color = Color(1, 0, 0, c.alpha);
    f.sprites.push_back(s);
    auto px = Draw(f);
    EXPECT_TRUE(Near(Centre(px), c.expected, 8)) << c.name;
  }
  RenderFrame f = FrameLookingForward({0, 0, -3}, Euler(0, 90, 0));  // looking along +x
  ParticleBatch batch;
  batch.particles.push_back({{3, 0, -3}, 1.f, Color(0, 1, 0, 1)});
  f.particles.push_back(batch);
  auto px = Draw(f);
  EXPECT_TRUE(Near(Centre(px), {0, 255, 0}));
}

}  // namespace
}  // namespace eng::test
