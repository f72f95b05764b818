// Chunk block storage: allocation and the three edits.
#include "world/voxels/chunk_cells.h"

void ChunkCells::Allocate(eng::Vec3i extents) {
  packed_.Clear();
  size = glm::max(extents, eng::Vec3i(0));
  map.assign(static_cast<size_t>(size.x) * size.y * size.z, -1);
}

bool ChunkCells::SetBlockAt(int x, int y, int z, int32_t block) {
  if (!IndexExists(x, y, z)) return false;
  if (packed()) Unpack();
  map[GetFlattenedIndex(x, y, z)] = block;
  return true;
}

bool ChunkCells::InsertBlockAt(int x, int y, int z, int32_t block, int32_t matIndex) {
  if (!IndexExists(x, y, z)) return false;
  if (packed()) Unpack();
  int32_t flat = GetFlattenedIndex(x, y, z);
  if (map[flat] != 0) return false;
  map[flat] = block;
  if (matIndex != -1) materialOverrides[flat] = matIndex;
  return true;
}

bool ChunkCells::RemoveBlockAt(int x, int y, int z) {
  if (!IndexExists(x, y, z)) return false;
  if (packed()) Unpack();
  int32_t flat = GetFlattenedIndex(x, y, z);
  map[flat] = 0;
  materialOverrides.erase(flat);
  return true;
}

namespace {
// Packing position k (columns, y fastest) -> flat index (x slowest, z fastest).
struct ColumnOrder {
  int sy, sz;
  size_t operator()(size_t k) const {
    const size_t col = k / sy, y = k % sy;
    return (col % sz) + sz * (y + sy * (col / sz));
  }
};
}  // namespace

void ChunkCells::Pack() {
  if (!HasMap() || map.size() != size_t(size.x) * size.y * size.z) return;
  if (!packed_.Pack(map.data(), map.size(), ColumnOrder{size.y, size.z})) return;  // too many kinds: stay
  std::vector<int32_t>().swap(map);
}

void ChunkCells::Unpack() {
  if (!packed()) return;
  map.resize(packed_.count());
  packed_.Unpack(map.data(), ColumnOrder{size.y, size.z});
  packed_.Clear();
}

void ChunkCells::CopyCells(std::vector<int32_t>& out) const {
  if (HasMap()) {
    out.assign(map.begin(), map.end());  // into out's own memory when it has room
    return;
  }
  out.assign(packed_.count(), -1);
  if (packed()) packed_.Unpack(out.data(), ColumnOrder{size.y, size.z});
}

size_t ChunkCells::MemoryBytes() const {
  // Node-based map: roughly one node (key, value, next pointer, hash) per entry plus buckets.
  return map.capacity() * sizeof(int32_t) + packed_.MemoryBytes() + materialOverrides.bucket_count() * sizeof(void*) +
         materialOverrides.size() * (sizeof(void*) * 2 + sizeof(int32_t) * 2);
}
