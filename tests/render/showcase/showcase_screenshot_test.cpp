// The showcase scene drawn by the GLES3 backend on SDL's offscreen driver (Mesa, no display):
// the picture is not blank, shows sky, ground and the display in their places, and is kept as
// showcase.png in the build folder for a person to look at. The same scene runs headless.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"
#include "scenes/showcase/showcase.h"

namespace {

using namespace eng;

struct ShowcaseRun {
  explicit ShowcaseRun(WindowMode mode) {
    WindowConfig cfg;
    cfg.mode = mode;
    cfg.vsync = false;
    render = engine.AddSystem(std::make_unique<RenderSystem>(CreateRenderHost(cfg), Vec2i{1280, 720}));
    showcase::RegisterShowcaseScene();
  }
  ~ShowcaseRun() {
    engine.Shutdown();
  }
  Engine engine;
  RenderSystem* render = nullptr;
};

TEST(Showcase, OffscreenScreenshotShowsTheScene) {
  ShowcaseRun run(WindowMode::Offscreen);
  ASSERT_FALSE(run.render->headless()) << "no offscreen GLES context";
  ASSERT_TRUE(SceneManager::LoadSceneNow(showcase::kSceneName));
  for (int i = 0; i < 30; ++i) run.engine.RunFrame(1.f / 60.f);
  const std::string path = std::string(BK_BINARY_DIR) + "/showcase.png";
  run.render->RequestScreenshot(path);
  run.engine.RunFrame(1.f / 60.f);
  ASSERT_TRUE(run.render->lastScreenshotOk());

  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(run.render->backend().ReadPixels(w, h, px));
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  auto at = [&](int x, int y) {
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  std::set<uint32_t> colours;
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; x += 7) {
      auto c = at(x, y);
      colours.insert(uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]));
    }
  EXPECT_GT(colours.size(), 500u) << "the picture is nearly flat";
  // Top row: sky (bluish, bright). Bottom row: lit ground, greener than it is blue.
  auto sky = at(w / 2, 2), ground = at(w / 2, h - 3);
  EXPECT_GT(sky[2], 180);
  EXPECT_GT(sky[2], sky[0]);
  EXPECT_GT(ground[1], ground[2]);
  EXPECT_LT(ground[0] + ground[1] + ground[2], sky[0] + sky[1] + sky[2]);
  EXPECT_GT(run.render->backend().Stats().drawCalls, 20);
}

TEST(Showcase, RunsHeadlessOnTheNullBackend) {
  ShowcaseRun run(WindowMode::None);
  ASSERT_TRUE(run.render->headless());
  ASSERT_TRUE(SceneManager::LoadSceneNow(showcase::kSceneName));
  for (int i = 0; i < 10; ++i) run.engine.RunFrame(1.f / 60.f);
  const RenderFrame& f = run.render->lastFrame();
  EXPECT_TRUE(f.hasCamera);
  EXPECT_TRUE(f.fog);
  EXPECT_TRUE(f.sun.enabled);
  EXPECT_GT(f.items.size(), 20u);
  ASSERT_EQ(f.particles.size(), 1u);
  EXPECT_GT(f.particles[0].particles.size(), 10u);
  EXPECT_EQ(f.outlines.size(), 1u);
  EXPECT_EQ(f.pointLights.size(), 1u);
}

}  // namespace
