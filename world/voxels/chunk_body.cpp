// The lifecycle terrain and cloud chunks share.
#include "world/voxels/chunk_body.h"

#include <string>
#include <vector>

// Sets up a chunk's render parts, strips them while it is hidden and idle, and builds them again.
// Restore goes through InitComponents, which makes a new mesh because Trim reset the old one, and
// only then lets RebuildMesh fill it.
void ChunkBody::InitComponents() {
  FindSceneParts();
  eng::GameObject* g = gameObject();
  if (!(t_meshRenderer = g->GetComponent<eng::MeshRenderer>())) t_meshRenderer = g->AddComponent<eng::MeshRenderer>();
  AddOwnParts();
  if (!(t_meshFilter = g->GetComponent<eng::MeshFilter>())) t_meshFilter = g->AddComponent<eng::MeshFilter>();
  if (!t_mesh) {
    t_mesh = std::make_shared<eng::Mesh>();
    t_mesh->name = "Chunk " + std::to_string(t_mesh->id);
    t_mesh->dynamic = true;
    t_meshFilter->mesh = t_mesh;
  }
}

bool ChunkBody::Trim() {
  if (trimmed_) return true;
  if (gameObject()->activeInHierarchy() || RoutinesRunning > 0 || WorkPending()) return false;
  DropRebuildable();
  // Swapping with an empty vector gives the memory back, which clear() would keep.
  if (t_meshRenderer) std::vector<eng::MaterialPtr>().swap(t_meshRenderer->sharedMaterials);
  if (t_meshFilter) t_meshFilter->mesh = nullptr;
  t_mesh.reset();  // the renderer frees its GPU copy once the mesh is gone
  trimmed_ = true;
  return true;
}

void ChunkBody::Restore() {
  if (!trimmed_) return;
  trimmed_ = false;
  // The cells must be back before RebuildMesh, which works from them.
  UnpackCells();
  InitComponents();
  RebuildMesh();
  Restored();
}
