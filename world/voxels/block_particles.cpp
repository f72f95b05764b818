// Block particles: tile-mapped material copy and timed destruction.
#include "world/voxels/block_particles.h"

#include "world/voxels/gravity_block.h"
#include "world/voxels/world.h"

void BlockParticles::Setup(int32_t b, float timeToAutoDestroy) {
  t_Renderer = gameObject()->GetComponentInChildren<eng::ParticleSystem>(true);
  block = b;
  World* w = World::currentWorld();
  if (w && b >= 0 && b < int32_t(w->blockDefs.size())) {
    const BlockDef& def = w->blockDefs[b];
    if (def.materialIndex >= 0 && def.materialIndex < int32_t(w->materials.size()) && w->materials[def.materialIndex]) {
      // Works on a clone because the offset and scale set below would otherwise shift the material
      // the world's blocks share.
      t_material = w->materials[def.materialIndex]->Clone();
      // Slot 2 is the kFacePosX side; a block with fewer tiles, such as air, uses tile 0.
      const int tile = def.tiles.size() > 2 ? def.tiles[2] : 0;
      t_material->mainTextureOffset = TileOffset(tile);
      t_material->mainTextureScale = {0.1f, 0.1f};
      if (t_Renderer) t_Renderer->material = t_material;
    }
  }
  // Outside the checks, so the object also goes away when there is no world or the block index is
  // invalid.
  eng::Destroy(gameObject(), timeToAutoDestroy);
}
