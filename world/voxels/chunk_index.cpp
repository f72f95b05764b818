// Column index of the chunk registries.
#include "world/voxels/chunk_index.h"

#include <cmath>

// Finds the first registered chunk whose x/z box holds a cell. Add files an origin only once a
// size is known; Find re-indexes when the size differs, then takes the lower position of the
// column hit and the off-grid scan.
void ChunkColumnIndex::Clear() {
  origins_.clear();
  columns_.clear();
  offGrid_.clear();
  indexedSize_ = {0, 0, 0};
}

void ChunkColumnIndex::Add(int position, eng::Vec3 origin) {
  if (position != static_cast<int>(origins_.size())) origins_.resize(position);
  origins_.push_back({origin.x, origin.z});
  if (indexedSize_.x > 0 && indexedSize_.z > 0) Insert(position, origin);
}

void ChunkColumnIndex::Insert(int position, eng::Vec3 origin) const {
  const float sx = static_cast<float>(indexedSize_.x), sz = static_cast<float>(indexedSize_.z);
  const float kx = std::floor(origin.x / sx), kz = std::floor(origin.z / sz);
  // With sx 16, origin 32 gives kx 2 and 2 * 16 matches; origin 40 also gives 2 but fails, so it
  // goes to offGrid_.
  const bool onGrid = kx * sx == origin.x && kz * sz == origin.z && std::fabs(kx) < 1e8f &&
                      std::fabs(kz) < 1e8f;
  // emplace leaves an existing key alone, so the earliest position keeps a shared column.
  if (onGrid)
    columns_.emplace(Key(static_cast<int64_t>(kx), static_cast<int64_t>(kz)), position);
  else
    offGrid_.push_back(position);
}

void ChunkColumnIndex::Rebuild(eng::Vec3i chunkSize) const {
  indexedSize_ = chunkSize;
  columns_.clear();
  offGrid_.clear();
  if (chunkSize.x <= 0 || chunkSize.z <= 0) return;
  for (size_t i = 0; i < origins_.size(); ++i)
    Insert(static_cast<int>(i), {origins_[i].x, 0.f, origins_[i].y});
}

int ChunkColumnIndex::Find(int x, int z, eng::Vec3i chunkSize) const {
  if (chunkSize.x != indexedSize_.x || chunkSize.z != indexedSize_.z) Rebuild(chunkSize);
  if (chunkSize.x <= 0 || chunkSize.z <= 0) return -1;  // no box can hold a cell
  // Rounds down where / truncates toward zero: for size 16, cell -1 gives -(16 / 16) = -1, not 0.
  auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  int best = -1;
  auto it = columns_.find(Key(floorDiv(x, chunkSize.x), floorDiv(z, chunkSize.z)));
  if (it != columns_.end()) best = it->second;
  // The cell compared as floats with each origin, as the registry scan does.
  const float fx = static_cast<float>(x), fz = static_cast<float>(z);
  for (int pos : offGrid_) {
    // Positions here rise, so past best no earlier chunk can follow.
    if (best != -1 && pos > best) break;
    const eng::Vec2 o = origins_[pos];
    if (fx >= o.x && fz >= o.y && fx < o.x + chunkSize.x && fz < o.y + chunkSize.z) {
      best = pos;
      break;
    }
  }
  return best;
}
