// The stored form of one kept chunk: its cells and material overrides as one compact byte string.
// Cells are kept as the palette and runs the trimming already uses (column by column, where
// terrain runs are long); a chunk of more than 256 kinds falls back to plain values. A blob read
// back is checked whole (sizes, slots, run lengths, trailing bytes) before anything is used.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "world/voxels/chunk_cells.h"

namespace worldstore {

// Cells in storage order (x slowest, z fastest), `size` extents, and the overrides (flat cell
// index -> a position in `materials`, the names of the materials they choose: World.materials
// indexes of one run mean nothing in the next, where picked materials are added in another order).
std::string EncodeChunkBlob(const std::vector<int32_t>& cells, eng::Vec3i size,
                            const std::unordered_map<int32_t, int32_t>& overrides,
                            const std::vector<std::string>& materials = {});

// Fills `out` (map and overrides, its size set to the blob's; override values are positions in
// *materials) from a blob. Fails, with `why` and `out` untouched, when the blob is not one
// EncodeChunkBlob wrote or its extents differ from `expectedSize`.
bool DecodeChunkBlob(const std::string& blob, eng::Vec3i expectedSize, ChunkCells& out, std::string* why,
                     std::vector<std::string>* materials = nullptr);

}  // namespace worldstore
