// Palette and run-length packing of cell values.
#include "world/packed_cells.h"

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
