// RenderSystem: the engine system that turns the active scene into a RenderFrame each frame
// (main camera, sun, settings, every active render component) and hands it to the backend,
// then presents the window. Screenshots are taken between drawing and presenting. It learns of
// the render components as they are enabled and disabled (a ComponentWatcher of the engine).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/backend.h"
#include "platform/render/render_frame.h"
#include "platform/render/window.h"

namespace eng {
class Light;
class RenderContributor;
}  // namespace eng

namespace eng {

class RenderSystem : public EngineSystem, private ComponentWatcher {
 public:
  // Adds 2D draw data for this frame (the UI system registers one).
  using OverlayFn = std::function<void(UIDrawList& list, Vec2i viewport)>;

  explicit RenderSystem(RenderHost host, Vec2i headlessViewport = {1280, 720});
  ~RenderSystem() override;

  IRenderBackend& backend() { return *host_.backend; }
  Window* window() { return host_.window.get(); }
  bool headless() const { return !host_.window; }
  // Drawable size: the window's, or the fixed headless size.
  Vec2i viewport() const;

  int AddOverlay(OverlayFn fn);
  void RemoveOverlay(int id);

  // Writes a PNG of the next rendered frame (false later in the log when there is no picture).
  void RequestScreenshot(const std::string& path) { screenshotPath_ = path; }
  bool lastScreenshotOk() const { return lastScreenshotOk_; }

  // Builds the frame from the scene without drawing it (Render does both).
  void BuildFrame(RenderFrame& frame);
  const RenderFrame& lastFrame() const { return frame_; }

  void PreUpdate() override;
  void Render() override;
  void OnSceneUnloading(const std::string& scene) override;
  void OnShutdown() override;

 private:
  // An enabled render component; `sun` when it is also a light.
  struct Contributor {
    Component* component;
    RenderContributor* contributor;
    Light* light;
  };
  void ComponentEnabled(Component* c) override;
  void ComponentDisabled(Component* c) override;
  // Starts watching the running engine (told at once of what is already enabled).
  void Watch();

  Engine* watched_ = nullptr;
  std::vector<Contributor> contributors_;  // in the engine's creation order once sorted
  bool contributorsSorted_ = true;
  RenderHost host_;
  Vec2i headlessViewport_;
  RenderFrame frame_;
  std::vector<std::pair<int, OverlayFn>> overlays_;
  int nextOverlay_ = 1;
  std::string screenshotPath_;
  bool lastScreenshotOk_ = false;
};

}  // namespace eng
