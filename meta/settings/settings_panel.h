// SettingsPanel: the controls for looking, sound and controls, shared by the main menu's
// settings and the game's pause panel. Every change is stored and put into effect at once; the
// store goes to disk when the panel closes (and when the app quits or loses focus).
//
// Usage (scene): on the panel's root, with the sliders, the toggle buttons and their texts set
// by the scene. The sensitivity sliders run over powers of two (-2..2 for 0.25x..4x), the
// field of view over degrees and the effects volume over 0..1; a toggle is a button whose text
// shows "On" or "Off".
#pragma once
#include "meta/settings/player_settings.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"

class SettingsPanel : public eng::Component {
 public:
  eng::Ref<eng::Slider> lookSensitivitySlider, touchSensitivitySlider, fieldOfViewSlider, effectsVolumeSlider;
  eng::Ref<eng::Text> lookSensitivityText, touchSensitivityText, fieldOfViewText, effectsVolumeText;  // readouts
  eng::Ref<eng::Button> invertLookToggle, autoJumpToggle, lookRangeToggle, touchControlsToggle;
  eng::Ref<eng::Text> invertLookText, autoJumpText, lookRangeText, touchControlsText;  // the toggles' state

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnLookSensitivityChanged(float exponent);
  void OnTouchSensitivityChanged(float exponent);
  void OnFieldOfViewChanged(float degrees);
  void OnEffectsVolumeChanged(float volume);
  void OnInvertLookToggle();
  void OnAutoJumpToggle();
  void OnLookRangeToggle();
  void OnTouchControlsToggle();

  const PlayerSettings& settings() const { return settings_; }

 private:
  void Wire();     // listeners and slider ranges, once, when first shown (the scene has set the fields)
  void Changed();  // store, apply, show
  void Show();     // controls and texts from settings_, without notifying
  PlayerSettings settings_;
  bool wired_ = false;
  bool dirty_ = false;  // changed since the store last went to disk
  bool shownLocked_ = false;  // the touch controls' toggle was last shown held on
};
