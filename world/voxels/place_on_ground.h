// PlaceOnGround: sets an object down on the voxel world's ground once that ground exists, and
// WorldSettled, which tells when it does.
#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

// Moves its object onto the first ground straight below it (searched from `probeHeight` down),
// as soon as there is ground: the world's start-up chunks appear on its first frame, after the
// scene is built. Animals (the layer the game names "Animal") and the "Ignore Raycast" layer are
// not ground, and neither are tree tops or water: such a column is passed over for a nearby one
// of plain ground.
class PlaceOnGround : public eng::Component {
 public:
  float offset = 0.f;         // height above the hit point, world units
  float probeHeight = 80.f;   // world y the downward ray starts from
  int maxFrames = 300;        // gives up (logged) after this many frames without ground
  // A jump of more than this in one frame (world units) is a teleport by someone else (a
  // spawner, a fall back from below the world): the object is set onto plain ground again.
  float teleportDistance = 4.f;
  // For someone who stands and walks there (the player): the spot must also leave room under
  // and around trees: nothing in the body's two cells, no bark or leaves in the ring of columns
  // beside it from the feet up to a tall crown's top (six cells), and no trunk two or three
  // cells straight ahead. When the first plain column fails that, the nearest roomy one within
  // `roomSearch` columns (each way) is taken; with none, the plain placement stands.
  bool needsRoom = false;
  int roomSearch = 6;
  bool placed() const { return placed_; }
  // The object belongs at `feet` exactly (a kept position): it is held there until the ground
  // under it stands (no fall through the not yet solid chunk, however long the first frames
  // are), then let go there, with no search for ground.
  void StandAt(eng::Vec3 feet) {
    keptSpot_ = feet;
    hasKeptSpot_ = true;
  }

  void Update() override;
  // While a kept spot waits: the frame ends with the object on it, whatever moved it meanwhile.
  void LateUpdate() override;

 private:
  // The ground hit in the column at (x, z), and whether it is plain ground.
  bool Probe(float x, float z, eng::Vec3& point, bool& plain) const;
  // Whether standing at `feet` leaves room as needsRoom asks.
  bool Roomy(eng::Vec3 feet) const;
  // The nearest plain, roomy spot around the column centre (x, z); false when there is none.
  bool FindRoom(float x, float z, eng::Vec3& point) const;
  bool placed_ = false;
  bool hasKeptSpot_ = false;
  eng::Vec3 keptSpot_{0.f};
  bool again_ = false;  // placing after a teleport: the world is already up
  int frames_ = 0;
  eng::Vec3 last_{0.f};
};

// Whether every shown chunk has finished its start-up passes and holds its collider.
bool WorldSettled();
