// An exact, compact copy of a chunk's cell values for chunks that have been hidden a while: the
// distinct values once (a palette) and the cells as runs of one palette entry, in an order the
// owner chooses (terrain packs column by column, where runs are long). A 16 x 16 x 16 chunk of a
// few kinds fits in one or two kilobytes instead of sixteen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class PackedCells {
 public:
  // Packs `count` values read as values[order(k)] for k = 0 .. count - 1 (order maps the packing
  // position to an index into `values`). Fails, leaving this empty, when the values hold more
  // than 256 distinct entries.
  template <class Order>
  bool Pack(const int32_t* values, size_t count, Order order);
  // Writes the values back into `values` (already sized), in the same order.
  template <class Order>
  void Unpack(int32_t* values, Order order) const;
  // The value at packing position k, without unpacking (a slow scan over the runs).
  int32_t At(size_t k) const;

  bool empty() const { return count_ == 0; }
  size_t count() const { return count_; }
  void Clear();
  // The packed form as it stands (for storing it elsewhere) and its inverse: Assign takes a
  // palette and (slot, run length) pairs and fails, leaving this empty, unless every slot names a
  // palette entry, every run is 1..255 long and the runs cover exactly `count` positions.
  const std::vector<int32_t>& palette() const { return palette_; }
  const std::vector<uint8_t>& runs() const { return runs_; }
  bool Assign(std::vector<int32_t> palette, std::vector<uint8_t> runs, size_t count);
  size_t MemoryBytes() const { return palette_.capacity() * sizeof(int32_t) + runs_.capacity(); }

 private:
  int Slot(int32_t v);
  std::vector<int32_t> palette_;
  std::vector<uint8_t> runs_;  // (palette slot, run length 1..255) pairs
  size_t count_ = 0;
};

template <class Order>
bool PackedCells::Pack(const int32_t* values, size_t count, Order order) {
  Clear();
  if (count == 0) return true;
  int slot = -1, run = 0;
  for (size_t k = 0; k < count; ++k) {
    const int s = Slot(values[order(k)]);
    if (s < 0) {
      Clear();
      return false;
    }
    if (s == slot && run < 255) {
      ++run;
      continue;
    }
    if (run > 0) runs_.insert(runs_.end(), {uint8_t(slot), uint8_t(run)});
    slot = s, run = 1;
  }
  runs_.insert(runs_.end(), {uint8_t(slot), uint8_t(run)});
  runs_.shrink_to_fit();
  palette_.shrink_to_fit();
  count_ = count;
  return true;
}

template <class Order>
void PackedCells::Unpack(int32_t* values, Order order) const {
  size_t k = 0;
  for (size_t r = 0; r + 1 < runs_.size(); r += 2) {
    const int32_t v = palette_[runs_[r]];
    for (int n = runs_[r + 1]; n > 0; --n) values[order(k++)] = v;
  }
}
