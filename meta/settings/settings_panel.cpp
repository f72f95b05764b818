// The settings panel's handlers: each control changes one value, which is stored and applied.
#include "meta/settings/settings_panel.h"

#include <cmath>
#include <cstdio>

#include "meta/audio/audio_manager_new.h"
#include "platform/core/input.h"
#include "platform/storage/settings.h"

namespace {

// Runs the settings panel on one PlayerSettings copy. A slider or button handler edits the copy,
// then Changed stores it, applies it and redraws the controls through Show. Enabling the panel
// wires the listeners and reloads the copy, and Update reloads it when the touch lock flips. Disk
// writes wait until the panel is disabled.
void Click() {
  if (AudioManagerNew* audio = AudioManagerNew::Instance) audio->Play("Button");
}
// The format must take exactly one double. Text beyond 47 characters is cut to fit the buffer.
void SetText(const eng::Ref<eng::Text>& t, const char* format, float v) {
  if (!t) return;
  char buf[48];
  std::snprintf(buf, sizeof buf, format, double(v));
  t->text = buf;
}
void SetOnOff(const eng::Ref<eng::Text>& t, bool on) {
  if (t) t->text = on ? "On" : "Off";
}
// Show also runs inside the sliders' own handlers, so a notifying set would call back into them.
void Put(const eng::Ref<eng::Slider>& s, float v) {
  if (s) s->SetValueWithoutNotify(v);
}

}  // namespace

void SettingsPanel::Wire() {
  // Enabling happens repeatedly, and a second set of listeners would flip each toggle twice per
  // click, leaving it unchanged.
  if (wired_) return;
  wired_ = true;
  // Each listener holds its own copy of this reference and tests it before calling the handler.
  eng::Ref<SettingsPanel> self(this);
  auto bind = [&self](const eng::Ref<eng::Slider>& s, void (SettingsPanel::*fn)(float)) {
    if (s) s->onValueChanged.AddListener([self, fn](float v) { if (self) (self.get()->*fn)(v); });
  };
  bind(lookSensitivitySlider, &SettingsPanel::OnLookSensitivityChanged);
  bind(touchSensitivitySlider, &SettingsPanel::OnTouchSensitivityChanged);
  bind(fieldOfViewSlider, &SettingsPanel::OnFieldOfViewChanged);
  bind(effectsVolumeSlider, &SettingsPanel::OnEffectsVolumeChanged);
  auto press = [&self](const eng::Ref<eng::Button>& b, void (SettingsPanel::*fn)()) {
    if (b) b->onClick.AddListener([self, fn] { if (self) (self.get()->*fn)(); });
  };
  press(invertLookToggle, &SettingsPanel::OnInvertLookToggle);
  press(autoJumpToggle, &SettingsPanel::OnAutoJumpToggle);
  press(lookRangeToggle, &SettingsPanel::OnLookRangeToggle);
  press(touchControlsToggle, &SettingsPanel::OnTouchControlsToggle);
  // The slider holds an exponent, so 1x sits in the middle: -2 gives 0.25x, 0 gives 1x and 2 gives
  // 4x. On a linear 0.25 to 4 slider, 1x would be only a fifth of the way along.
  if (lookSensitivitySlider) lookSensitivitySlider->minValue = -2.f, lookSensitivitySlider->maxValue = 2.f;
  if (touchSensitivitySlider) touchSensitivitySlider->minValue = -2.f, touchSensitivitySlider->maxValue = 2.f;
  if (fieldOfViewSlider) {
    fieldOfViewSlider->minValue = PlayerSettings::kMinFieldOfView;
    fieldOfViewSlider->maxValue = PlayerSettings::kMaxFieldOfView;
    fieldOfViewSlider->wholeNumbers = true;
  }
  if (effectsVolumeSlider) effectsVolumeSlider->minValue = 0.f, effectsVolumeSlider->maxValue = 1.f;
}

void SettingsPanel::OnEnable() {
  // Comes before Show, so the sliders have their ranges when values are put on them.
  Wire();
  // Another panel (or a touch screen coming alive) may have changed them since.
  settings_ = PlayerSettings::Load();
  Show();
}

void SettingsPanel::OnDisable() {
  // Changed only writes to the store in memory, so dragging a slider costs one disk write at
  // closing, and closing without edits costs none.
  if (dirty_) eng::Settings::Save();
  dirty_ = false;
}

void SettingsPanel::OnLookSensitivityChanged(float exponent) {
  // An exponent of 1 gives 2x. Clamping it to ±2 keeps the factor within kMinSensitivity and
  // kMaxSensitivity, which Store does not check.
  settings_.lookSensitivity = std::exp2(eng::Clamp(exponent, -2.f, 2.f));
  Changed();
}
void SettingsPanel::OnTouchSensitivityChanged(float exponent) {
  settings_.touchSensitivity = std::exp2(eng::Clamp(exponent, -2.f, 2.f));
  Changed();
}
void SettingsPanel::OnFieldOfViewChanged(float degrees) {
  settings_.fieldOfView = eng::Clamp(degrees, PlayerSettings::kMinFieldOfView, PlayerSettings::kMaxFieldOfView);
  Changed();
}
void SettingsPanel::OnEffectsVolumeChanged(float volume) {
  settings_.effectsVolume = eng::Clamp01(volume);
  Changed();
}
void SettingsPanel::OnInvertLookToggle() {
  settings_.invertLook = !settings_.invertLook;
  Changed();
  Click();
}
void SettingsPanel::OnAutoJumpToggle() {
  settings_.autoJump = !settings_.autoJump;
  // Set before Changed, since Store skips auto-jump until it is chosen. From here on it no longer
  // follows the touch controls.
  settings_.autoJumpChosen = true;
  Changed();
  Click();
}
void SettingsPanel::OnLookRangeToggle() {
  settings_.wideLookRange = !settings_.wideLookRange;
  Changed();
  Click();
}
void SettingsPanel::OnTouchControlsToggle() {
  // On a touch screen (or with --touch) they stay, and the toggle shows them on and locked.
  if (PlayerSettings::TouchControlsLocked()) return;
  // May move auto-jump too while that is unchosen; the redraw in Changed covers both texts.
  settings_.ToggleTouchControls();
  Changed();
  Click();
}

void SettingsPanel::Update() {
  // A first touch while the panel is up holds the touch controls on: show it at once.
  if (PlayerSettings::TouchControlsLocked() != shownLocked_) {
    // Loses no edits, as Changed has already stored them. Show updates shownLocked_, so this runs
    // once per flip and not every frame.
    settings_ = PlayerSettings::Load();
    Show();
  }
}

void SettingsPanel::Changed() {
  settings_.Store();
  settings_.ApplyToEngine();
  dirty_ = true;
  Show();
}

void SettingsPanel::Show() {
  // Undoes the handlers' exp2, so 0.25x lands on -2. The logarithm needs a value above zero, which
  // the clamps in Load and the handlers ensure.
  Put(lookSensitivitySlider, std::log2(settings_.lookSensitivity));
  Put(touchSensitivitySlider, std::log2(settings_.touchSensitivity));
  Put(fieldOfViewSlider, settings_.fieldOfView);
  Put(effectsVolumeSlider, settings_.effectsVolume);
  SetText(lookSensitivityText, "%.2fx", settings_.lookSensitivity);
  SetText(touchSensitivityText, "%.2fx", settings_.touchSensitivity);
  SetText(fieldOfViewText, "%.0f\xC2\xB0", settings_.fieldOfView);
  SetText(effectsVolumeText, "%.0f%%", settings_.effectsVolume * 100.f);
  SetOnOff(invertLookText, settings_.invertLook);
  SetOnOff(autoJumpText, settings_.autoJump);
  // The literals are split because a hex escape takes in every hex digit after it, and would
  // swallow the 8 or the 4.
  if (lookRangeText) lookRangeText->text = settings_.wideLookRange ? "\xC2\xB1" "85\xC2\xB0" : "\xC2\xB1" "45\xC2\xB0";
  SetOnOff(touchControlsText, settings_.showTouchControls);
  shownLocked_ = PlayerSettings::TouchControlsLocked();
  if (touchControlsToggle) touchControlsToggle->interactable = !shownLocked_;
}
