// The WorldViewer scene on SDL's offscreen driver: the picture shows sky above and lit terrain
// below (faces of the chunk table are front-facing: culled back faces would show the sky through
// the ground), and is kept as world_viewer.png in the build folder for a person to look at.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "scenes/world/world_scene.h"
#include "world/voxels/world.h"

namespace {

using namespace eng;

TEST(WorldViewer, OffscreenScreenshotShowsSkyAndTerrain) {
  Random::Seed(7);
  Engine engine;
  engine.AddSystem(std::make_unique<PhysicsSystem>());
  WindowConfig cfg;
  cfg.mode = WindowMode::Offscreen;
  cfg.vsync = false;
  RenderSystem* render = engine.AddSystem(std::make_unique<RenderSystem>(CreateRenderHost(cfg), Vec2i{1280, 720}));
  ASSERT_FALSE(render->headless()) << "no offscreen GLES context";
  worldscene::RegisterWorldViewerScene();
  ASSERT_TRUE(SceneManager::LoadSceneNow(worldscene::kWorldViewerScene));
  for (int i = 0; i < 10; ++i) engine.RunFrame(1.f / 60.f);
  ASSERT_TRUE(World::currentWorld());
  EXPECT_EQ(World::currentWorld()->chunkMap.size(), 64u);

  const std::string path = std::string(BK_BINARY_DIR) + "/world_viewer.png";
  render->RequestScreenshot(path);
  engine.RunFrame(1.f / 60.f);
  ASSERT_TRUE(render->lastScreenshotOk());
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(render->backend().ReadPixels(w, h, px));
  ASSERT_GT(w, 0);
  const Color sky = RenderSettings::Get().skyColor;
  auto isSky = [&](int x, int y) {  // y from the top
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return std::abs(p[0] - sky.r * 255) < 12 && std::abs(p[1] - sky.g * 255) < 12 && std::abs(p[2] - sky.b * 255) < 12;
  };
  int skyTop = 0, groundBottom = 0, samples = 0;
  for (int x = 8; x < w; x += 16) {
    skyTop += isSky(x, 4);
    groundBottom += !isSky(x, h - 4);
    ++samples;
  }
  EXPECT_GT(skyTop, samples * 6 / 10) << "the top row should be mostly sky";
  EXPECT_GT(groundBottom, samples * 9 / 10) << "the bottom row should be terrain seen from above";
  engine.Shutdown();
}

}  // namespace
