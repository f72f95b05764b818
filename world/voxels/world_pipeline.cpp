// World, the owner of every chunk's pipeline: a cell edit asks for a rebuild, the rebuild makes
// the mesh and its collider surface (hashed once), and the collider is handed to physics when
// the surface changed, at once for chunks the player can reach and within a per-frame budget
// for the rest. Also the frame's budget of deferrable world work.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "world/voxels/chunk.h"
#include "world/voxels/world.h"

void World::LateUpdate() {
  if (nearColliders_.empty()) return;
  // Nearest first (the chunk under the player); further reachable ones may wait a frame or two
  // when the frame is already full.
  // Ties (the player on a corner touches four chunks) go to the chunk that holds the player.
  Chunk* under = nullptr;
  if (eng::GameObject* pg = player.get()) under = TryGetChunk(eng::FloorToCell(pg->transform().position()));
  std::sort(nearColliders_.begin(), nearColliders_.end(), [&](const eng::Ref<Chunk>& a, const eng::Ref<Chunk>& b) {
    const Chunk* ca = a.get();
    const Chunk* cb = b.get();
    if (!ca || !cb) return ca != nullptr && cb == nullptr;
    if ((ca == under) != (cb == under)) return ca == under;
    return ColliderDistance(ca) < ColliderDistance(cb);
  });
  size_t i = 0;
  int built = 0;
  for (; i < nearColliders_.size(); ++i) {
    Chunk* c = nearColliders_[i].get();
    if (!c || !c->colliderPending_) continue;
    if (built > 0 && frameWorkMs() + lastColliderMs_ > frameBudgetMs) break;
    const auto t0 = std::chrono::steady_clock::now();
    c->BuildCollider();
    const float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
    lastColliderMs_ = AddFrameWork(Work::Collider, ms);
    ++built;
    ++stats_.collidersNow;
  }
  nearColliders_.erase(nearColliders_.begin(), nearColliders_.begin() + i);
}

float World::ColliderDistance(const Chunk* c) const {
  eng::GameObject* pg = player.get();
  if (!pg) return 0.f;  // without a player every chunk counts as reachable
  const eng::Vec3 p = pg->transform().position();
  const eng::Vec3 o = c->transform().position();
  const float dx = std::max({o.x - p.x, 0.f, p.x - (o.x + chunkSize.x)});
  const float dz = std::max({o.z - p.z, 0.f, p.z - (o.z + chunkSize.z)});
  return std::sqrt(dx * dx + dz * dz);
}

void World::RequestRebuild(Chunk* chunk) {
  if (chunk->rebuildPending_) return;  // already queued: that rebuild will see this edit too
  if (RebuildNow(chunk)) {
    const auto t0 = std::chrono::steady_clock::now();
    chunk->RegenerateNow();
    AddFrameWork(Work::Rebuild, std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count());
    return;
  }
  chunk->rebuildPending_ = true;
  rebuildQueue_.push_back(chunk);
}

int World::ProcessRebuildQueue(bool all) {
  if (rebuildQueue_.empty()) return 0;
  std::sort(rebuildQueue_.begin(), rebuildQueue_.end(), [&](const eng::Ref<Chunk>& a, const eng::Ref<Chunk>& b) {
    const Chunk* ca = a.get();
    const Chunk* cb = b.get();
    if (!ca || !cb) return ca != nullptr && cb == nullptr;
    return ColliderDistance(ca) < ColliderDistance(cb);
  });
  int done = 0;
  size_t i = 0;
  for (; i < rebuildQueue_.size(); ++i) {
    Chunk* c = rebuildQueue_[i].get();
    if (!c) continue;
    if (!all && frameWorkMs() >= frameBudgetMs) break;
    if (!c->rebuildPending_) continue;
    const auto t0 = std::chrono::steady_clock::now();
    c->RegenerateNow();
    AddFrameWork(Work::Rebuild, std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count());
    ++done;
  }
  rebuildQueue_.erase(rebuildQueue_.begin(), rebuildQueue_.begin() + i);
  return done;
}

float World::frameWorkMs() {
  if (workFrame_ != eng::Time::frameCount()) workFrame_ = eng::Time::frameCount(), frameWorkMs_ = 0.f;
  return frameWorkMs_;
}

float World::AddFrameWork(Work kind, float measuredMs) {
  // Nominal costs on this kind of machine (one core, Release), in milliseconds.
  float ms = measuredMs;
  eng::Engine* e = eng::Engine::Current();
  if (e && !e->realTimeClock()) {
    switch (kind) {
      case Work::Generate: ms = 0.3f; break;
      case Work::Rebuild: ms = 0.1f; break;
      case Work::Scan: ms = 0.05f; break;
      case Work::Collider: ms = 0.4f; break;
    }
  }
  frameWorkMs();
  frameWorkMs_ += ms;
  ++workCount_[int(kind)];
  return ms;
}

bool World::RebuildNow(const Chunk* chunk) {
  return ColliderDistance(chunk) <= colliderReach || frameWorkMs() < frameBudgetMs;
}

void World::ColliderShapeChanged(Chunk* chunk, uint64_t surfaceHash) {
  chunk->pendingSurface_ = surfaceHash;
  if (surfaceHash == chunk->colliderShape_) {
    // The collider already holds this surface; a build still waiting for an older one is void.
    chunk->colliderPending_ = false;
    return;
  }
  if (chunk->colliderPending_) return;  // already waiting, near or far: it takes the latest
  chunk->colliderPending_ = true;
  if (ColliderDistance(chunk) <= colliderReach)
    nearColliders_.push_back(chunk);
  else
    colliderQueue_.push_back(chunk);
}

int World::BuildQueuedColliders(bool all) {
  if (colliderQueue_.empty()) return 0;
  // Nearest first: the chunks the player (or a falling block near them) reaches soonest.
  std::sort(colliderQueue_.begin(), colliderQueue_.end(), [&](const eng::Ref<Chunk>& a, const eng::Ref<Chunk>& b) {
    const Chunk* ca = a.get();
    const Chunk* cb = b.get();
    if (!ca || !cb) return ca != nullptr && cb == nullptr;
    return ColliderDistance(ca) < ColliderDistance(cb);
  });
  using Clock = std::chrono::steady_clock;
  int built = 0;
  size_t i = 0;
  ++framesSinceCollider_;
  for (; i < colliderQueue_.size(); ++i) {
    Chunk* c = colliderQueue_[i].get();
    if (!c) continue;
    if (!c->colliderPending_) continue;
    // A build costs about a chunk's worth of triangles (~2 ms): start one only when it fits the
    // frame's budget, or when the queue has waited a few frames.
    const bool starving = built == 0 && framesSinceCollider_ >= 4;
    if (!all && !starving && frameWorkMs() + lastColliderMs_ > frameBudgetMs) break;
    const auto t0 = Clock::now();
    c->BuildCollider();
    const float ms = std::chrono::duration<float, std::milli>(Clock::now() - t0).count();
    lastColliderMs_ = AddFrameWork(Work::Collider, ms);
    framesSinceCollider_ = 0;
    ++built;
    ++stats_.collidersQueued;
  }
  colliderQueue_.erase(colliderQueue_.begin(), colliderQueue_.begin() + i);
  return built;
}
