// The look ray shared by digging, placing, the crack overlay and the run report: a physics ray
// from the main camera through the centre of the screen against the default layers. Inline, so
// the player's report can use it without linking the interaction library.
#pragma once
#include <cmath>

#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "world/chunk.h"
#include "world/world.h"

namespace look_ray {

// False without a world or a main camera, or when nothing is hit within `distance`; on a hit,
// *chunk is the hit object's Chunk, or null when it is not terrain.
inline bool Cast(float distance, eng::RaycastHit& hit, Chunk** chunk) {
  *chunk = nullptr;
  if (!World::currentWorld()) return false;
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return false;
  const eng::Ray ray = cam->ScreenPointToRay(cam->pixelSize() * 0.5f);
  if (!eng::Physics::Raycast(ray.origin, ray.direction, distance, hit, eng::kDefaultRaycastLayers)) return false;
  if (eng::GameObject* g = hit.gameObject()) *chunk = g->GetComponent<Chunk>();
  return true;
}

// World cell of the block behind the hit face / of the empty cell in front of it.
inline eng::Vec3i LookedAtCell(const eng::RaycastHit& hit) { return eng::FloorToCell(hit.point - 0.5f * hit.normal); }
inline eng::Vec3i NewCell(const eng::RaycastHit& hit) { return eng::FloorToCell(hit.point + 0.5f * hit.normal); }

// The same two cells, made safe on cell edges. A ray that meets the terrain exactly on the edge
// between two faces (an eye at a whole-number x walking straight along z keeps such an aim)
// floors to one side whichever face it hit: after that block is dug, the ray still meets its
// neighbour's face on the same edge and every further dig would empty an empty cell. When the
// floored cell is empty or outside the hit chunk, the cells across the edge are tried and the first solid one in the hit
// chunk is taken; the new cell is then the one in front of that block's face.
inline void FaceCells(const eng::RaycastHit& hit, const Chunk& chunk, eng::Vec3i& looked, eng::Vec3i& fresh) {
  looked = LookedAtCell(hit);
  fresh = NewCell(hit);
  const eng::Vec3i o = chunk.origin();
  if (chunk.GetBlockAt(looked - o) > 0) return;  // solid: the plain rule holds
  constexpr float kEdge = 1e-3f;
  eng::Vec3i step{0};  // on the axes where the hit point lies on a cell boundary: to the other side
  for (int a = 0; a < 3; ++a) {
    const float edge = std::round(hit.point[a]);
    if (std::fabs(hit.normal[a]) < 0.5f && std::fabs(hit.point[a] - edge) < kEdge)
      step[a] = eng::FloorToInt(hit.point[a]) == int(edge) ? -1 : 1;
  }
  if (step == eng::Vec3i(0)) return;
  for (int mask = 1; mask < 8; ++mask) {
    eng::Vec3i d{0};
    bool valid = true;
    for (int a = 0; a < 3; ++a)
      if (mask & (1 << a)) {
        if (step[a] == 0) valid = false;
        d[a] = step[a];
      }
    if (!valid) continue;
    const eng::Vec3i c = looked + d;
    if (chunk.GetBlockAt(c - o) > 0) {
      looked = c;
      fresh = c + eng::Vec3i(glm::round(hit.normal));
      return;
    }
  }
}

}  // namespace look_ray
