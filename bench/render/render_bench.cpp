// Rendering cost per frame: the GLES3 backend on SDL's offscreen driver (Mesa's llvmpipe, so the
// "GPU" work runs on this machine's cores) drawing about 50k textured, lit, fogged triangles at
// 1280x720; and RenderSystem's extraction of a frame from 1,000 mesh renderers (null backend).
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"

namespace {

using namespace eng;

// A slab of size x size cubes with every face kept (12 triangles a cube), like an unculled chunk.
MeshPtr CubeSlab(int size, Vec3 origin) {
  // Each cube is appended as a shifted copy of one template. Every vertex already contains origin,
  // so the mesh has to be drawn with an identity matrix.
  auto m = std::make_shared<Mesh>();
  m->dynamic = true;
  auto cube = CreateCubeMesh(0.9f);
  for (int x = 0; x < size; ++x)
    for (int z = 0; z < size; ++z) {
      // Taken before this cube's vertices go in, because the template's indices count from 0 and
      // must be moved past the cubes already stored.
      uint32_t base = uint32_t(m->vertices.size());
      // The height steps through 0, 0.5, 1 and 1.5 so neighbouring columns differ: x = 1, z = 2
      // gives 13 % 4 = 1, hence 0.5.
      for (auto& v : cube->vertices) m->vertices.push_back(v + origin + Vec3(x, (x * 7 + z * 3) % 4 * 0.5f, z));
      m->uv.insert(m->uv.end(), cube->uv.begin(), cube->uv.end());
      if (m->submeshes.empty()) m->submeshes.resize(1);
      for (uint32_t i : cube->submeshes[0]) m->submeshes[0].push_back(base + i);
    }
  // Both need the complete vertex and index lists, so they run after the loops.
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

TexturePtr Checker() {
  auto t = std::make_shared<Texture>(16, 16);
  t->filter = TextureFilter::Nearest;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      t->SetPixel(x, y, (x / 4 + y / 4) % 2 ? Color32{200, 180, 120, 255} : Color32{90, 140, 70, 255});
  return t;
}

void BM_Gles3Frame50kTriangles(benchmark::State& state) {
  WindowConfig cfg;
  cfg.mode = WindowMode::Offscreen;
  cfg.vsync = false;
  auto window = Window::Create(cfg);
  if (!window) {
    state.SkipWithError("no offscreen GLES context");
    return;
  }
  auto backend = CreateGles3Backend();
  if (!backend->Initialize()) {
    state.SkipWithError("GLES3 backend failed to start");
    return;
  }
  RenderFrame f;
  f.viewport = window->DrawableSize();
  f.hasCamera = true;
  f.camera.position = {0, 14, -30};
  f.camera.rotation = Euler(28, 0, 0);
  f.camera.view = ViewMatrix(f.camera.position, f.camera.rotation);
  f.camera.projection = ProjectionMatrix(60.f, float(f.viewport.x) / f.viewport.y, 0.3f, 200.f);
  f.sun.enabled = true;
  f.sun.rotation = Euler(50, -30, 0);
  f.fog = true;
  f.fogStart = 30;
  f.fogEnd = 70;
  // Arg 1 draws the sky behind the slabs (the game's look: gradient, sun, moon and stars) instead
  // of the flat clear colour, so the two rows give the sky's share of a frame.
  f.sky.enabled = state.range(0) != 0;
  f.sky.stars = 1.f;
  f.sky.sunDirection = {0.3f, 0.5f, 0.8f};
  f.sky.moonDirection = -f.sky.sunDirection;
  auto mat = Material::Create(ShaderKind::Lit, Checker());
  // 16 meshes of 16x16 cubes: 16 * 256 * 12 = 49,152 triangles.
  for (int i = 0; i < 16; ++i) {
    Vec3 origin(float(i % 4) * 16.f - 32.f, 0.f, float(i / 4) * 16.f - 20.f);
    f.items.push_back({CubeSlab(16, origin), 0, mat, Mat4(1.f), RenderPass::Opaque});
  }
  backend->Render(f);  // uploads
  backend->Finish();
  for (auto _ : state) {
    backend->Render(f);
    backend->Finish();
    window->Swap();
  }
  state.counters["triangles"] = double(backend->Stats().triangles);
  state.counters["draws"] = double(backend->Stats().drawCalls);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Gles3Frame50kTriangles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildFrame1000Renderers(benchmark::State& state) {
  Engine engine;
  auto* render = engine.AddSystem(std::make_unique<RenderSystem>(RenderHost{}, Vec2i{1280, 720}));
  GameObject* cam = CreateGameObject("Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  cam->AddComponent<Light>(LightType::Directional);
  auto cube = CreateCubeMesh();
  auto mat = Material::Create(ShaderKind::Lit);
  for (int i = 0; i < 1000; ++i) {
    GameObject* g = CreateGameObject("Cube");
    // Fills a 40 x 5 x 5 block with no two cubes in one place: i = 247 lands at x = -13, y = 1, z
    // = 13.
    g->transform().SetPosition({float(i % 40) - 20.f, float(i / 40 % 5), 10.f + float(i / 200) * 3.f});
    g->AddComponent<MeshFilter>(cube);
    g->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{mat});
  }
  RenderFrame f;
  for (auto _ : state) {
    render->BuildFrame(f);
    // Makes the item list count as used, so the compiler cannot drop the work that fills it.
    benchmark::DoNotOptimize(f.items.data());
  }
  state.counters["items"] = double(f.items.size());
  Input::Reset();
}
BENCHMARK(BM_BuildFrame1000Renderers)->Unit(benchmark::kMicrosecond);

}  // namespace
