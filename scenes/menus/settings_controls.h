// The rows of the look, sound and controls settings (SettingsPanel), laid out on the menus'
// 1920 x 1080 reference canvas: used by the main menu's settings panel and the game's.
#pragma once
#include "meta/settings/settings_panel.h"
#include "platform/core/object.h"

namespace scenes::menu {

// Width the rows need inside their panel, and the height from the first row's top to the last
// row's bottom, in canvas units.
inline constexpr float kSettingsRowsWidth = 1500.f;
inline constexpr float kSettingsRowsHeight = 720.f;

// Builds the slider rows (look, touch look, field of view, effects volume) and the four toggles
// into `panel` from `top` down (canvas units below the panel's top edge), and adds the
// SettingsPanel that runs them to `root` (the object that is shown and hidden).
SettingsPanel* BuildSettingsControls(eng::Transform* panel, eng::GameObject* root, float top);

// One labelled slider row at `y` below the panel's top: the label on the left, the slider, and
// a value readout on the right (returned in *readout when asked).
eng::Slider* SliderRow(eng::Transform* panel, const std::string& name, const std::string& label, float y,
                       eng::Text** readout = nullptr);

}  // namespace scenes::menu
