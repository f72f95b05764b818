// SDL event pump: keyboard, mouse, wheel, touch and text into eng::Input, window focus and
// background moments into the engine, and the OS cursor lock. One per window.
#pragma once
#include "platform/core/engine.h"

namespace eng {

class SdlInputSystem final : public EngineSystem {
 public:
  // sdlWindow: the SDL_Window* to lock the cursor in (may be null).
  explicit SdlInputSystem(void* sdlWindow) : window_(sdlWindow) {}
  void PreUpdate() override;

 private:
  void ApplyCursorLock();
  void* window_;
  bool osLocked_ = false;
};

}  // namespace eng
