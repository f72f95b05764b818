// Reading, storing and applying the player's settings.
#include "meta/settings/player_settings.h"

#include <cmath>

#include "meta/audio/audio_manager_new.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/storage/settings.h"

using eng::Settings;

namespace {

// Carries the player's settings between the settings store, a plain struct and the engine. Load
// builds the struct, swapping non-finite floats for their default and clamping the rest; Store
// writes it back as it stands, so whoever edits a member keeps it in range. ApplyToEngine then
// hands the look scales, touch mode and effects volume on.
float StoredFloat(const char* key, float lo, float hi, float fallback) {
  const float v = Settings::GetFloat(key, fallback);
  return std::isfinite(v) ? eng::Clamp(v, lo, hi) : fallback;
}
// Stored as an integer: 0 is false and anything else, 2 as much as 1, is true.
bool StoredBool(const char* key, bool fallback) {
  return Settings::HasKey(key) ? Settings::GetInt(key, fallback ? 1 : 0) != 0 : fallback;
}

}  // namespace

PlayerSettings PlayerSettings::Load() {
  PlayerSettings s;
  s.lookSensitivity = StoredFloat(kLookSensitivityKey, kMinSensitivity, kMaxSensitivity, 1.f);
  s.touchSensitivity = StoredFloat(kTouchSensitivityKey, kMinSensitivity, kMaxSensitivity, 1.f);
  s.invertLook = StoredBool(kInvertLookKey, false);
  s.fieldOfView = StoredFloat(kFieldOfViewKey, kMinFieldOfView, kMaxFieldOfView, kDefaultFieldOfView);
  s.effectsVolume = StoredFloat(kEffectsVolumeKey, 0.f, 1.f, 1.f);
  s.wideLookRange = StoredBool(kWideLookRangeKey, false);
  // Shown either way on a touch screen or with --touch; the stored choice adds them on a desktop.
  s.chosenTouchControls = StoredBool(kShowTouchControlsKey, false);
  s.showTouchControls = s.chosenTouchControls || eng::Input::touchScreen();
  // Remembers whether a choice exists, because the value read next cannot tell a stored one from
  // the default.
  s.autoJumpChosen = Settings::HasKey(kAutoJumpKey);
  // Has to follow showTouchControls, which is the fallback: with neither key stored, auto-jump
  // comes out on with a touch screen and off without one.
  s.autoJump = StoredBool(kAutoJumpKey, s.showTouchControls);
  return s;
}

bool PlayerSettings::TouchControlsLocked() { return eng::Input::touchDevice(); }

void PlayerSettings::ToggleTouchControls() {
  if (TouchControlsLocked()) return;
  chosenTouchControls = !chosenTouchControls;
  // Past the lock check only the choice counts. touchScreen() is not asked, as ApplyToEngine may
  // have turned it on for the earlier choice.
  showTouchControls = chosenTouchControls;
  if (!autoJumpChosen) autoJump = showTouchControls;
}

void PlayerSettings::Store() const {
  Settings::SetFloat(kLookSensitivityKey, lookSensitivity);
  Settings::SetFloat(kTouchSensitivityKey, touchSensitivity);
  Settings::SetInt(kInvertLookKey, invertLook ? 1 : 0);
  Settings::SetFloat(kFieldOfViewKey, fieldOfView);
  Settings::SetFloat(kEffectsVolumeKey, effectsVolume);
  // Writing an unchosen value would make the next Load find the key and take the default for a
  // choice.
  if (autoJumpChosen) Settings::SetInt(kAutoJumpKey, autoJump ? 1 : 0);
  Settings::SetInt(kWideLookRangeKey, wideLookRange ? 1 : 0);
  Settings::SetInt(kShowTouchControlsKey, chosenTouchControls ? 1 : 0);
}

void PlayerSettings::ApplyToEngine() const {
  eng::Input::SetLookScales(lookSensitivity, touchSensitivity);
  // Touch mode follows the desktop choice; a touch screen keeps it on whatever was chosen.
  if (!TouchControlsLocked() && showTouchControls != eng::Input::touchScreen()) eng::Input::SetTouchScreen(showTouchControls);
  // Without an audio manager the volume stays in the struct and is not applied by this call.
  if (AudioManagerNew* audio = AudioManagerNew::Instance) audio->SetSFXVolume(effectsVolume);
}

// Reports the values in effect: look_range is the pitch limit in degrees, 45 or 85, and
// touch_controls is what shows, which may differ from the stored choice.
eng::Json PlayerSettings::ToJson() const {
  return eng::Json{{"look_sensitivity", lookSensitivity}, {"touch_sensitivity", touchSensitivity},
                   {"invert_look", invertLook},          {"field_of_view", fieldOfView},
                   {"effects_volume", effectsVolume},    {"auto_jump", autoJump},
                   {"look_range", lookXLimit()},         {"touch_controls", showTouchControls}};
}
