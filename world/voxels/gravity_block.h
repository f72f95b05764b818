// GravityBlock: a block that lost its support, falling as a rigid body that looks like the
// block; when it comes to rest or touches terrain it goes back into the grid of the chunk below.
#pragma once
#include <cstdint>

#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

class GravityBlock : public eng::Component {
 public:
  int32_t block = -1;
  // Below this world height a block that missed every chunk is given up (destroyed) instead of
  // falling under physics for ever.
  float lostBelowY = -64.f;
  eng::MaterialPtr t_material;  // private copy mapped to the block's bottom tile
  eng::Rigidbody* t_Rigidbody = nullptr;
  eng::MeshRenderer* t_Renderer = nullptr;

  void Setup(int32_t block);
  void Update() override;
  void OnCollisionEnter(const eng::Collision& collision) override;
  // Stores the block into the chunk under the object's own position (the argument is where the
  // contact happened and is not used) and destroys the object.
  void PlaceBlock(eng::Vec3 position);

  // The cell a block at world position p goes into, relative to a chunk origin: x and z are the
  // columns holding p, y the whole height nearest to p (halves go up).
  static eng::Vec3i LocalCellFor(eng::Vec3 p, eng::Vec3 chunkOrigin);
  // Over a chunk that is hidden (its collider out of physics), stores the block on the column's
  // first non-air cell below it and destroys the object; false when the chunk below is shown.
  bool SettleOverHiddenChunk();

 private:
  int spawnStep_ = -1;  // physics step count at Setup: the rest test waits for a simulated step
};

// Texture offset of atlas tile t in a 4 x 4 atlas.
inline eng::Vec2 TileOffset(int t) { return {float(t % 4) * 0.25f, float(t / 4) * 0.25f}; }
