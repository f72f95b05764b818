// Layout of the settings rows: labelled sliders with readouts, then two columns of toggles.
#include "scenes/menus/settings_controls.h"

#include <string>

#include "platform/ui/ui_factory.h"
#include "scenes/menus/menu_widgets.h"

namespace scenes::menu {

using namespace eng;

namespace {

// Lays out the settings as four slider rows followed by two rows of two toggles, and hands each
// control and its value text to a SettingsPanel. The code here only places things: the toggles get
// no click action and the readouts start empty, leaving behaviour to the SettingsPanel. Positions
// are measured from the centre of the panel's top edge.
constexpr float kRowStep = 100.f;

// The label spans x - 360 to x + 140 and the button x + 140 to x + 340, so they meet without
// overlapping. The button's own text doubles as the state display and is returned through state.
Button* ToggleRow(Transform* panel, const std::string& name, const std::string& label, float x, float y, Text** state) {
  // x is the centre of the toggle's column, from the panel's centre.
  Label(panel, name + "Label", ui::Fixed({0.5f, 0}, {x - 110.f, y}, {500, 90}), label, 40.f, Color::White(),
        TextAnchor::MiddleLeft);
  Button* b = Control(panel, name, ui::Fixed({0.5f, 0}, {x + 240.f, y}, {200, 90}), "Off", 42.f, kBlue, {});
  *state = LabelOf(b);
  return b;
}

}  // namespace

Slider* SliderRow(Transform* panel, const std::string& name, const std::string& label, float y, Text** readout) {
  Label(panel, name + "Label", ui::Fixed({0.5f, 0}, {-510.f, y}, {460, 80}), label, 42.f, Color::White(),
        TextAnchor::MiddleLeft);
  Slider* s = ui::CreateSlider(panel, name, ui::Fixed({0.5f, 0}, {110.f, y + 5.f}, {700, 70}), 1.f);
  Text* t = Label(panel, name + "Value", ui::Fixed({0.5f, 0}, {610.f, y}, {240, 80}), "", 42.f, Color::White(),
                  TextAnchor::MiddleRight);
  // A caller that passes no pointer still gets the empty text object; it just receives no handle
  // to it.
  if (readout) *readout = t;
  return s;
}

SettingsPanel* BuildSettingsControls(Transform* panel, GameObject* root, float top) {
  auto* p = root->AddComponent<SettingsPanel>();
  Text* t = nullptr;
  // The one variable t is overwritten by the next SliderRow call, so each text must be stored
  // before the following row is built.
  p->lookSensitivitySlider = SliderRow(panel, "LookSensitivitySlider", "Look sensitivity", top, &t);
  p->lookSensitivityText = t;
  p->touchSensitivitySlider = SliderRow(panel, "TouchSensitivitySlider", "Touch look sensitivity", top + kRowStep, &t);
  p->touchSensitivityText = t;
  p->fieldOfViewSlider = SliderRow(panel, "FieldOfViewSlider", "Field of view", top + 2 * kRowStep, &t);
  p->fieldOfViewText = t;
  p->effectsVolumeSlider = SliderRow(panel, "EffectsVolumeSlider", "Effects volume", top + 3 * kRowStep, &t);
  p->effectsVolumeText = t;
  // The toggles start 20 units below the slider grid. With top = 220 the sliders are at 220, 320,
  // 420 and 520, and the toggles at 640 and 750.
  const float y = top + 4 * kRowStep + 20.f;
  Text* state = nullptr;
  p->invertLookToggle = ToggleRow(panel, "InvertLookToggle", "Invert look", -370.f, y, &state);
  p->invertLookText = state;
  p->lookRangeToggle = ToggleRow(panel, "LookRangeToggle", "Look up/down range", 370.f, y, &state);
  p->lookRangeText = state;
  p->autoJumpToggle = ToggleRow(panel, "AutoJumpToggle", "Auto-jump", -370.f, y + 110.f, &state);
  p->autoJumpText = state;
  p->touchControlsToggle = ToggleRow(panel, "TouchControlsToggle", "Show the touch controls", 370.f, y + 110.f, &state);
  p->touchControlsText = state;
  return p;
}

}  // namespace scenes::menu
