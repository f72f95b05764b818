// Chunk block storage: allocation and the three edits.
#include "world/chunk_cells.h"

void ChunkCells::Allocate(eng::Vec3i extents) {
  size = glm::max(extents, eng::Vec3i(0));
  map.assign(static_cast<size_t>(size.x) * size.y * size.z, -1);
}

bool ChunkCells::SetBlockAt(int x, int y, int z, int32_t block) {
  if (!IndexExists(x, y, z)) return false;
  map[GetFlattenedIndex(x, y, z)] = block;
  return true;
}

bool ChunkCells::InsertBlockAt(int x, int y, int z, int32_t block, int32_t matIndex) {
  if (!IndexExists(x, y, z)) return false;
  int32_t flat = GetFlattenedIndex(x, y, z);
  if (map[flat] != 0) return false;
  map[flat] = block;
  if (matIndex != -1) materialOverrides[flat] = matIndex;
  return true;
}

bool ChunkCells::RemoveBlockAt(int x, int y, int z) {
  if (!IndexExists(x, y, z)) return false;
  int32_t flat = GetFlattenedIndex(x, y, z);
  map[flat] = 0;
  materialOverrides.erase(flat);
  return true;
}

size_t ChunkCells::MemoryBytes() const {
  // Node-based map: roughly one node (key, value, next pointer, hash) per entry plus buckets.
  return map.capacity() * sizeof(int32_t) + materialOverrides.bucket_count() * sizeof(void*) +
         materialOverrides.size() * (sizeof(void*) * 2 + sizeof(int32_t) * 2);
}
