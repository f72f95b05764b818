// SDL event pump: keyboard, mouse, wheel, touch and text into eng::Input, window focus and
// background moments into the engine, and the OS cursor lock. One per window. A window that is
// unfocused, minimised or sent to the background pauses the application until it returns.
#pragma once
#include <cstdint>

#include "platform/core/engine.h"

namespace eng {

class InputRecorder;

class SdlInputSystem final : public EngineSystem {
 public:
  // windowId: the window (Window::SdlWindowId) whose sizes map mouse positions to pixels; 0 for
  // none (positions are then taken as pixels).
  // osCursor: whether it locks and hides the system's cursor (a replay without a window does not).
  explicit SdlInputSystem(uint32_t windowId = 0, bool osCursor = true) : windowId_(windowId), osCursor_(osCursor) {}
  void PreUpdate() override;
  // Every event pumped from now on is also handed to `recorder` (none: stop), with its frame.
  void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

 private:
  void ApplyCursorLock();
  void UpdateApplicationPause(Engine* engine);
  uint32_t windowId_;
  bool osCursor_ = true;
  InputRecorder* recorder_ = nullptr;
  bool osLocked_ = false;
  bool focused_ = true, minimised_ = false, background_ = false;
};

}  // namespace eng
