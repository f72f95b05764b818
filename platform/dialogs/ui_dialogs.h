// Native dialogs drawn by the engine's own UI where the platform has none (desktop): the alert
// and the in-app review prompt as a small modal panel on a canvas above every other, kept across
// scene changes. The review's request step succeeds at once; its launch shows the prompt, which
// the player accepts (NoError) or turns down (Canceled).
#pragma once
#include <memory>

#include "platform/services/services.h"

namespace eng {

std::unique_ptr<INativeUI> CreateUiDialogs();

}  // namespace eng
