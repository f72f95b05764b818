// Ground placement: column probes, plain ground, the settled-world test.
#include "world/voxels/place_on_ground.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "world/voxels/chunk.h"
#include "world/voxels/world.h"

using namespace eng;

namespace {
// Column offsets tried in turn, nearest first (world units).
const Vec2 kProbeOffsets[] = {{0, 0},  {2, 0},  {0, 2},  {-2, 0}, {0, -2}, {3, 3},  {-3, 3},
                              {3, -3}, {-3, -3}, {5, 0}, {0, 5},  {-5, 0}, {0, -5}};

// The catalogue entry of a world cell, or none outside the generated world.
const BlockDef* DefAt(const World& w, Vec3i cell) {
  Chunk* chunk = w.TryGetChunk(cell);
  if (!chunk) return nullptr;
  int32_t block = chunk->GetBlockAt(cell - chunk->origin());
  if (block <= 0 || block >= int32_t(w.blockDefs.size())) return nullptr;
  return &w.blockDefs[size_t(block)];
}

bool HasTag(const BlockDef* d, std::initializer_list<const char*> tags) {
  if (!d) return false;
  for (const std::string& tag : d->tags)
    for (const char* t : tags)
      if (tag == t) return true;
  return false;
}

// Blocks nobody should be set down on: trees (bark, leaves) and water.
bool PlainGround(Vec3 point, Vec3 normal) {
  World* w = World::currentWorld();
  if (!w) return true;  // not the voxel world: whatever it is, it holds
  return !HasTag(DefAt(*w, FloorToCell(point - normal * 0.5f)), {"wood", "plant", "liquid"});
}

// Columns around a spot, nearest first (then in a fixed turn), out to `reach` on each axis.
std::vector<Vec2> Ring(int reach) {
  std::vector<Vec2> out;
  for (int dx = -reach; dx <= reach; ++dx)
    for (int dz = -reach; dz <= reach; ++dz) out.push_back({float(dx), float(dz)});
  std::stable_sort(out.begin(), out.end(), [](Vec2 a, Vec2 b) {
    const float da = a.x * a.x + a.y * a.y, db = b.x * b.x + b.y * b.y;
    if (da != db) return da < db;
    return std::atan2(a.y, a.x) < std::atan2(b.y, b.x);
  });
  return out;
}
}  // namespace

bool PlaceOnGround::Roomy(Vec3 feet) const {
  World* w = World::currentWorld();
  if (!w) return true;
  const Vec3i base = FloorToCell(feet + kUp * 0.01f);
  // The body's own cells hold nothing; the ring around it, up to a tall crown's top, no tree.
  for (int dy = 0; dy <= 1; ++dy)
    if (DefAt(*w, base + Vec3i(0, dy, 0))) return false;
  for (int dy = 0; dy <= 6; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz)
        if (HasTag(DefAt(*w, base + Vec3i(dx, dy, dz)), {"wood", "plant"})) return false;
  // Straight ahead (the facing rounded to an axis), a trunk two or three cells away.
  const Vec3 f = transform().forward();
  const Vec3i ahead = std::abs(f.x) > std::abs(f.z) ? Vec3i(f.x > 0 ? 1 : -1, 0, 0) : Vec3i(0, 0, f.z < 0 ? -1 : 1);
  for (int k = 2; k <= 3; ++k)
    for (int dy = 0; dy <= 1; ++dy)
      if (HasTag(DefAt(*w, base + ahead * k + Vec3i(0, dy, 0)), {"wood"})) return false;
  return true;
}

bool PlaceOnGround::FindRoom(float x, float z, Vec3& point) const {
  bool plain = false;
  for (Vec2 o : Ring(roomSearch)) {
    if (Probe(x + o.x, z + o.y, point, plain) && plain && Roomy(point)) return true;
  }
  return false;
}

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

void PlaceOnGround::LateUpdate() {
  if (hasKeptSpot_ && !placed_) transform().SetPosition(keptSpot_);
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
  if (hasKeptSpot_ && !again_) transform().SetPosition(keptSpot_);  // held until the ground stands
  if (!again_ && !WorldSettled() && ++frames_ < maxFrames) return;
  if (hasKeptSpot_ && !again_) {
    // Only once the chunk under the spot stands with its collider: before the world's start
    // there are no shown chunks at all, and the world counts as settled.
    const World* w = World::currentWorld();
    const Chunk* c = w ? w->TryGetChunk(FloorToCell(keptSpot_)) : nullptr;
    const bool ready = c && c->started() && c->RoutinesRunning == 0 && !c->colliderPending();
    // A paused game (the objective's panel over the start) does not use up the wait.
    if (!ready && (Time::deltaTime() <= 0.f || ++frames_ < maxFrames)) return;
    hasKeptSpot_ = false;
    last_ = keptSpot_;
    if (auto* rb = gameObject()->GetComponent<Rigidbody>()) {
      rb->SetVelocity(Vec3(0.f));
      rb->WakeUp();
    }
    placed_ = true;
    return;
  }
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
    Vec3 room{0.f};
    if (needsRoom && !(plain && Roomy(point)) && FindRoom(p.x, p.z, room)) {
      point = room;
      plain = true;
    }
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
