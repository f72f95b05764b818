// The game window: an SDL2 window with a GLES 3.0 context, a window on SDL's offscreen driver
// (EGL on Mesa, no display), or none at all (headless runs use the null backend).
// Event pumping belongs to the engine, not to this class.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/backend.h"

namespace eng {

enum class WindowMode { Windowed, Offscreen, None };

struct WindowConfig {
  WindowMode mode = WindowMode::Windowed;
  int width = 1280, height = 720;  // window size in screen units
  std::string title = "Brikora";
  bool resizable = true;
  bool vsync = true;
};

class Window {
 public:
  // Opens the window and makes its context current; null (with a log line) on failure or for
  // WindowMode::None. Initialises SDL's video subsystem (on the offscreen driver when asked).
  static std::unique_ptr<Window> Create(const WindowConfig& config);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowMode mode() const { return mode_; }
  Vec2i Size() const;          // screen units (SDL window size)
  Vec2i DrawableSize() const;  // GL pixels; differs from Size on high-density screens
  uint32_t SdlWindowId() const;  // names the window to the host's event pump
  // A window meant to be seen that SDL opened on a driver that shows nothing (its offscreen or
  // dummy drivers, where it falls back when there is no display).
  bool ShowsNothing() const;
  void SetTitle(const std::string& title);
  void Swap();

  // Reads the back buffer: call after the frame was rendered and before Swap.
  bool SaveScreenshotPNG(const std::string& path);

 private:
  Window() = default;
  WindowMode mode_ = WindowMode::Windowed;
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
};

// A window and a backend to draw into it, ready to render. Falls back to the null backend (with
// an error line) when the window or the GL backend cannot be created, so a game still runs.
struct RenderHost {
  std::unique_ptr<Window> window;  // null for the null backend
  std::unique_ptr<IRenderBackend> backend;
};
RenderHost CreateRenderHost(const WindowConfig& config);

}  // namespace eng
