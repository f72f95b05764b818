// Which registered chunk holds a cell: an index by chunk column that answers exactly as a scan of
// the registry in creation order would (first chunk whose x/z box contains the cell), in constant
// time. Chunks off the grid, which the game never creates, are still found by a scan.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

class ChunkColumnIndex {
 public:
  void Clear();
  // Records the chunk at registry position `position` (positions rise by one per call).
  void Add(int position, eng::Vec3 origin);
  // Registry position of the first chunk whose column contains cell (x, z), or -1. `chunkSize`
  // is the world's current size; a change of size re-indexes every chunk.
  int Find(int x, int z, eng::Vec3i chunkSize) const;
  size_t size() const { return origins_.size(); }

 private:
  static int64_t Key(int64_t kx, int64_t kz) { return (kx << 32) ^ (kz & 0xffffffffll); }
  void Rebuild(eng::Vec3i chunkSize) const;
  void Insert(int position, eng::Vec3 origin) const;

  std::vector<eng::Vec2> origins_;  // (x, z) of each chunk in registry order
  mutable eng::Vec3i indexedSize_{0, 0, 0};
  mutable std::unordered_map<int64_t, int> columns_;  // column -> first position
  mutable std::vector<int> offGrid_;                  // positions not on the grid, in order
};
