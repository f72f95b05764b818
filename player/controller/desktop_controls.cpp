// Keyboard and mouse mapping onto the HUD's buttons and the material choice. The HUD's buttons
// are driven through their pointer and click interfaces, exactly as a touch would drive them.
#include "player/controller/desktop_controls.h"

#include "meta/save/gdata.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/ui/selectable.h"
#include "player/controller/input_cover.h"
#include "player/managers/block_interaction.h"
#include "player/managers/game_manager.h"
#include "player/managers/ui_manager.h"

using namespace eng;

namespace {
// Panels hold the game at time scale 0 (0.001 behind the skip panel); the cursor is free then.
constexpr float kRunningTimeScale = 0.01f;

bool Unlocked(int index) {
  GData* d = GData::Instance;
  if (!d) return true;
  const auto& levels = d->LevelsArray.Value();
  return index >= 0 && index < int(levels.size()) && levels[index] == 1;
}

// The buttons take pointer events like any UI control; `b` may be any component.
void Press(Component* b) {
  if (auto* h = dynamic_cast<IPointerHandler*>(b)) h->OnPointerDown(PointerEvent{});
}
void Release(Component* b) {
  if (auto* h = dynamic_cast<IPointerHandler*>(b)) h->OnPointerUp(PointerEvent{});
}
}  // namespace

void DesktopControls::Start() {
  if (GameManager* gm = GameManager::instance) {
    if (!actionButton) actionButton = gm->ActionButton.get();
    if (!worldInteractor) worldInteractor = gm->worldInteractor.get();
  }
}

void DesktopControls::OnDisable() { ReleaseDig(); }

void DesktopControls::ReleaseDig() {
  if (digHeld_)
    if (Component* b = digButton.get()) Release(b);
  digHeld_ = false;
}

void DesktopControls::ShowKeyHints(bool show) {
  for (const KeyButton& k : keyButtons)
    if (GameObject* hint = k.hint.get(); hint && hint->activeSelf() != show) hint->SetActive(show);
}

void DesktopControls::Update() {
  // A real finger switches the game to touch mode mid-run; the key labels go with it, but the
  // keys themselves keep working (a touch-screen laptop has a keyboard too). Only the mouse
  // buttons and the cursor lock belong to the touch controls then: the mouse acts as a finger on
  // the on-screen buttons, so mapping its buttons here as well would press them twice.
  const bool touch = Input::touchScreen();
  ShowKeyHints(!touch);

  // An interstitial or rewarded video in front frees the pointer for its close control and
  // keeps the game's own controls still until it closes (the paused game still runs frames);
  // Escape too, or it would pause or resume the game unseen behind the ad (pausing shows an
  // interstitial).
  // A loading screen or a modal panel in front covers the HUD as it does for touches: pausing
  // behind the fail panel would leave the pause panel up, unasked, once a respawn runs the game,
  // and behind the objective it would outlast the OK that starts the game.
  const InputCover* c = cover.get();
  const bool covered = c ? c->Covered() : InputCover::FullScreenAdInFront();
  if (Input::GetKeyDown(Key::Escape) && !covered)
    if (GameManager* gm = GameManager::instance) gm->OnPauseButtonClick();

  const bool running = Time::timeScale() > kRunningTimeScale && !covered;
  if (!touch && Input::cursorLocked() != running) Input::SetCursorLocked(running);
  if (!running || touch) ReleaseDig();
  if (!running) return;

  // A press that a UI element took (the click on OK that starts the game) is not a dig.
  const bool mouseFree = !touch && !Input::IsPointerConsumed(kMousePointerId);
  if (Component* dig = digButton.get()) {
    if (Input::GetMouseButtonDown(0) && mouseFree && !digHeld_) {
      Press(dig);
      digHeld_ = true;
    } else if (digHeld_ && !Input::GetMouseButton(0)) {
      ReleaseDig();
    }
  }
  if (Component* place = placeButton.get(); place && Input::GetMouseButtonDown(1) && mouseFree) {
    // A click is a tap whatever its length: press and release at once.
    Press(place);
    Release(place);
  }
  if (Input::GetKeyDown(Key::E)) {
    // The action button sits among the touch-only controls, which a desktop hides and makes
    // inert: E stands for it there, so only the button's own switch and object count.
    if (Button* action = actionButton.get(); action && action->interactable && action->gameObject()->activeInHierarchy())
      action->onClick.Invoke();
    if (Button* use = useButton.get(); use && use->gameObject()->activeInHierarchy()) use->Press();
  }
  for (const KeyButton& k : keyButtons)
    if (Button* b = k.button.get(); b && Input::GetKeyDown(k.key)) b->Press();

  static constexpr Key kDigits[10] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5,
                                      Key::Num6, Key::Num7, Key::Num8, Key::Num9, Key::Num0};
  for (int i = 0; i < 10 && i < selectableCount; ++i)
    if (Input::GetKeyDown(kDigits[i])) SelectMaterial(i);
  const float wheel = Input::mouseScrollDelta();
  if (wheel > 0.f) StepMaterial(-1);
  if (wheel < 0.f) StepMaterial(1);
}

void DesktopControls::SelectMaterial(int index) {
  UIManager* ui = UIManager::Instance;
  if (!ui || index < 0 || index >= int(ui->blockAdGameobjects.size())) return;
  GameObject* slot = ui->blockAdGameobjects[index].get();
  if (!slot || !slot->activeInHierarchy()) return;
  if (Button* b = slot->GetComponent<Button>()) b->Press();
}

void DesktopControls::StepMaterial(int step) {
  if (!worldInteractor || selectableCount <= 0) return;
  int index = worldInteractor->ChosenMaterial();
  for (int tries = 0; tries < selectableCount; ++tries) {
    index = ((index + step) % selectableCount + selectableCount) % selectableCount;
    if (Unlocked(index)) {
      SelectMaterial(index);
      return;
    }
  }
}
