// What drawing the steady game view costs: the "Game" scene with the systems of a `brikora
// --offscreen` run (SDL's offscreen driver, Mesa's llvmpipe) at 1280x720, seed 2, walked by
// bench/scripts/steady_walk.json for 650 frames of 1/60 s (the objective closed, the player running
// and turning). Then frame 650 as built by the scene is drawn again and again:
//
// - time per iteration: the backend drawing that frame and finishing it (no scene update), the
//   whole "GPU" share of a frame on this machine, presented as the game does;
// - counters, from one more drawing of the same frame into a counting target: draw calls, the GL
//   binds issued (programs, textures, vertex arrays), and the fragments each pass wrote, i.e. those
//   that passed the depth test and were not discarded, colour written or not (frag_<pass>), with
//   their sum over the frame's pixels (overdraw: 1.0 is every pixel written once);
// - ms_*: median milliseconds of the same frame drawn whole, without the UI, without the sky,
//   without translucent items, without any item, and with nothing but the clear (and present).
//
// Fragments are counted by a stencil buffer that adds one per fragment; the same frame always
// gives the same counts. LP_NUM_THREADS fixes llvmpipe's threads for the timing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/host/script_input.h"
#include "platform/physics/physics.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/storage/data_dir.h"
#include "platform/ui/tween_system.h"
#include "platform/ui/ui_system.h"
#include "scenes/registry/scenes.h"

namespace {

using namespace eng;

constexpr float kDt = 1.f / 60.f;
constexpr int kFrames = 650;
int Frames() { return std::getenv("BK_VIEW_FRAMES") ? std::atoi(std::getenv("BK_VIEW_FRAMES")) : kFrames; }

class SceneLoadSystem final : public EngineSystem {
 public:
  void PreUpdate() override { SceneManager::Tick(); }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_GameViewDraw(benchmark::State& st) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("brikora-view-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  SetDataDir(data.string());
  std::string err;
  auto events = ParseInputScript(ReadFile(BK_BENCH_SCRIPTS "/steady_walk.json"), &err);
  if (!events) {
    st.SkipWithError(("script: " + err).c_str());
    return;
  }
  Random::Seed(2);
  Input::Reset();
  {
    Engine engine;
    WindowConfig wc;
    wc.width = 1280;
    wc.height = 720;
    wc.mode = WindowMode::Offscreen;
    wc.vsync = false;
    RenderHost host = CreateRenderHost(wc);
    if (!host.window) {
      st.SkipWithError("no offscreen GLES context");
      return;
    }
    const Vec2i px = host.window->DrawableSize();
    Input::SetScreenSize(Vec2(px));
    engine.AddSystem(std::make_unique<ScriptInputSystem>(std::move(*events)));
    engine.AddSystem(std::make_unique<SceneLoadSystem>());
    engine.AddSystem(std::make_unique<UISystem>());
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<TweenSystem>());
    engine.AddSystem(std::make_unique<AudioSystem>(AudioDeviceRequest::Null));
    auto* render = engine.AddSystem(std::make_unique<RenderSystem>(std::move(host), Vec2i(1280, 720)));
    RegisterAllScenes();
    if (!SceneManager::LoadSceneNow("Game")) {
      st.SkipWithError("no Game scene");
      return;
    }
    for (int i = 0, n = Frames(); i < n && !engine.quitRequested(); ++i) engine.RunFrame(kDt);

    IRenderBackend& backend = render->backend();
    const RenderFrame& frame = render->lastFrame();
    // Warm: the first drawings after the scene's last frame run beside its background work.
    for (int i = 0; i < 20; ++i) {
      backend.Render(frame);
      backend.Finish();
      render->window()->Swap();
    }
    for (auto _ : st) {
      backend.Render(frame);
      backend.Finish();
      render->window()->Swap();
    }
    // The share of each part: the same frame drawn without it, median milliseconds of 15.
    auto timed = [&](const RenderFrame& variant) {
      std::vector<double> ms;
      for (int i = 0; i < 15; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        backend.Render(variant);
        backend.Finish();
        render->window()->Swap();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
      std::sort(ms.begin(), ms.end());
      return ms[ms.size() / 2];
    };
    RenderFrame variant = frame;
    st.counters["ms_whole"] = timed(variant);
    variant.ui.Clear();
    st.counters["ms_without_ui"] = timed(variant);
    variant = frame;
    variant.sky.enabled = false;
    st.counters["ms_without_sky"] = timed(variant);
    variant = frame;
    std::erase_if(variant.items, [](const DrawItem& d) { return d.pass == RenderPass::Translucent; });
    st.counters["ms_without_translucent"] = timed(variant);
    variant.items.clear();
    st.counters["ms_without_items"] = timed(variant);
    variant.ui.Clear();
    variant.sky.enabled = false;
    st.counters["ms_clear_only"] = timed(variant);
    FrameCounts counts;
    if (!backend.CountFrame(frame, counts)) {
      st.SkipWithError("the backend cannot count fragments");
    } else {
      const double pixels = double(frame.viewport.x) * frame.viewport.y;
      st.counters["draws"] = counts.stats.drawCalls;
      st.counters["items"] = counts.stats.items;
      st.counters["triangles"] = double(counts.stats.triangles);
      st.counters["program_binds"] = counts.stats.programBinds;
      st.counters["texture_binds"] = counts.stats.textureBinds;
      st.counters["vao_binds"] = counts.stats.vertexArrayBinds;
      st.counters["ui_cmds"] = double(frame.ui.cmds.size());
      for (const auto& p : counts.passes) {
        std::string name = p.pass;
        for (char& c : name)
          if (c == ' ') c = '_';
        st.counters["frag_" + name] = double(p.fragments);
      }
      st.counters["fragments"] = double(counts.fragments);
      st.counters["overdraw"] = double(counts.fragments) / pixels;
    }
    engine.SendApplicationQuit();
    engine.Shutdown();
  }
  Input::Reset();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_GameViewDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
