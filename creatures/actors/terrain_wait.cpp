// TerrainWait: the hold while the ground's collider is missing.
#include "creatures/actors/terrain_wait.h"

#include "platform/physics/rigidbody.h"
#include "world/voxels/chunk.h"
#include "world/voxels/world.h"

using namespace eng;

bool TerrainWait::TerrainReady(Vec3 p) {
  World* w = World::currentWorld();
  if (!w) return true;
  Chunk* c = w->TryGetChunk(p);
  return c && c->gameObject()->activeInHierarchy() && c->started() && !c->colliderPending();
}

void TerrainWait::Start() {
  if (!rb) rb = gameObject()->GetComponent<Rigidbody>();
}

void TerrainWait::Update() {
  Rigidbody* body = rb.get();
  if (!body) return;
  if (!TerrainReady(transform().position())) {
    // Only a body this component made kinematic is let go again (a dead creature stays held).
    if (!body->isKinematic) {
      body->isKinematic = true;
      held_ = true;
    }
  } else if (held_) {
    if (body->isKinematic) body->isKinematic = false;
    held_ = false;
  }
}

void TerrainWait::OnDisable() { held_ = false; }
