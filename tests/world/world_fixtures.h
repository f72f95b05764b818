// Small catalogues and chunks shared by the world tests.
#pragma once
#include <string>
#include <vector>

#include "world/voxels/block_catalogue.h"
#include "world/voxels/chunk_cells.h"
#include "world/voxels/chunk_mesh_data.h"

namespace worldtest {

// 0 Air, 1 Stone (material 0), 2 Glass (transparent, material 0), 3 Leaves (transparent,
// material 1), 4 Brick (material 1). Tiles: Stone uses 0..5 by face so faces are told apart.
inline std::vector<BlockDef> TinyCatalogue() {
  auto def = [](std::string name, bool transparent, int mat, std::vector<int32_t> tiles) {
    BlockDef d;
    d.name = std::move(name);
    d.isTransparent = transparent;
    d.materialIndex = mat;
    d.tiles = std::move(tiles);
    return d;
  };
  return {def("Air", true, 0, {}), def("Stone", false, 0, {0, 1, 2, 3, 4, 5}),
          def("Glass", true, 0, {15, 15, 15, 15, 15, 15}), def("Leaves", true, 1, {9, 9, 9, 9, 9, 9}),
          def("Brick", false, 1, {5, 5, 5, 5, 5, 5})};
}

inline ChunkCells EmptyChunk(eng::Vec3i size = {16, 16, 16}) {
  ChunkCells c;
  c.Allocate(size);
  std::fill(c.map.begin(), c.map.end(), 0);
  return c;
}

struct Meshed {
  ChunkMeshData data;
  int skipped = 0;
};

inline Meshed MeshOf(const ChunkCells& cells, const std::vector<BlockDef>& defs, int materials = 2) {
  Meshed m;
  MeshInputs in;
  in.blockDefs = &defs;
  in.materialCount = materials;
  ChunkMesher mesher(cells, in, m.data);
  mesher.GenerateMeshDataInternal();
  m.skipped = mesher.skippedBlocks();
  return m;
}

}  // namespace worldtest
