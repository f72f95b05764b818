// The look ray shared by digging, placing, the crack overlay and the run report: a physics ray
// from the main camera through the centre of the screen against the default layers.
#pragma once
#include "platform/core/math.h"

class Chunk;
namespace eng {
struct RaycastHit;
}

namespace look_ray {

// False without a world or a main camera, or when nothing is hit within `distance`; on a hit,
// *chunk is the hit object's Chunk, or null when it is not terrain.
bool Cast(float distance, eng::RaycastHit& hit, Chunk** chunk);

// World cell of the block behind the hit face / of the empty cell in front of it.
eng::Vec3i LookedAtCell(const eng::RaycastHit& hit);
eng::Vec3i NewCell(const eng::RaycastHit& hit);

// The same two cells, made safe on cell edges. A ray that meets the terrain exactly on the edge
// between two faces (an eye at a whole-number x walking straight along z keeps such an aim)
// floors to one side whichever face it hit: after that block is dug, the ray still meets its
// neighbour's face on the same edge and every further dig would empty an empty cell. When the
// floored cell is empty or outside the hit chunk, the cells across the edge are tried and the
// first solid one in the hit chunk is taken; the new cell is then the one in front of that
// block's face.
void FaceCells(const eng::RaycastHit& hit, const Chunk& chunk, eng::Vec3i& looked, eng::Vec3i& fresh);

}  // namespace look_ray
