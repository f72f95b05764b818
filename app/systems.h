// The engine systems of a run, created in frame-loop order, and the window they draw into.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/host/script_input.h"

namespace eng {
class Window;
class IRenderBackend;
}  // namespace eng

namespace app {

struct SystemsConfig {
  bool headless = false;
  bool offscreen = false;
  int width = 1280, height = 720;
  bool hasScript = false;
};

struct Systems {
  std::unique_ptr<eng::Window> window;  // null when headless (or when no window could be made)
  eng::IRenderBackend* backend = nullptr;
  eng::ScriptInputSystem* script = nullptr;
  Systems();
  Systems(Systems&&) noexcept;
  ~Systems();
};

Systems CreateSystems(eng::Engine& engine, const SystemsConfig& config, std::vector<eng::ScriptEvent> script);
bool SaveScreenshot(Systems& s, const std::string& path);
void PresentFrame(Systems& s);
bool ScriptFinished(const Systems& s);

}  // namespace app
