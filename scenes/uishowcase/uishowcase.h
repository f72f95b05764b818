// The UI showcase scene "UIShowcase": every UI element on one screen (texts with alignment,
// wrapping and rich text, buttons, a disabled button, a pulsing button with a shine, a slider,
// input fields, simple/sliced/filled images, a canvas group, a fading image and the touch
// controls), for screenshots and manual checks.
#pragma once

namespace uishowcase {

inline constexpr const char* kSceneName = "UIShowcase";

// Builds the scene's objects into the running engine (the scene manager calls it).
void BuildUIShowcaseScene();
// Registers "UIShowcase" with the scene manager.
void RegisterUIShowcaseScene();

}  // namespace uishowcase
