// The game scene's world and what stands on it: the world root, the animals near the start and
// a component that drops an object onto the ground below it once the ground exists.
#pragma once
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace scenes {

// Moves its object onto the first ground straight below it (searched from `probeHeight` down),
// as soon as there is ground: the world's start-up chunks appear on its first frame, after the
// scene is built. Animals and the "Ignore Raycast" layer are not ground, and neither are tree
// tops or water: such a column is passed over for a nearby one of plain ground.
class PlaceOnGround : public eng::Component {
 public:
  float offset = 0.f;         // height above the hit point, world units
  float probeHeight = 80.f;   // world y the downward ray starts from
  int maxFrames = 300;        // gives up (logged) after this many frames without ground
  bool placed() const { return placed_; }

  void Update() override;

 private:
  // The ground hit in the column at (x, z), and whether it is plain ground.
  bool Probe(float x, float z, eng::Vec3& point, bool& plain) const;
  bool placed_ = false;
  int frames_ = 0;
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
void BuildAnimals(eng::Vec3 start, int animalLayer);

}  // namespace scenes
