// DesktopControls: keyboard and mouse reach the same game components as the on-screen controls.
// Walking, looking, Space and left Shift are read by the controller itself through the input
// layer; this component maps the rest while the cursor is locked to the game view:
//   hold left mouse  = hold the dig button        right click = tap the place button
//   E                = press the action button    1-9, 0      = press selection button 0-9
//                      (and the props' use button, while it is shown)
//   wheel            = step to the previous/next unlocked material (locked ones are skipped,
//                      so scrolling never opens an advertisement)
//   Escape           = the pause control (pauses, or resumes when paused)
//   other keys       = the HUD buttons in `keyButtons` (the scene gives F the free-coins offer,
//                      T the new tool, B the black hole), which a locked cursor cannot reach
// It also keeps the cursor locked while the game runs and frees it while a panel holds time
// (pause, objective, fail and skip panels), so their buttons can be clicked.
// In touch mode (--touch, or once a real finger has touched) the keys and the wheel still work;
// the mouse buttons and the cursor are left to the touch controls, where the mouse is a finger.
//
// Usage (scene): add once, anywhere in the game scene. Set `digButton` and `placeButton` to the
// HUD's two InetractButtons; `actionButton` and `worldInteractor` are taken from GameManager at
// start when left unset. Each selection button needs an eng::Button bound to
// WorldInteractor::SelectBlockMaterial(i), as for touch. Each `keyButtons` entry may carry a small
// label naming its key on or beside the button: shown only while there is no touch screen.
#pragma once
#include <vector>

#include "platform/core/input.h"
#include "platform/core/object.h"

class BlockInteraction;
class InputCover;
namespace eng {
class Button;
}

class DesktopControls : public eng::Component {
 public:
  // The HUD's dig and place buttons (InetractButtons, driven through eng::IPointerHandler).
  eng::Ref<eng::Component> digButton;
  eng::Ref<eng::Component> placeButton;
  eng::Ref<eng::Button> actionButton;            // GameManager.ActionButton when unset
  eng::Ref<eng::Button> useButton;               // optional: also pressed by E while it is shown
  eng::Ref<BlockInteraction> worldInteractor;  // GameManager.worldInteractor when unset
  // Optional: what covers the game (a respawn's loading screen, the HUD's modal panels other
  // than the pause panel; a full-screen ad is known without it). While it is up the keys and
  // the mouse leave the hidden game alone, as the overlay does for touches, and Escape leaves
  // the pause alone: a pause opened behind a panel would sit hidden under it and outlast it.
  eng::Ref<InputCover> cover;
  int selectableCount = 20;

  // A HUD button pressed by a key while the game runs (as a tap would, so a hidden or disabled
  // button stays unpressed), with the label that names the key. `button` may be empty for a
  // label alone, when the key is handled here already (Escape).
  struct KeyButton {
    eng::Key key = eng::Key::None;
    eng::Ref<eng::Button> button;
    eng::Ref<eng::GameObject> hint;
  };
  std::vector<KeyButton> keyButtons;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  // Presses the HUD's selection button `index` (UIManager.blockAdGameobjects), as a tap would.
  void SelectMaterial(int index);
  // Moves the material choice by `step` among unlocked materials, wrapping around.
  void StepMaterial(int step);

 private:
  void ReleaseDig();
  void ShowKeyHints(bool show);
  bool digHeld_ = false;
};
