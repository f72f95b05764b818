// Ground placement: column probes, plain ground, the settled-world test.
#include "world/place_on_ground.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "world/chunk.h"
#include "world/world.h"

using namespace eng;

namespace {
// Column offsets tried in turn, nearest first (world units).
const Vec2 kProbeOffsets[] = {{0, 0},  {2, 0},  {0, 2},  {-2, 0}, {0, -2}, {3, 3},  {-3, 3},
                              {3, -3}, {-3, -3}, {5, 0}, {0, 5},  {-5, 0}, {0, -5}};

// Blocks nobody should be set down on: trees (bark, leaves) and water.
bool PlainGround(Vec3 point, Vec3 normal) {
  World* w = World::currentWorld();
  if (!w) return true;
  Vec3i cell = FloorToCell(point - normal * 0.5f);
  Chunk* chunk = w->TryGetChunk(cell);
  if (!chunk) return true;  // not the voxel world: whatever it is, it holds
  int32_t block = chunk->GetBlockAt(cell - chunk->origin());
  if (block < 0 || block >= int32_t(w->blockDefs.size())) return true;
  for (const std::string& tag : w->blockDefs[size_t(block)].tags)
    if (tag == "wood" || tag == "plant" || tag == "liquid") return false;
  return true;
}
}  // namespace

bool PlaceOnGround::Probe(float x, float z, Vec3& point, bool& plain) const {
  RaycastHit hit;
  uint32_t mask = kDefaultRaycastLayers;
  if (const int animals = Layers::NameToLayer("Animal"); animals >= 0) mask &= ~Layers::Mask(animals);
  if (!Physics::Raycast({x, probeHeight, z}, -kUp, probeHeight + 64.f, hit, mask)) return false;
  point = hit.point;
  plain = PlainGround(hit.point, hit.normal);
  return true;
}

// Start-up chunks are generated twice (the second pass, on each chunk's first frame, redraws
// trees and other random parts), and the collider follows the new mesh only when the world's
// collider budget gets to it; ground is trusted once every shown chunk has run its second pass
// and its collider holds that shape, otherwise an animal can be set on a tree top that is gone.
bool WorldSettled() {
  World* w = World::currentWorld();
  if (!w) return true;
  for (const int i : w->liveChunks())  // trimmed chunks are hidden: only live ones can be shown
    if (Chunk* c = size_t(i) < w->chunkMap.size() ? w->chunkMap[size_t(i)].get() : nullptr;
        c && c->gameObject()->activeInHierarchy() &&
        (!c->started() || c->RoutinesRunning > 0 || c->colliderPending()))
      return false;
  return true;
}

void PlaceOnGround::Update() {
  const Vec3 now = transform().position();
  if (placed_) {
    if (glm::length(now - last_) <= teleportDistance) {
      last_ = now;
      return;
    }
    placed_ = false;
    again_ = true;
    frames_ = 0;
  }
  last_ = now;
  if (!again_ && !WorldSettled() && ++frames_ < maxFrames) return;
  // Column centres: a ray along a cell edge would report the lower of two neighbours.
  Vec3 p = transform().position();
  p.x = std::floor(p.x) + 0.5f;
  p.z = std::floor(p.z) + 0.5f;
  Vec3 first{0.f}, point{0.f};
  bool found = false, plain = false;
  for (Vec2 o : kProbeOffsets) {
    if (!Probe(p.x + o.x, p.z + o.y, point, plain)) continue;
    if (!found) first = point;
    found = true;
    if (plain) break;
  }
  if (found) {
    transform().SetPosition((plain ? point : first) + kUp * offset);
    last_ = transform().position();
    if (auto* rb = gameObject()->GetComponent<Rigidbody>()) {
      rb->SetVelocity(Vec3(0.f));
      rb->WakeUp();
    }
    placed_ = true;
    again_ = false;
    return;
  }
  // After a teleport the object keeps moving meanwhile; the search gives up quietly.
  if (again_ && ++frames_ >= maxFrames) {
    placed_ = true;
    again_ = false;
    last_ = transform().position();
    return;
  }
  if (!again_ && ++frames_ >= maxFrames) {
    Log::Warning("PlaceOnGround: no ground below '" + gameObject()->name + "'; leaving it where it is");
    placed_ = true;
  }
}
