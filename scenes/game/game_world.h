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
  // A jump of more than this in one frame (world units) is a teleport by someone else (a
  // spawner, a fall back from below the world): the object is set onto plain ground again.
  float teleportDistance = 4.f;
  bool placed() const { return placed_; }

  void Update() override;

 private:
  // The ground hit in the column at (x, z), and whether it is plain ground.
  bool Probe(float x, float z, eng::Vec3& point, bool& plain) const;
  bool placed_ = false;
  bool again_ = false;  // placing after a teleport: the world is already up
  int frames_ = 0;
  eng::Vec3 last_{0.f};
};

// Whether every shown chunk has finished its start-up passes and holds its collider.
bool WorldSettled();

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
