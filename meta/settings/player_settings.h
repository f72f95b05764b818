// The player's own settings for looking, sound and controls: what they are, their ranges and
// defaults, and where they live (the settings store, under keys of our own). Reading clamps
// every value into its range, so a hand-edited or damaged entry never reaches the game.
#pragma once
#include <string>

#include "platform/core/json.h"

struct PlayerSettings {
  // Ranges. Sensitivities are factors on the game's look speeds (mouse 0.2 degrees per pixel,
  // finger 0.3 degrees per pixel of a 720-line window at 1); field of view is vertical, in degrees.
  static constexpr float kMinSensitivity = 0.25f, kMaxSensitivity = 4.f;
  static constexpr float kMinFieldOfView = 55.f, kMaxFieldOfView = 90.f;
  static constexpr float kDefaultFieldOfView = 65.f;
  static constexpr float kNarrowLookRange = 45.f, kWideLookRange = 85.f;  // pitch limits, degrees

  // Settings-store keys.
  static constexpr const char* kLookSensitivityKey = "LookSensitivity";
  static constexpr const char* kTouchSensitivityKey = "TouchSensitivity";
  static constexpr const char* kInvertLookKey = "InvertLook";
  static constexpr const char* kFieldOfViewKey = "FieldOfView";
  static constexpr const char* kEffectsVolumeKey = "EffectsVolume";
  static constexpr const char* kAutoJumpKey = "AutoJump";
  static constexpr const char* kWideLookRangeKey = "WideLookRange";
  static constexpr const char* kShowTouchControlsKey = "ShowTouchControls";

  float lookSensitivity = 1.f;   // mouse
  float touchSensitivity = 1.f;  // finger on the look area
  bool invertLook = false;       // pushing the mouse or finger up looks down
  float fieldOfView = kDefaultFieldOfView;
  float effectsVolume = 1.f;     // 0..1, the mixer's effects group
  bool autoJump = false;         // until chosen: on exactly while the touch controls show
  bool autoJumpChosen = false;   // the player has set it (else it is not stored and follows the default)
  bool wideLookRange = false;    // pitch ±85° instead of ±45°
  bool showTouchControls = false;    // whether they show: chosen, or a touch screen or --touch
  bool chosenTouchControls = false;  // the desktop choice, what is stored (a touch screen never is)

  float lookXLimit() const { return wideLookRange ? kWideLookRange : kNarrowLookRange; }

  // The stored values, clamped; absent or unusable entries give the defaults above.
  static PlayerSettings Load();
  // Whether the touch controls' toggle is held on: a touch screen is there (or --touch).
  static bool TouchControlsLocked();
  // Flips the desktop choice of the touch controls, with auto-jump's default; no change while
  // they are held on.
  void ToggleTouchControls();
  // Writes every value the player has set into the store (in memory; Settings::Save puts it on
  // disk): auto-jump only once chosen, the touch controls as chosen on a desktop.
  void Store() const;
  // Puts the values the engine itself holds into effect: the look scales of the mouse and the
  // finger, the touch controls when chosen (turning them off is the toggle's own step), and the
  // effects volume of the audio manager.
  void ApplyToEngine() const;

  // The `--report` "settings" section.
  eng::Json ToJson() const;
};
