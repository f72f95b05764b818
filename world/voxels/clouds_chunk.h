// CloudsChunk: the cloud layer above one terrain chunk, a flat map of cloud columns drawn as
// slabs one cell thick with World::cloudsMaterial; no collider, no refresh, no edits. Reads the
// settings and the catalogue through the world it was given when created (world()).
#pragma once
#include <cstdint>

#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"
#include "world/voxels/chunk_body.h"
#include "world/voxels/cloud_cells.h"

class World;

// The renderer, filter, mesh, RoutinesRunning and trimming come from ChunkBody: a trimmed cloud
// chunk keeps its packed map only; a restore rebuilds the mesh from it.
class CloudsChunk : public ChunkBody {
 public:
  CloudMeshData meshData;  // verts, the one triangle list, uv (stays empty)
  CloudCells cells;        // map: 1 cloud, airDef open sky

  void Start() override;

  bool IndexExists(int x, int z) const { return cells.IndexExists(x, z); }
  int32_t GetBlockAt(int x, int z) const { return cells.GetBlockAt(x, z); }
  int32_t GetBlockAt(eng::Vec3 p) const { return cells.GetBlockAt(p); }
  int32_t GetBlockAt(eng::Vec3i p) const { return cells.GetBlockAt(p); }
  bool IsAirBlock(int x, int y, int z) const { return cells.IsAirBlock(x, y, z); }
  bool IsAirBlock(eng::Vec3 p) const { return cells.IsAirBlock(p); }
  bool IsAirBlock(eng::Vec3i p) const { return cells.IsAirBlock(p); }

  void GenerateChunkSync();
  virtual eng::Routine GenerateChunk();
  void ResetChunkInternal() { meshData.Reset(); }
  void GenerateMapInternal();
  void GenerateMeshDataInternal();
  void GenerateChunkMeshInternal();
  eng::Routine GenerateMap();  // one x row per frame; nothing in the game starts it
  eng::Routine ResetChunk();
  eng::Routine GenerateMeshData();
  eng::Routine GenerateChunkMesh();

  // The world this cloud chunk belongs to: the one that created or registered it, else the
  // scene's current world (a cloud chunk instantiated by hand).
  World* world() const;

 private:
  // ChunkBody's steps.
  void DropRebuildable() override;
  void UnpackCells() override { cells.Unpack(); }
  void RebuildMesh() override;
  friend class World;
  World* world_ = nullptr;
  // What the map was made from by the start-up generation: the chunk's own first-frame pass
  // finds the same map when nothing changed since (the cloud map draws nothing at random).
  struct MapKey {
    WorldSettings settings;
    eng::Vec3 origin{0.f};
    int32_t airDef = 0;
    bool Same(const MapKey& o) const;
  };
  MapKey KeyNow() const;
  bool startupMap_ = false;
  MapKey startupKey_;
};
