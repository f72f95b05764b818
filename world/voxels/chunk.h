// Chunk: one column of terrain, chunkSize cells with its lowest corner at the object's position.
// Stores the cells (ChunkCells), builds their mesh (ChunkMeshData -> t_mesh) and hands it to the
// renderer and the collider, and runs the generate / regenerate / refresh pipelines. Reads the
// settings and the catalogue through the world it was given when created (world()).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "world/voxels/chunk_body.h"
#include "world/voxels/chunk_cells.h"
#include "world/voxels/chunk_collider.h"
#include "world/voxels/chunk_mesh_data.h"
#include "world/voxels/terrain_gen.h"

class World;

// The renderer, filter, mesh, RoutinesRunning and trimming come from ChunkBody.
class Chunk : public ChunkBody {
 public:
  ChunkMeshData meshData;       // verts, tris, uv, colors and the sub-mesh material indexes
  std::vector<eng::MaterialPtr> materials;  // sub-mesh materials, in sub-mesh order
  eng::Color c_light{1, 1, 1, 1};           // declared; nothing reads it
  eng::Color c_dark{0.05f, 0.05f, 0.05f, 1};  // vertex colour of every face
  ChunkCells cells;                         // map (block per cell) and materialOverrides
  eng::MeshCollider* t_meshCollider = nullptr;
  eng::Ref<eng::GameObject> player;  // found by InitComponents; nothing reads it afterwards
  // A randomize re-seed that found the chunk hidden: it regenerates when shown again.
  bool regenerateWhenShown = false;
  // The cells were changed after generation (an edit, a block that fell from or landed here):
  // a kept world keeps later changes by the world's rules (grass) with them too.
  bool kept = false;

  // --- Lifecycle ---
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // --- Trimming (ChunkBody::Trim, Restore) ---
  // A trimmed chunk keeps its packed cells only: the mesh data, the spare lists, the mesh and the
  // collider's triangles go. A rebuild or collider waiting keeps it from trimming; a restore
  // rebuilds the mesh and (through the world) the collider, as they were.
  // Game time at which the chunk was last hidden.
  float hiddenAt() const { return hiddenAt_; }

  // --- Cells (chunk-local; outside the box: reads -1 / air, edits ignored) ---
  eng::Vec3i origin() const;
  bool IndexExists(int x, int y, int z) const { return cells.IndexExists(x, y, z); }
  bool IndexExists(eng::Vec3 p) const { return cells.IndexExists(p); }
  bool IndexExists(eng::Vec3i p) const { return cells.IndexExists(p); }
  int32_t GetBlockAt(int x, int y, int z) const { return cells.GetBlockAt(x, y, z); }
  int32_t GetBlockAt(eng::Vec3 p) const { return cells.GetBlockAt(p); }
  int32_t GetBlockAt(eng::Vec3i p) const { return cells.GetBlockAt(p); }
  bool IsAirBlock(int x, int y, int z) const { return cells.IsAirBlock(x, y, z); }
  bool IsAirBlock(eng::Vec3 p) const { return cells.IsAirBlock(p); }
  bool IsAirBlock(eng::Vec3i p) const { return cells.IsAirBlock(p); }
  int32_t GetFlattenedIndex(int x, int y, int z) const { return cells.GetFlattenedIndex(x, y, z); }
  int32_t GetFlattenedIndex(eng::Vec3 p) const { return cells.GetFlattenedIndex(p); }
  int32_t GetFlattenedIndex(eng::Vec3i p) const { return cells.GetFlattenedIndex(p); }
  void SetBlockAt(int x, int y, int z, int32_t block, bool regenerate);
  void SetBlockAt(eng::Vec3 p, int32_t block, bool regenerate) { SetBlockAt(eng::FloorToCell(p), block, regenerate); }
  void SetBlockAt(eng::Vec3i p, int32_t block, bool regenerate) { SetBlockAt(p.x, p.y, p.z, block, regenerate); }
  void InsertBlockAt(int x, int y, int z, int32_t block, bool regenerate, int32_t matIndex = -1);
  void InsertBlockAt(eng::Vec3 p, int32_t block, bool regenerate, int32_t matIndex = -1) {
    InsertBlockAt(eng::FloorToCell(p), block, regenerate, matIndex);
  }
  void InsertBlockAt(eng::Vec3i p, int32_t block, bool regenerate, int32_t matIndex = -1) {
    InsertBlockAt(p.x, p.y, p.z, block, regenerate, matIndex);
  }
  void RemoveBlockAt(int x, int y, int z, bool regenerate);
  void RemoveBlockAt(eng::Vec3 p, bool regenerate) { RemoveBlockAt(eng::FloorToCell(p), regenerate); }
  void RemoveBlockAt(eng::Vec3i p, bool regenerate) { RemoveBlockAt(p.x, p.y, p.z, regenerate); }

  // --- Pipelines ---
  // Everything at once (start-up generation): components, reset, map, trees, mesh.
  void GenerateChunkSync();
  // Routine forms; generation and regeneration finish within their first step.
  virtual eng::Routine GenerateChunk();
  eng::Routine RegenerateChunk();
  eng::Routine RefreshMap();
  eng::Routine ResetChunk();
  // The one-pass steps.
  void ResetChunkInternal();
  void GenerateMapInternal();
  void GenerateTreesInternal();
  void GenerateLightMapInternal() {}
  void GenerateMeshDataInternal();
  void GenerateChunkMeshInternal();
  // Frame-stepped forms (one x-slice per frame); nothing in the game starts them.
  eng::Routine GenerateMap();
  eng::Routine GenerateTrees();
  eng::Routine GenerateLightMap() { co_return; }
  eng::Routine GenerateMeshData();
  eng::Routine GenerateChunkMesh();
  // The refresh pass without the rebuild and the spawning: applies the grass and gravity rules
  // and returns the blocks to drop, as (world cell, block) in recording order.
  struct Fall {
    eng::Vec3i cell;
    int32_t block;
  };
  bool RefreshCells(std::vector<Fall>& falls);

  // Hands the shape of the last mesh to the collider (the world decides when; see
  // World::ColliderShapeChanged).
  void BuildCollider();
  bool colliderPending() const { return colliderPending_; }

  // Asks the world for a rebuild after an edit (see World::RequestRebuild).
  void Regenerate();
  // Starts the regeneration routine, or rebuilds at once when the object is inactive (an edit to
  // a hidden chunk must not be lost).
  void RegenerateNow();
  bool rebuildPending() const { return rebuildPending_; }

  // The world this chunk belongs to: the one that created or registered it, else the scene's
  // current world (a chunk instantiated by hand).
  World* world() const;

 private:
  // Tells the world the cells changed: by an edit (the chunk is kept from now on) or by the
  // grass rule (which matters only for a kept chunk).
  void NoteEdit(bool byRule);
  // After generation: the world's kept cells for this spot replace the generated ones, if any
  // (answering whether they did).
  bool TakeKeptCells();
  // ChunkBody's steps.
  void FindSceneParts() override;
  void AddOwnParts() override;
  bool WorkPending() const override { return rebuildPending_ || colliderPending_; }
  void DropRebuildable() override;
  void UnpackCells() override { cells.Unpack(); }
  void RebuildMesh() override;
  void Restored() override;
  friend class World;
  bool colliderPending_ = false;
  float hiddenAt_ = 0.f;
  int registryPosition_ = -1;  // position in World.chunkMap
  bool rebuildPending_ = false;
  uint64_t colliderShape_ = 0;   // ChunkSurfaceHash of the surface the collider holds
  uint64_t pendingSurface_ = 0;  // that of the last mesh, until the collider takes it
  World* world_ = nullptr;
  // The noise of the start-up generation, for the chunk's own first-frame generation.
  std::unique_ptr<TerrainNoise> startupNoise_;
};
