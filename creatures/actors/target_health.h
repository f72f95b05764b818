// TargetHealth: the player's health in the game scene. Creature projectiles lower it, a bar
// follows it smoothly, and at zero a fail panel fades in and then stops time. The panel offers a
// revive on the spot for a rewarded video (AddHealth) or a respawn at the spawn point with full
// health while every creature is placed anew (Player_Spown).
//
// Usage (scene): on the player object (projectiles look for it on what they strike). Set
// `spawner`, `Player`, `Player_Spown_Point`, and optionally `Loading` (the overlay shown during a
// respawn), `healthBarFill`, `failPanel` and `cover` (what takes the player's input: no damage
// lands while it is up); bind AddHealth(amount) and Player_Spown to the panel's revive and
// respawn controls.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace eng {
class CanvasGroup;
class CharacterController;
class Image;
}  // namespace eng
class InputCover;
class Loading;
class ShootingAISpawner;

class TargetHealth : public eng::Component {
 public:
  eng::Ref<ShootingAISpawner> spawner;      // reset by a respawn
  eng::Ref<::Loading> Loading;              // optional overlay of a respawn
  eng::Ref<eng::GameObject> Player;         // moved by a respawn
  eng::Ref<eng::GameObject> Player_Spown_Point;
  float maxHealth = 100.f;
  float currentHealth = 0.f;                // set at start; 0 <= currentHealth <= maxHealth
  eng::Ref<eng::Image> healthBarFill;       // optional; its fill amount shows health
  eng::Ref<eng::GameObject> failPanel;      // optional; shown on death
  float healthSmoothSpeed = 5.f;            // share of the bar's gap closed per second
  float failFadeDuration = 1.f;             // seconds of game time
  float targetFill = 1.f;                   // currentHealth / maxHealth
  eng::Ref<eng::CanvasGroup> failCanvasGroup;  // found or added at start
  eng::Ref<eng::CharacterController> characterController;  // found at start
  // Optional: the overlays that take the player's input (loading screen, full-screen ad, modal
  // panels). A player who cannot act cannot be hurt: damage is refused while one is up, and a
  // full-screen ad counts even without it.
  eng::Ref<InputCover> cover;
  float hurtWhileCovered = 0.f;             // damage that landed behind such an overlay (run report)

  static constexpr float kSpawnLift = 0.2f;  // units above the spawn point a respawn puts the player

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Lowers health, unless an overlay takes the player's input (see `cover`).
  void TakeDamage(float amount);
  bool InputCovered() const;
  // Revive control: shows a rewarded video whose reward revives with `amount` (only while dead).
  void AddHealth(float amount);
  // The reward of AddHealth (public so the reward can be checked alone).
  void ReviveReward(float amount);
  // Respawn control.
  void Player_Spown();
  void Die();
  eng::Routine FadeInFailPanel();

  bool failPanelShown() const;

 private:
  void StopFade();
  eng::RoutineHandle fade_;
  static constexpr float kLowHealthFraction = 0.3f;  // the heartbeat plays below this share of health
  void SetHeartbeat(bool on);
  bool heartbeat_ = false;  // "LowHealth" playing
  bool watchedCovered_ = false;  // the overlay state and health the last frame ended with
  float watchedHealth_ = 0.f;
  std::vector<int> reportSections_;
};
