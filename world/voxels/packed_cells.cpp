// Palette and run-length packing of cell values.
#include "world/voxels/packed_cells.h"

#include <utility>

int PackedCells::Slot(int32_t v) {
  // Palettes are tiny (a chunk holds a handful of kinds): a scan beats a map.
  for (size_t i = 0; i < palette_.size(); ++i)
    if (palette_[i] == v) return int(i);
  if (palette_.size() >= 256) return -1;
  palette_.push_back(v);
  return int(palette_.size() - 1);
}

int32_t PackedCells::At(size_t k) const {
  for (size_t r = 0; r + 1 < runs_.size(); r += 2) {
    if (k < runs_[r + 1]) return palette_[runs_[r]];
    k -= runs_[r + 1];
  }
  return -1;
}

void PackedCells::Clear() {
  palette_.clear();
  runs_.clear();
  palette_.shrink_to_fit();
  runs_.shrink_to_fit();
  count_ = 0;
}

bool PackedCells::Assign(std::vector<int32_t> palette, std::vector<uint8_t> runs, size_t count) {
  Clear();
  if (palette.size() > 256 || runs.size() % 2 != 0) return false;
  size_t total = 0;
  for (size_t r = 0; r < runs.size(); r += 2) {
    if (runs[r] >= palette.size() || runs[r + 1] == 0) return false;
    total += runs[r + 1];
  }
  if (total != count || count == 0) return false;
  palette_ = std::move(palette);
  runs_ = std::move(runs);
  count_ = count;
  return true;
}
