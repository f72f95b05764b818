// The look ray shared by digging, placing, the crack overlay and the run report: a physics ray
// from the main camera through the centre of the screen against the default layers. Inline, so
// the player's report can use it without linking the interaction library.
#pragma once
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

}  // namespace look_ray
