// System set-up: input first (script or SDL), then UI events, physics and scene loading in
// PreUpdate; tweens and audio in PostUpdate; rendering last.
#include "app/systems.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/audio/audio_system.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/host/sdl_input.h"
#include "platform/physics/physics.h"
#include "platform/render/window.h"

namespace app {
namespace {
// Advances background scene loads once per frame.
class SceneLoadSystem final : public eng::EngineSystem {
 public:
  void PreUpdate() override { eng::SceneManager::Tick(); }
};
}  // namespace

Systems::Systems() = default;
Systems::Systems(Systems&&) noexcept = default;
Systems::~Systems() = default;

Systems CreateSystems(eng::Engine& engine, const SystemsConfig& c, std::vector<eng::ScriptEvent> script) {
  Systems s;
  eng::WindowConfig wc;
  wc.width = c.width;
  wc.height = c.height;
  if (c.headless) {
    wc.mode = eng::WindowMode::None;
  } else if (c.offscreen) {
    wc.mode = eng::WindowMode::Offscreen;
    wc.vsync = false;
  }
  eng::RenderHost host = eng::CreateRenderHost(wc);
  s.window = std::move(host.window);

  // Input: a script replaces the devices; a window still delivers quit and focus events.
  if (c.hasScript) s.script = engine.AddSystem(std::make_unique<eng::ScriptInputSystem>(std::move(script)));
  if (s.window && !c.hasScript) engine.AddSystem(std::make_unique<eng::SdlInputSystem>(s.window->SdlWindow()));
  if (s.window) {
    auto px = s.window->DrawableSize();
    eng::Input::SetScreenSize({float(px.x), float(px.y)});
  }
  engine.AddSystem(std::make_unique<SceneLoadSystem>());
  engine.AddSystem(std::make_unique<eng::PhysicsSystem>());
  eng::AudioDeviceRequest audio = (c.headless || c.offscreen) ? eng::AudioDeviceRequest::Null : eng::AudioDeviceRequest::Auto;
  engine.AddSystem(std::make_unique<eng::AudioSystem>(audio));
  (void)host;
  return s;
}

bool SaveScreenshot(Systems& s, const std::string& path) {
  if (!s.window) {
    eng::Log::Error("Screenshot needs a renderer: run without --headless (e.g. with --offscreen)");
    return false;
  }
  return s.window->SaveScreenshotPNG(path);
}

void PresentFrame(Systems& s) {
  if (s.window) s.window->Swap();
}

bool ScriptFinished(const Systems& s) { return !s.script || s.script->finished(); }

}  // namespace app
