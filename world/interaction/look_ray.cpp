// The look ray: the physics ray through the centre of the screen, and its face cells.
#include "world/interaction/look_ray.h"

#include <cmath>

#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "world/voxels/chunk.h"
#include "world/voxels/world.h"

namespace look_ray {

bool Cast(float distance, eng::RaycastHit& hit, Chunk** chunk) {
  *chunk = nullptr;
  if (!World::currentWorld()) return false;
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return false;
  const eng::Ray ray = cam->ScreenPointToRay(cam->pixelSize() * 0.5f);
  if (!eng::Physics::Raycast(ray.origin, ray.direction, distance, hit, eng::kDefaultRaycastLayers)) return false;
  if (eng::GameObject* g = hit.gameObject()) *chunk = g->CachedComponent<Chunk>();
  return true;
}

eng::Vec3i LookedAtCell(const eng::RaycastHit& hit) { return eng::FloorToCell(hit.point - 0.5f * hit.normal); }
eng::Vec3i NewCell(const eng::RaycastHit& hit) { return eng::FloorToCell(hit.point + 0.5f * hit.normal); }

void FaceCells(const eng::RaycastHit& hit, const Chunk& chunk, eng::Vec3i& looked, eng::Vec3i& fresh) {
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
