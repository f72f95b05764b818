// The game scene's heads-up display, laid out on a 1920 x 1080 reference canvas that scales to
// the window (720p, 1080p and phone-sized landscape windows keep every control readable and
// clear of the on-screen stick and jump button, which sit in the lower corners). The builder
// only makes the objects; game_scene.cpp wires them to the managers.
#pragma once
#include <vector>

#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class SettingsPanel;

namespace scenes {

struct GameHud {
  eng::Canvas* canvas = nullptr;
  std::vector<eng::Text*> coinTexts;
  eng::GameObject* digButton = nullptr;    // gets the digging InetractButton
  eng::Image* digFiller = nullptr;         // radial hold progress on the dig button
  eng::GameObject* placeButton = nullptr;  // gets the placing InetractButton
  eng::Button* actionButton = nullptr;
  eng::Button* pauseButton = nullptr;
  eng::Button* watchCoinsButton = nullptr;
  // The 20 block buttons: child 0 the selected mark, child 1 the locked mark.
  std::vector<eng::GameObject*> blockButtons;
  std::vector<eng::Button*> blockButtonControls;

  eng::GameObject* pausePanel = nullptr;
  eng::Button* resumeButton = nullptr;
  eng::Button* restartButton = nullptr;
  eng::Button* homeButton = nullptr;
  eng::Button* settingsButton = nullptr;       // opens the settings over the pause panel
  eng::GameObject* settingsPanel = nullptr;
  SettingsPanel* settings = nullptr;
  eng::Button* settingsCloseButton = nullptr;
  eng::GameObject* objectivePanel = nullptr;
  eng::Text* objectiveText = nullptr;
  eng::Button* objectiveOkButton = nullptr;
  eng::GameObject* notificationBar = nullptr;  // child 0 carries the text
  eng::GameObject* taskPanel = nullptr;        // child 0 carries the text
  eng::GameObject* warningPanel = nullptr;     // child 0 carries the text
  eng::GameObject* fadeInOut = nullptr;        // the HUD manager's fade image
  eng::GameObject* fade = nullptr;             // the scene manager's animated fade
  eng::GameObject* dialoguePanel = nullptr;
  eng::Text* dialogueText = nullptr;
  eng::GameObject* loadingPanel = nullptr;
  eng::GameObject* offerPanel = nullptr;
  eng::Button* offerWatchButton = nullptr;
  eng::Button* offerNoThanksButton = nullptr;
  eng::GameObject* offerDonePanel = nullptr;
  eng::Button* offerOkButton = nullptr;

  eng::Button* useButton = nullptr;          // the props' shared action button (hidden until one is in focus)
  eng::Button* toolButton = nullptr;         // unlocks and equips a tool for a rewarded video
  eng::Button* blackHoleButton = nullptr;    // places the black hole for a rewarded video
  eng::Image* healthFill = nullptr;          // the health bar's fill (horizontal)
  eng::Image* hurtFlash = nullptr;           // full-screen red, clear until the player is hit
  eng::GameObject* skipPanel = nullptr;      // the slowed-time "skip" panel (GameManager_.SkipOpen)
  eng::Button* skipContinueButton = nullptr; // closes it (GameManager_.SkipClose)
  eng::GameObject* failPanel = nullptr;      // shown when health runs out
  eng::Button* reviveButton = nullptr;       // revive here for a rewarded video
  eng::Button* respawnButton = nullptr;      // respawn at the start

  // The keys that press HUD buttons on a desktop, each with its small label beside the button
  // (hidden at first; DesktopControls shows them while there is no touch screen). `button` is
  // null for a label alone (Escape, which the desktop controls handle themselves).
  struct KeyHint {
    eng::Key key = eng::Key::None;
    eng::Button* button = nullptr;
    eng::GameObject* label = nullptr;
  };
  std::vector<KeyHint> keyHints;
};

// `materialIcons[i]` is the texture shown on block button i (one tile of it, bottom-left).
GameHud BuildGameHud(const std::vector<eng::TexturePtr>& materialIcons, const char* loadingScene);

}  // namespace scenes
