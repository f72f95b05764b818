// SDL event pump: keyboard, mouse, wheel, touch and text into eng::Input, window focus and
// background moments into the engine, and the OS cursor lock. One per window. A window that is
// unfocused, minimised or sent to the background pauses the application until it returns.
#pragma once
#include <cstdint>

#include "platform/core/engine.h"

namespace eng {

class SdlInputSystem final : public EngineSystem {
 public:
  // windowId: the window (Window::SdlWindowId) whose sizes map mouse positions to pixels; 0 for
  // none (positions are then taken as pixels).
  explicit SdlInputSystem(uint32_t windowId = 0) : windowId_(windowId) {}
  void PreUpdate() override;

 private:
  void ApplyCursorLock();
  void UpdateApplicationPause(Engine* engine);
  uint32_t windowId_;
  bool osLocked_ = false;
  bool focused_ = true, minimised_ = false, background_ = false;
};

}  // namespace eng
