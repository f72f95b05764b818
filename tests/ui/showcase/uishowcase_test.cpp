// The UI showcase scene: drawn by the GLES3 backend on SDL's offscreen driver and kept as
// uishowcase.png in the build folder for a person to look at; run headless, its elements answer
// scripted presses and its draw data reaches the render frame.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"
#include "platform/ui/tween_system.h"
#include "platform/ui/ui_system.h"
#include "scenes/uishowcase/uishowcase.h"

namespace {

using namespace eng;

struct UIShowcaseRun {
  explicit UIShowcaseRun(WindowMode mode, Vec2i size = {1280, 720}) {
    WindowConfig cfg;
    cfg.mode = mode;
    cfg.vsync = false;
    cfg.width = size.x;
    cfg.height = size.y;
    ui = engine.AddSystem(std::make_unique<UISystem>());
    engine.AddSystem(std::make_unique<TweenSystem>());
    render = engine.AddSystem(std::make_unique<RenderSystem>(CreateRenderHost(cfg), size));
    uishowcase::RegisterUIShowcaseScene();
  }
  ~UIShowcaseRun() {
    engine.Shutdown();
  }
  Engine engine;
  UISystem* ui = nullptr;
  RenderSystem* render = nullptr;
};

TEST(UIShowcase, OffscreenScreenshotsAt720pAnd1080p) {
  struct Case {
    Vec2i size;
    const char* file;
  } cases[] = {{{1280, 720}, "/uishowcase.png"}, {{1920, 1080}, "/uishowcase_1080p.png"}};
  for (const Case& c : cases) {
    UIShowcaseRun run(WindowMode::Offscreen, c.size);
    ASSERT_FALSE(run.render->headless()) << "no offscreen GLES context";
    ASSERT_TRUE(SceneManager::LoadSceneNow(uishowcase::kSceneName));
    for (int i = 0; i < 20; ++i) run.engine.RunFrame(1.f / 60.f);
    const std::string path = std::string(BK_BINARY_DIR) + c.file;
    run.render->RequestScreenshot(path);
    run.engine.RunFrame(1.f / 60.f);
    ASSERT_TRUE(run.render->lastScreenshotOk());

    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(run.render->backend().ReadPixels(w, h, px));
    ASSERT_EQ(w, c.size.x);
    auto at = [&](int x, int y) {
      const uint8_t* p = &px[(size_t(y) * w + x) * 4];
      return std::array<int, 3>{p[0], p[1], p[2]};
    };
    std::set<uint32_t> colours;
    for (int y = 0; y < h; y += 3)
      for (int x = 0; x < w; x += 3) {
        auto col = at(x, y);
        colours.insert(uint32_t(col[0]) << 16 | uint32_t(col[1]) << 8 | uint32_t(col[2]));
      }
    EXPECT_GT(colours.size(), 200u) << "text edges and panels give many shades";
    // The title's letters are white on the dark background: bright pixels in its band.
    const float s = w / 1920.f;
    int bright = 0;
    for (int y = int(20 * s); y < int(110 * s); ++y)
      for (int x = int(400 * s); x < int(1500 * s); ++x) bright += at(x, y)[0] > 200 && at(x, y)[1] > 200;
    EXPECT_GT(bright, int(800 * s * s)) << "the title is drawn";
    // The play button's blue at its centre (left column of the controls panel).
    auto play = at(int((740 + 30 + 20) * s), int((130 + 90 + 50) * s));
    EXPECT_GT(play[2], play[0] + 60) << "the play button is blue";
  }
}

TEST(UIShowcase, HeadlessElementsAnswerScriptedPresses) {
  UIShowcaseRun run(WindowMode::None);
  ASSERT_TRUE(SceneManager::LoadSceneNow(uishowcase::kSceneName));
  for (int i = 0; i < 3; ++i) run.engine.RunFrame(1.f / 60.f);
  Input::PushScriptedUIEvent({"PlayButton", ScriptedUIEvent::Click});
  run.engine.RunFrame(1.f / 60.f);
  Input::PushScriptedUIEvent({"PlayButton", ScriptedUIEvent::Click});
  run.engine.RunFrame(1.f / 60.f);
  GameObject* count = Find("ClickCount");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->GetComponent<Text>()->text, "Clicks: 2");
  // The disabled button and the button inside the non-interactable group refuse presses.
  EXPECT_FALSE(run.ui->ScriptedPress("DisabledButton"));
  EXPECT_FALSE(run.ui->ScriptedPress("GroupButton"));

  const UIDrawList& ui = run.render->lastFrame().ui;
  int textCmds = 0;
  for (const UIDrawCmd& c : ui.cmds) textCmds += c.kind == kUIDrawText;
  EXPECT_GT(textCmds, 3);
  EXPECT_GT(ui.indices.size(), 3000u);
  for (uint32_t i : ui.indices) ASSERT_LT(i, ui.vertices.size());
}

}  // namespace
