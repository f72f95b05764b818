// The cloud layer's cells and mesh data: one flat map of columns (cloud or open sky) from 2D
// fractal noise, drawn as slabs one cell thick with a single sub-mesh and no texture coordinates.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "world/voxels/block_catalogue.h"
#include "world/voxels/packed_cells.h"
#include "world/voxels/world_settings.h"

class CloudCells {
 public:
  std::vector<int32_t> map;  // x slowest, z fastest; 1 = cloud, airDef = open sky
  eng::Vec2i size{0, 0};     // (chunkSize.x, chunkSize.z)

  void Allocate(eng::Vec2i extents);
  bool HasMap() const { return !map.empty(); }
  bool IndexExists(int x, int z) const {
    return x >= 0 && z >= 0 && x < size.x && z < size.y && (HasMap() || packed());
  }
  int32_t GetBlockAt(int x, int z) const {
    if (!IndexExists(x, z)) return -1;
    return HasMap() ? map[x * size.y + z] : packed_.At(size_t(x) * size.y + z);
  }
  int32_t GetBlockAt(eng::Vec3 p) const { return GetBlockAt(eng::FloorToInt(p.x), eng::FloorToInt(p.z)); }
  int32_t GetBlockAt(eng::Vec3i p) const { return GetBlockAt(p.x, p.z); }
  bool IsAirBlock(int x, int y, int z) const { return !IndexExists(x, z) || GetBlockAt(x, z) == 0; }
  bool IsAirBlock(eng::Vec3 p) const { return IsAirBlock(eng::FloorToCell(p)); }
  bool IsAirBlock(eng::Vec3i p) const { return IsAirBlock(p.x, p.y, p.z); }

  // Compact form while the cloud chunk is trimmed (see ChunkCells::Pack); reads still answer.
  void Pack();
  void Unpack();
  bool packed() const { return !packed_.empty(); }

 private:
  PackedCells packed_;
};

struct CloudInputs {
  const WorldSettings* settings = nullptr;
  const WellKnownBlocks* ids = nullptr;
  const std::vector<BlockDef>* blockDefs = nullptr;
  eng::Vec3 origin{0.f};  // the cloud chunk's position
};

// Mean of the two fractal samples that decide one column (cloud when >= 1 - coverage).
float CloudNoiseAt(const WorldSettings& s, eng::Vec3 origin, int x, int z);

void GenerateCloudMap(CloudCells& cells, const CloudInputs& in);
void GenerateCloudMapRow(CloudCells& cells, const CloudInputs& in, int x);

struct CloudMeshData {
  std::vector<eng::Vec3> verts;
  std::vector<int32_t> tris;
  std::vector<eng::Vec2> uv;  // stays empty
  void Reset() {
    verts.clear();
    tris.clear();
    uv.clear();
  }
  size_t FaceCount() const { return verts.size() / 4; }
};

void GenerateCloudMeshData(const CloudCells& cells, const CloudInputs& in, CloudMeshData& out);
void ApplyCloudMesh(const CloudMeshData& data, eng::Mesh& mesh);
