// GameManager_: panel, time and placement operations that the game scene binds to its controls
// and events: pause and resume, the skip panel, the fail panel, a screen fade, the objective
// panel, animation layers of the player, and placing the player or a creature at a marker.
// Independent of GameManager's own pause toggle.
#pragma once
#include "platform/core/object.h"
#include "platform/core/static_instance.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

class GameManager_ : public eng::Component {
 public:
  eng::Ref<eng::GameObject> Ai;  // the creature Ai_Spown places
  static inline eng::RunInstance<GameManager_> Instance;
  eng::StaticInstance<&GameManager_::Instance> instanceSlot_{this};  // claims and clears it
  eng::Ref<eng::GameObject> LevelFailPanel;
  eng::Ref<eng::GameObject> LevelCompletePanel;  // held for the scene
  eng::Ref<eng::GameObject> PausePanel;
  eng::Ref<eng::GameObject> loading;             // held for the scene
  eng::Ref<eng::GameObject> skipPanel;
  eng::Ref<eng::GameObject> Fade;                // shows the animator state "FadeInOut"
  eng::Ref<eng::GameObject> ObjectivePanel;
  eng::Ref<eng::GameObject> ENV;                 // the scene's environment root, activated at creation
  eng::Ref<eng::GameObject> player;              // carries the animator whose layers are switched
  eng::Ref<eng::Button> ActionButton;            // held for the scene
  eng::Ref<eng::Image> Loadingimage;             // held for the scene

  static constexpr float kFadeSeconds = 2.f;     // game time
  static constexpr float kSkipTimeScale = 0.001f;

  void Awake() override;
  void OnDestroy() override;

  void Pause();
  void Resume();
  void SkipOpen();
  void SkipClose();
  void PlayerPositionAndRotation(eng::Transform* DummyPosition);
  void GameOver();
  void FadeIn();
  eng::Routine Fadein();
  void infoshow();
  void infoclose();
  void LayerWaitSetTrue(int index);
  void LayerWaitSetFalse(int index);
  void PlayerChange(eng::GameObject* NewPlayer);
  void Ai_Spown(eng::GameObject* spown);

 private:
  void SetLayerWeight(int index, float weight);
};
