// Falling block: set-up, the rest and contact tests, and placement back into a chunk.
#include "world/voxels/gravity_block.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "world/voxels/chunk.h"
#include "world/voxels/world.h"

namespace {
int PhysicsSteps() {
  eng::Engine* e = eng::Engine::Current();
  eng::PhysicsSystem* ps = e ? e->GetSystem<eng::PhysicsSystem>() : nullptr;
  return ps ? ps->stepCount() : -1;
}
}  // namespace

void GravityBlock::Setup(int32_t b) {
  t_Rigidbody = gameObject()->GetComponent<eng::Rigidbody>();
  t_Renderer = gameObject()->GetComponentInChildren<eng::MeshRenderer>(true);
  block = b;
  spawnStep_ = PhysicsSteps();
  World* w = World::currentWorld();
  if (!w || b < 0 || b >= int32_t(w->blockDefs.size())) return;
  const BlockDef& def = w->blockDefs[b];
  if (def.materialIndex < 0 || def.materialIndex >= int32_t(w->materials.size()) || !w->materials[def.materialIndex])
    return;
  t_material = w->materials[def.materialIndex]->Clone();
  const int tile = def.tiles.empty() ? 0 : def.tiles[0];
  t_material->mainTextureOffset = TileOffset(tile);
  t_material->mainTextureScale = {0.25f, 0.25f};
  if (t_Renderer) t_Renderer->sharedMaterials = {t_material};
}

void GravityBlock::Update() {
  if (transform().position().y < lostBelowY) {
    eng::Destroy(gameObject());
    return;
  }
  if (!t_Rigidbody) return;
  if (SettleOverHiddenChunk()) return;
  // A body that has not been through a physics step yet has not started to fall.
  if (spawnStep_ >= 0 && PhysicsSteps() <= spawnStep_) return;
  if (t_Rigidbody->speed() == 0.f) PlaceBlock(transform().position());
}

void GravityBlock::OnCollisionEnter(const eng::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("Chunk"))
    PlaceBlock(collision.contacts.empty() ? transform().position() : collision.contacts[0].point);
}

bool GravityBlock::SettleOverHiddenChunk() {
  World* w = World::currentWorld();
  if (!w) return false;
  const eng::Vec3 p = transform().position();
  Chunk* chunk = w->TryGetChunk(eng::FloorToCell(p));
  if (!chunk || chunk->gameObject()->activeInHierarchy()) return false;
  // The chunk was hidden under the falling block (the player went on): its collider has left
  // physics, so the block would fall through the world. It lands where it was falling to: on the
  // first cell below it that is not air (from the top of the column if it is above it).
  const eng::Vec3i size = chunk->cells.size;
  eng::Vec3i cell = LocalCellFor(p, chunk->transform().position());
  if (cell.y < 0) return false;  // already below the floor: the fall and the rescue below the world go on
  cell.y = std::min(cell.y, size.y - 1);
  while (cell.y > 0 && chunk->IsAirBlock(cell.x, cell.y - 1, cell.z)) --cell.y;
  if (chunk->IsAirBlock(cell.x, cell.y, cell.z)) chunk->InsertBlockAt(cell, block, true, -1);
  eng::Destroy(gameObject());
  t_material.reset();
  return true;
}

eng::Vec3i GravityBlock::LocalCellFor(eng::Vec3 p, eng::Vec3 chunkOrigin) {
  return eng::FloorToCell(p - chunkOrigin + eng::Vec3(0.f, 0.5f, 0.f));
}

void GravityBlock::PlaceBlock(eng::Vec3) {
  if (gameObject()->destroyed()) return;  // already placed this frame
  World* w = World::currentWorld();
  if (!w) return;
  const eng::Vec3 p = transform().position();
  Chunk* chunk = w->TryGetChunk(eng::FloorToCell(p));
  if (!chunk) return;  // keeps falling; tries again at its next contact or rest
  chunk->InsertBlockAt(LocalCellFor(p, chunk->transform().position()), block, true, -1);
  eng::Destroy(gameObject());
  t_material.reset();
}
