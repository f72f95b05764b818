// Window moments through the real SDL pump: losing focus or being minimised pauses the
// application until the window is focused and restored again.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/host/sdl_input.h"

using namespace eng;

namespace {
void PushWindowEvent(Uint8 what) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
}  // namespace

TEST(WindowPause, FocusAndMinimiseHoldTheGameUntilBothReturn) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  {
    Engine engine;
    engine.AddSystem(std::make_unique<SdlInputSystem>());
    // {event, paused afterwards}
    struct Step { Uint8 event; bool paused; };
    for (Step s : {Step{SDL_WINDOWEVENT_FOCUS_LOST, true}, Step{SDL_WINDOWEVENT_FOCUS_GAINED, false},
                   Step{SDL_WINDOWEVENT_MINIMIZED, true}, Step{SDL_WINDOWEVENT_FOCUS_LOST, true},
                   Step{SDL_WINDOWEVENT_RESTORED, true}, Step{SDL_WINDOWEVENT_FOCUS_GAINED, false}}) {
      PushWindowEvent(s.event);
      engine.RunFrame(0.05f);
      EXPECT_EQ(engine.applicationPaused(), s.paused) << "after window event " << int(s.event);
    }
    // Only the two frames that began in the foreground advanced the clock.
    EXPECT_NEAR(engine.unscaledTime(), 0.1, 1e-5);
  }
  SDL_Quit();
}
