// SDL2 window and GLES 3.0 context creation, buffer swaps and back-buffer screenshots.
#include "platform/render/window.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include "platform/core/log.h"
#include "platform/render/gles3_gpu.h"

namespace eng {

// Brings up SDL video, the GL driver, a window and its context in that order, since each step
// relies on the one before, and gives up with null at the first failure. The resulting Window owns
// both handles and answers size, title, swap and screenshot calls through them. CreateRenderHost
// builds on this: it starts the GLES backend once a context is current, and otherwise hands out
// the null backend.
std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
  if (config.mode == WindowMode::None) return nullptr;
  if (config.mode == WindowMode::Offscreen) {
    // The driver is chosen when the video subsystem starts; an already running one keeps its own.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      const char* current = SDL_GetCurrentVideoDriver();
      if (!current || std::string(current) != "offscreen")
        Log::Warning(std::string("render: video already started on \"") + (current ? current : "?") +
                     "\", not on the offscreen driver");
    } else {
      // SDL reads this hint while starting video, so it has to be set before the SDL_InitSubSystem
      // call below.
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("render: SDL video failed to start: ") + SDL_GetError());
    return nullptr;
  }
  // The GL driver is loaded once and kept for the life of the process: unloading it with each
  // window costs a reload and leaves Mesa's allocations behind.
  static bool driverKept = false;
  if (!driverKept) {
    // SDL counts library loads. This one has no matching unload, so the count stays above zero
    // when a window is destroyed.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
      Log::Error(std::string("render: GL library failed to load: ") + SDL_GetError());
      return nullptr;
    }
    driverKept = true;
  }
  // These attributes must be set before SDL_CreateWindow, because they decide the window's pixel
  // format as well as the context's version.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // A zero or negative configured size becomes 1, so 0 x 720 opens as 1 x 720.
  SDL_Window* w = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(config.width, 1), std::max(config.height, 1), flags);
  if (!w) {
    Log::Error(std::string("render: window creation failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    Log::Error(std::string("render: GLES 3.0 context creation failed: ") + SDL_GetError());
    // No Window object owns the handle yet, so this failure path has to destroy it by hand.
    SDL_DestroyWindow(w);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w, ctx);
  // Offscreen swaps have nothing to wait for; a refused vsync is not an error.
  SDL_GL_SetSwapInterval(config.vsync && config.mode == WindowMode::Windowed ? 1 : 0);

  // The constructor is private, which rules out make_unique. From here on the destructor releases
  // both handles.
  std::unique_ptr<Window> win(new Window());
  win->mode_ = config.mode;
  win->window_ = w;
  win->context_ = ctx;
  Vec2i d = win->DrawableSize();
  Log::Info(std::string("render: window ") + std::to_string(d.x) + "x" + std::to_string(d.y) + " on \"" +
            (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + "\"");
  return win;
}

bool Window::ShowsNothing() const {
  // Offscreen windows are invisible by request, so they don't count as showing nothing.
  if (mode_ != WindowMode::Windowed) return false;
  const char* d = SDL_GetCurrentVideoDriver();
  const std::string driver = d ? d : "";
  return driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// The context goes before the window it was created for.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

Vec2i Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {w, h};
}

Vec2i Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  // Falls back to the size in screen units when SDL reports no usable pixel size.
  if (w <= 0 || h <= 0) return Size();
  return {w, h};
}

uint32_t Window::SdlWindowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(window_)); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str()); }

void Window::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

bool Window::SaveScreenshotPNG(const std::string& path) {
  // The read is in GL pixels, so Size() would crop the picture on a high-density screen.
  Vec2i size = DrawableSize();
  std::vector<uint8_t> rgba;
  // Rendering may have left another framebuffer bound; 0 selects the window's own. It stays bound
  // afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!gles3::ReadFramebufferRGBA(size.x, size.y, rgba)) {
    Log::Error("screenshot: reading the frame failed");
    return false;
  }
  return WritePNG(path, size.x, size.y, std::move(rgba));
}

RenderHost CreateRenderHost(const WindowConfig& config) {
  RenderHost host;
  if (config.mode != WindowMode::None) {
    host.window = Window::Create(config);
    if (host.window) {
      host.backend = CreateGles3Backend();
      // Needs the context that Window::Create left current on this thread.
      if (!host.backend->Initialize()) {
        Log::Error("render: the GLES3 backend failed to start; running without a picture");
        // The backend is released first, while its GL context still exists.
        host.backend.reset();
        host.window.reset();
      }
    } else {
      Log::Error("render: no window; running without a picture");
    }
  }
  // Reached without a backend for WindowMode::None and after either failure, so the returned host
  // has one in every case.
  if (!host.backend) {
    host.backend = std::make_unique<NullBackend>();
    host.backend->Initialize();
  }
  return host;
}

}  // namespace eng
