// SDL's text input behind SetTextInputActive.
#include "platform/host/text_input.h"

#include <SDL.h>

namespace eng {

void SetTextInputActive(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

}  // namespace eng
