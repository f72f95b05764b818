// Block storage of one chunk: a dense box of catalogue indexes plus per-cell material overrides.
// Everything is in chunk-local cells; coordinates outside the box get fixed answers (reads -1 or
// "air") and edits there are ignored, so callers never reach into a neighbour by accident.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "world/voxels/packed_cells.h"

class ChunkCells {
 public:
  // Storage order: x slowest, z fastest; value -1 means "not assigned yet".
  std::vector<int32_t> map;
  eng::Vec3i size{0, 0, 0};
  // Flat cell index -> index into World.materials, for blocks placed with a chosen material.
  std::unordered_map<int32_t, int32_t> materialOverrides;

  // Allocates a fresh map of the given extents, every cell unassigned (-1).
  void Allocate(eng::Vec3i extents);
  bool HasMap() const { return !map.empty(); }

  int32_t GetFlattenedIndex(int x, int y, int z) const { return z + size.z * (y + x * size.y); }
  int32_t GetFlattenedIndex(eng::Vec3i p) const { return GetFlattenedIndex(p.x, p.y, p.z); }
  int32_t GetFlattenedIndex(eng::Vec3 p) const { return GetFlattenedIndex(eng::FloorToCell(p)); }

  bool IndexExists(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < size.x && y < size.y && z < size.z && (HasMap() || packed());
  }
  bool IndexExists(eng::Vec3i p) const { return IndexExists(p.x, p.y, p.z); }
  bool IndexExists(eng::Vec3 p) const { return IndexExists(eng::FloorToCell(p)); }

  int32_t GetBlockAt(int x, int y, int z) const {
    if (!IndexExists(x, y, z)) return -1;
    return HasMap() ? map[GetFlattenedIndex(x, y, z)] : packed_.At(PackedPosition(x, y, z));
  }
  int32_t GetBlockAt(eng::Vec3i p) const { return GetBlockAt(p.x, p.y, p.z); }
  int32_t GetBlockAt(eng::Vec3 p) const { return GetBlockAt(eng::FloorToCell(p)); }

  bool IsAirBlock(int x, int y, int z) const { return !IndexExists(x, y, z) || GetBlockAt(x, y, z) == 0; }
  bool IsAirBlock(eng::Vec3i p) const { return IsAirBlock(p.x, p.y, p.z); }
  bool IsAirBlock(eng::Vec3 p) const { return IsAirBlock(eng::FloorToCell(p)); }

  // The edits answer whether a cell changed hands, so the owner knows whether to rebuild.
  // Stores unconditionally inside; keeps the cell's material override.
  bool SetBlockAt(int x, int y, int z, int32_t block);
  // Stores only into an empty cell (value 0; -1 is not empty); matIndex -1 sets no override.
  bool InsertBlockAt(int x, int y, int z, int32_t block, int32_t matIndex);
  // Stores 0 and drops the cell's override.
  bool RemoveBlockAt(int x, int y, int z);

  // The compact form of a chunk that has been hidden a while: Pack replaces the map by an exact
  // packed copy (reads still answer, slowly); Unpack, or any edit, brings the map back.
  void Pack();
  void Unpack();
  bool packed() const { return !packed_.empty(); }
  // Every cell in storage order (x slowest, z fastest) whether the map is packed or not.
  void CopyCells(std::vector<int32_t>& out) const;
  // The packed copy, and the column order it uses (packing position k -> flat index), so a store
  // can keep the same compact form.
  const PackedCells& packedCells() const { return packed_; }
  size_t FlatIndexOfPacked(size_t k) const {
    const size_t sy = size_t(size.y), sz = size_t(size.z);
    const size_t col = k / sy, y = k % sy;
    return (col % sz) + sz * (y + sy * (col / sz));
  }

  // Bytes held by the storage (map, packed copy and overrides), for memory figures.
  size_t MemoryBytes() const;

 private:
  // Packing runs column by column (y fastest), where terrain has long runs of one kind.
  int32_t PackedPosition(int x, int y, int z) const { return y + size.y * (z + size.z * x); }
  PackedCells packed_;
};
