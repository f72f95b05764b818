// GameManager: the hub of the game scene. Other components reach the scene's shared objects
// through its static `instance` (world root, dig/place component, crack overlay, held tool and
// with it the player's position, the shared action button). It starts the scene (start message,
// world, banner) and serves the HUD's pause, restart, home and watch-for-coins controls.
#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/core/static_instance.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/selectable.h"
#include "player/managers/block_interaction.h"

class MiniPlayer;

class GameManager : public eng::Component {
 public:
  static inline eng::RunInstance<GameManager> instance;
  eng::StaticInstance<&GameManager::instance> instanceSlot_{this};  // claims and clears it

  eng::Ref<eng::GameObject> world;              // root of the voxel world; activated at start
  eng::Ref<BlockInteraction> worldInteractor;  // dig and place: the scene's WorldInteractor
  eng::Ref<eng::SpriteRenderer> crack;          // block-crack overlay
  eng::Ref<MiniPlayer> player;                  // held tool; its transform is the player's position
  eng::Ref<eng::Button> ActionButton;           // shown and hidden by focusable objects
  bool isPause = false;
  // The time scale a resume gives back: what held when the pause began (0 behind the objective or
  // the fail panel), so pausing and resuming never undo another panel's hold on time.
  float timeScaleBeforePause = 1.f;

  static constexpr const char* kStartMessage = "Go somewhere to see the animals; there is some food near them.";
  static constexpr const char* kHomeScene = "MainMenu";
  static constexpr int kCoinsPerAd = 50;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnPauseButtonClick();
  void OnRestartButtonClick();
  void OnHomeButtonClick();
  void WatchAdtoGetCoins();
  // The reward action of WatchAdtoGetCoins: runs only after a completed rewarded video.
  void WatchVideoCallBack();

 private:
  static void GrantAdCoins();
};
