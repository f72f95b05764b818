// System set-up: input first (script or SDL), then UI events, physics and scene loading in
// PreUpdate; tweens and audio in PostUpdate; rendering last.
#include "app/systems.h"

#include <cstdlib>

#include "platform/audio/audio_system.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/host/input_recording.h"
#include "platform/host/sdl_input.h"
#include "platform/host/text_input.h"
#include "platform/physics/physics.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/ui/tween_system.h"
#include "platform/ui/ui_system.h"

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
  eng::Window* window = host.window.get();
  s.windowUnseen = !c.headless && !c.offscreen && (!window || window->ShowsNothing());

  // Input: a script replaces the devices; a window still delivers quit and focus events.
  if (c.hasScript) s.script = engine.AddSystem(std::make_unique<eng::ScriptInputSystem>(std::move(script)));
  // A recording's events go back into SDL's queue and through the pump the window had.
  if (c.hasScript && !c.recorded.empty()) {
    engine.AddSystem(std::make_unique<eng::RecordedInputSystem>(c.recorded));
    engine.AddSystem(std::make_unique<eng::SdlInputSystem>(0, /*osCursor=*/false));
  }
  if (window && !c.hasScript) engine.AddSystem(std::make_unique<eng::SdlInputSystem>(window->SdlWindowId()));
  if (window) {
    auto px = window->DrawableSize();
    eng::Input::SetScreenSize({float(px.x), float(px.y)});
  }
  engine.AddSystem(std::make_unique<SceneLoadSystem>());
  eng::UISystem* ui = engine.AddSystem(std::make_unique<eng::UISystem>());
  // The host's text input stands in for the on-screen keyboard while an input field has focus.
  if (window) ui->SetTextInputHook(eng::SetTextInputActive);
  engine.AddSystem(std::make_unique<eng::PhysicsSystem>());
  engine.AddSystem(std::make_unique<eng::TweenSystem>());
  eng::AudioDeviceRequest audio = (c.headless || c.offscreen) ? eng::AudioDeviceRequest::Null : eng::AudioDeviceRequest::Auto;
  engine.AddSystem(std::make_unique<eng::AudioSystem>(audio));
  s.render = engine.AddSystem(std::make_unique<eng::RenderSystem>(std::move(host), eng::Vec2i(c.width, c.height)));
  return s;
}

void RequestScreenshot(Systems& s, const std::string& path) {
  if (s.render) s.render->RequestScreenshot(path);
}

bool SaveScreenshotNow(Systems& s, const std::string& path) {
  if (!s.render || s.render->headless()) {
    eng::Log::Error("Screenshot needs a renderer: run without --headless (e.g. with --offscreen)");
    return false;
  }
  s.render->RequestScreenshot(path);
  s.render->Render();
  return s.render->lastScreenshotOk();
}

bool ScriptFinished(const Systems& s) { return !s.script || s.script->finished(); }

}  // namespace app
