// ChunkBody: what a terrain chunk and a cloud chunk share of their life on their object: the
// renderer, the filter and the one mesh every rebuild reuses, the count of pipelines at work, and
// trimming (a chunk hidden for a while keeps only what cannot be made again) and restoring.
// Each kind says what it adds to the object, what it drops and how it rebuilds its mesh.
#pragma once
#include <cstdint>

#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"

class ChunkBody : public eng::Component {
 public:
  int32_t RoutinesRunning = 0;  // pipelines now working on this chunk; streaming waits for 0
  eng::MeshPtr t_mesh;
  eng::MeshFilter* t_meshFilter = nullptr;
  eng::MeshRenderer* t_meshRenderer = nullptr;

  // Finds or adds the renderer, the kind's own parts and the filter, and makes the mesh (one per
  // chunk, kept in a buffer meant for frequent updates).
  void InitComponents();

  // Only an inactive, idle chunk trims: it drops its kind's rebuildable data, the renderer's
  // materials and the mesh (and so its GPU copy); answers whether it is trimmed.
  bool Trim();
  // Unpacks what was kept and rebuilds the mesh as it was.
  void Restore();
  bool trimmed() const { return trimmed_; }

 protected:
  // Before the renderer is looked for.
  virtual void FindSceneParts() {}
  // Between the renderer and the filter (a terrain chunk's collider).
  virtual void AddOwnParts() {}
  // Whether work is waiting that trimming would lose (the routines are checked already).
  virtual bool WorkPending() const { return false; }
  // Packs the cells and drops what can be made again from them, before the mesh goes.
  virtual void DropRebuildable() = 0;
  virtual void UnpackCells() = 0;
  // Reset, mesh data and mesh from the cells.
  virtual void RebuildMesh() = 0;
  // After a restore has rebuilt the mesh.
  virtual void Restored() {}

  bool trimmed_ = false;
};
