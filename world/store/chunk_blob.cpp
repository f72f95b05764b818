// Chunk blobs: a little-endian header, the packed or plain cells, the sorted overrides.
//   "BKC1" | u16 size x, y, z | u8 form (0 packed, 1 plain)
//   packed: u16 palette count | i32 palette... | u32 run bytes | (u8 slot, u8 length)...
//   plain:  i32 cell... (x slowest, z fastest)
//   u32 override count | (i32 flat index, i32 material name position)... ascending by index
//   u16 material name count | (u16 length, bytes)...
#include "world/store/chunk_blob.h"

#include <algorithm>
#include <cstring>

#include "world/voxels/packed_cells.h"

namespace worldstore {
namespace {

// Converts a chunk's cells and overrides to a byte string and back. Encoding tries the packed form
// first and writes plain values when packing is refused. Decoding consumes the fields in the order
// they were written, through a Reader whose first failure makes later reads return 0. It builds a
// local ChunkCells and moves it to the caller only after the last check, so a rejected blob
// changes nothing there. Both directions must change together, as the layout has no field tags.
constexpr char kMagic[4] = {'B', 'K', 'C', '1'};
// These values are written into stored blobs, so renumbering them would make existing records
// decode wrongly.
constexpr uint8_t kPacked = 0, kPlain = 1;

// Writing byte by byte keeps the layout independent of the machine's byte order: 300 (0x012C)
// becomes 2C 01.
void PutU16(std::string& s, uint32_t v) { s.push_back(char(v & 0xff)), s.push_back(char((v >> 8) & 0xff)); }
void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

// Reads from a blob, failing (and staying failed) at the first read past its end.
struct Reader {
  const std::string& s;
  size_t at = 0;
  bool ok = true;
  // Comparing with the bytes left, rather than adding n to at, cannot overflow on a huge n; at
  // stays within the string because it advances only after a successful check.
  bool Need(size_t n) {
    if (!ok || s.size() - at < n) ok = false;
    return ok;
  }
  // The uint8_t cast matters where char is signed: byte FF must read as 255, not -1.
  uint32_t U8() { return Need(1) ? uint8_t(s[at++]) : 0; }
  uint32_t U16() {
    if (!Need(2)) return 0;
    uint32_t v = uint8_t(s[at]) | uint32_t(uint8_t(s[at + 1])) << 8;
    at += 2;
    return v;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s[at + i])) << (8 * i);
    at += 4;
    return v;
  }
};

}  // namespace

std::string EncodeChunkBlob(const std::vector<int32_t>& cells, eng::Vec3i size,
                            const std::unordered_map<int32_t, int32_t>& overrides,
                            const std::vector<std::string>& materials) {
  std::string s(kMagic, 4);
  PutU16(s, uint32_t(size.x)), PutU16(s, uint32_t(size.y)), PutU16(s, uint32_t(size.z));
  ChunkCells order;  // only for its packing order
  order.size = size;
  PackedCells packed;
  // No cells, or a refusal by Pack, selects the plain form. The lambda maps packing order to flat
  // indexes and must match the one used when decoding.
  const bool fits = !cells.empty() &&
                    packed.Pack(cells.data(), cells.size(), [&](size_t k) { return order.FlatIndexOfPacked(k); });
  if (fits) {
    s.push_back(char(kPacked));
    PutU16(s, uint32_t(packed.palette().size()));
    for (int32_t v : packed.palette()) PutU32(s, uint32_t(v));
    PutU32(s, uint32_t(packed.runs().size()));
    s.append(reinterpret_cast<const char*>(packed.runs().data()), packed.runs().size());
  } else {
    s.push_back(char(kPlain));
    for (int32_t v : cells) PutU32(s, uint32_t(v));
  }
  // Hash map order is unspecified; sorting makes equal overrides give equal bytes.
  std::vector<std::pair<int32_t, int32_t>> sorted(overrides.begin(), overrides.end());
  std::sort(sorted.begin(), sorted.end());
  PutU32(s, uint32_t(sorted.size()));
  for (auto [cell, mat] : sorted) PutU32(s, uint32_t(cell)), PutU32(s, uint32_t(mat));
  PutU16(s, uint32_t(materials.size()));
  for (const std::string& name : materials) {
    // The length field holds 16 bits, so length and bytes are cut at the same 65535, which keeps
    // the next name aligned.
    PutU16(s, uint32_t(std::min<size_t>(name.size(), 0xffff)));
    s.append(name, 0, std::min<size_t>(name.size(), 0xffff));
  }
  return s;
}

bool DecodeChunkBlob(const std::string& blob, eng::Vec3i expectedSize, ChunkCells& out, std::string* why,
                     std::vector<std::string>* materials) {
  auto fail = [&](const char* what) {
    if (why) *why = what;
    return false;
  };
  if (blob.size() < 4 || std::memcmp(blob.data(), kMagic, 4) != 0) return fail("not a chunk record");
  Reader r{blob, 4};
  const eng::Vec3i size(int(r.U16()), int(r.U16()), int(r.U16()));
  if (!r.ok) return fail("cut short");
  // Checked before anything is allocated, so the sizes below are the caller's and not arbitrary
  // numbers from a damaged blob.
  if (size != expectedSize) return fail("kept for another chunk size");
  const size_t count = size_t(size.x) * size_t(size.y) * size_t(size.z);
  if (count == 0) return fail("empty chunk");
  ChunkCells cells;
  cells.size = size;
  const uint32_t form = r.U8();
  if (form == kPacked) {
    std::vector<int32_t> palette(r.U16());
    // A palette that runs past the end yields zeros here; the sticky failure is then caught by the
    // Need check on the run bytes.
    for (int32_t& v : palette) v = int32_t(r.U32());
    const uint32_t runBytes = r.U32();
    if (!r.Need(runBytes)) return fail("cut short");
    std::vector<uint8_t> runs(blob.begin() + long(r.at), blob.begin() + long(r.at + runBytes));
    r.at += runBytes;
    PackedCells packed;
    if (!packed.Assign(std::move(palette), std::move(runs), count)) return fail("runs do not cover the chunk");
    cells.map.assign(count, -1);
    packed.Unpack(cells.map.data(), [&](size_t k) { return cells.FlatIndexOfPacked(k); });
  } else if (form == kPlain) {
    // Plain cells are already in flat order, so no index mapping is needed, and the length is
    // checked before the resize.
    if (!r.Need(count * 4)) return fail("cut short");
    cells.map.resize(count);
    for (int32_t& v : cells.map) v = int32_t(r.U32());
  } else {
    return fail("unknown cell form");
  }
  const uint32_t overrides = r.U32();
  // Widened before multiplying: with a 64-bit size_t, a count of 0x20000000 asks for 2^32 bytes
  // instead of wrapping to 0.
  if (!r.Need(size_t(overrides) * 8)) return fail("cut short");
  for (uint32_t i = 0; i < overrides; ++i) {
    const int32_t cell = int32_t(r.U32()), mat = int32_t(r.U32());
    if (cell < 0 || size_t(cell) >= count) return fail("override outside the chunk");
    cells.materialOverrides[cell] = mat;
  }
  std::vector<std::string> names(r.U16());
  for (std::string& name : names) {
    const uint32_t n = r.U16();
    if (!r.Need(n)) return fail("cut short");
    name.assign(blob, r.at, n);
    r.at += n;
  }
  // Has to wait until here because the names follow the overrides in the blob. With 3 names,
  // positions 0 to 2 are accepted.
  for (const auto& [cell, mat] : cells.materialOverrides)
    if (mat < 0 || size_t(mat) >= names.size()) return fail("override names no material");
  if (!r.ok) return fail("cut short");
  // Leftover bytes mean the blob is not what the encoder produces, even though every field was
  // readable.
  if (r.at != blob.size()) return fail("trailing bytes");
  out = std::move(cells);
  if (materials) *materials = std::move(names);
  return true;
}

}  // namespace worldstore
