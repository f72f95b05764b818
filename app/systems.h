// The engine systems of a run, created in frame-loop order, and the window they draw into.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/host/script_input.h"

namespace eng {
class RenderSystem;
}  // namespace eng

namespace app {

struct SystemsConfig {
  bool headless = false;
  bool offscreen = false;
  int width = 1280, height = 720;
  bool hasScript = false;
  std::vector<eng::Json> recorded;  // a recording's events: replayed through an SDL pump of its own
};

struct Systems {
  eng::RenderSystem* render = nullptr;  // owns the window (none when headless)
  eng::ScriptInputSystem* script = nullptr;
  bool windowUnseen = false;  // a window was asked for, but none shows (no display)
  Systems();
  Systems(Systems&&) noexcept;
  ~Systems();
};

Systems CreateSystems(eng::Engine& engine, const SystemsConfig& config, std::vector<eng::ScriptEvent> script);
// Asks for a PNG of the next rendered frame.
void RequestScreenshot(Systems& s, const std::string& path);
// Draws the current state once more and saves it (for the end of a run).
bool SaveScreenshotNow(Systems& s, const std::string& path);
bool ScriptFinished(const Systems& s);

}  // namespace app
