// The game scene's world and what stands on it: the world root, the animals near the start, and
// the switch that wakes the spawners once the ground is ready (PlaceOnGround is world/'s).
#pragma once
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "world/voxels/place_on_ground.h"

namespace scenes {

// Activates its targets once the world has settled and the player stands on it (the spawners,
// whose start places things on the ground).
class ActivateWhenGroundReady : public eng::Component {
 public:
  eng::Ref<eng::GameObject> player;                // its PlaceOnGround, if any, must have placed it
  std::vector<eng::Ref<eng::GameObject>> targets;
  float delay = 0.f;    // seconds of game time to wait once the ground is ready
  float minTravel = 0.f;  // and how far the player must then have gone from where it stood
  int maxFrames = 600;  // gives up waiting for the ground after this many frames

  void Update() override;

 private:
  int frames_ = 0;
  bool ready_ = false;
  float waited_ = 0.f;
  eng::Vec3 from_{0.f};
};

// The voxel world's object with the game's settings, catalogue and templates, and its lighting.
// Activated by the scene manager at start, when it generates the ground around the player.
eng::GameObject* BuildGameWorld();
// The 20 materials of the block buttons, in button order.
std::vector<eng::MaterialPtr> SelectableBlockMaterials();
// A short burst of particles (dig, place and cooker effects of the block interaction).
eng::Template EffectTemplate(const std::string& name, eng::Color color, int burst, float speed, float gravity,
                             float spread);

// A few animals on the ground around `start`, on `animalLayer`: two that hop and two that
// shrink and move on between spawn points.
std::vector<eng::GameObject*> BuildAnimals(eng::Vec3 start, int animalLayer);

}  // namespace scenes
