// Face emission rules: the chunk pass and the block-by-block form it is tested against.
#include "world/voxels/chunk_mesh_data.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

const FaceSpec kFaces[6] = {
    // neighbour      start       e1           e2
    {{0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}},  // 0 bottom
    {{0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},    // 1 top
    {{1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},    // 2 +x
    {{-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}},   // 3 -x
    {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},     // 4 +z
    {{0, 0, -1}, {1, 0, -1}, {-1, 0, 0}, {0, 1, 0}},  // 5 -z
};

eng::Color32 ToColor32(eng::Color c) {
  auto ch = [](float v) {
    return static_cast<uint8_t>(std::nearbyint(eng::Clamp01(v) * 255.f));
  };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

void AppendQuadCorners(std::vector<eng::Vec3>& verts, eng::Vec3 s, eng::Vec3 e1, eng::Vec3 e2) {
  eng::Vec3 p0 = s + eng::Vec3(0, 0, 1);
  verts.push_back(p0);
  verts.push_back(p0 + e1);
  verts.push_back(p0 + e2);
  verts.push_back(p0 + e1 + e2);
}

ChunkMesher::ChunkMesher(const ChunkCells& cells, const MeshInputs& in, ChunkMeshData& out)
    : looks_(LookScratch()), cells_(cells), in_(in), out_(out), color_(ToColor32(in.c_dark)) {}

std::vector<ChunkMesher::BlockLook>& ChunkMesher::LookScratch() {
  static thread_local std::vector<BlockLook> looks;
  return looks;
}

bool ChunkMesher::Transparent(int32_t block) const {
  const auto& defs = *in_.blockDefs;
  return block >= 0 && block < static_cast<int32_t>(defs.size()) && defs[block].isTransparent;
}

int ChunkMesher::SubMeshFor(int32_t materialIndex) {
  int32_t key = materialIndex;
  if (in_.materialIdentity && materialIndex < static_cast<int32_t>(in_.materialIdentity->size()))
    key = (*in_.materialIdentity)[materialIndex];
  for (size_t i = 0; i < out_.materials.size(); ++i) {
    int32_t m = out_.materials[i];
    int32_t mk = in_.materialIdentity && m < static_cast<int32_t>(in_.materialIdentity->size())
                     ? (*in_.materialIdentity)[m]
                     : m;
    if (mk == key) return static_cast<int>(i);
  }
  out_.materials.push_back(materialIndex);
  return static_cast<int>(out_.materials.size() - 1);
}

namespace {
// Texture coordinates of the lower-left corner of tile t: u0 keeps a whole-number part that the
// atlas's repeat wrap discards.
inline eng::Vec2 TileOrigin(int t) {
  const int q = t / 4;
  return {0.25f * (4 * q + t), 0.25f * q};
}

typedef float f4 __attribute__((vector_size(16)));
typedef int32_t i4 __attribute__((vector_size(16)));
typedef uint32_t u4 __attribute__((vector_size(16)));

// Number of set bits of a six-bit face set (the library popcount is a call on baseline x86-64).
constexpr uint8_t kFaceCount[64] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 1, 2, 2, 3, 2, 3,
                                    3, 4, 2, 3, 3, 4, 3, 4, 4, 5, 1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4,
                                    3, 4, 4, 5, 2, 3, 3, 4, 3, 4, 4, 5, 3, 4, 4, 5, 4, 5, 5, 6};

// Outward normal of each face number, as the hand-over would compute from its corners.
const eng::Vec3 kFaceNormal[6] = {{0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

// What the chunk pass stores for one face of the cell at the origin, as whole registers: the
// four corners (12 floats: x y z x | y z x y | z x y z) and the normal four times.
struct FaceTemplate {
  f4 corners[3];
  f4 normals[3];
};
// spread: bit j of a byte moved to bit 0 of byte j of a word.
struct FaceTables {
  FaceTemplate face[6];
  uint64_t spread[256];
};
const FaceTables& Tables() {
  static const FaceTables t = [] {
    FaceTables r{};
    for (int f = 0; f < 6; ++f) {
      const eng::Vec3i p0 = kFaces[f].start + eng::Vec3i(0, 0, 1);
      const eng::Vec3i c[4] = {p0, p0 + kFaces[f].e1, p0 + kFaces[f].e2, p0 + kFaces[f].e1 + kFaces[f].e2};
      float xyz[12], nrm[12];
      for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a) xyz[3 * k + a] = float(c[k][a]), nrm[3 * k + a] = kFaceNormal[f][a];
      std::memcpy(r.face[f].corners, xyz, sizeof xyz);
      std::memcpy(r.face[f].normals, nrm, sizeof nrm);
    }
    for (int b = 0; b < 256; ++b)
      for (int j = 0; j < 8; ++j) r.spread[b] |= uint64_t(b >> j & 1) << (8 * j);
    return r;
  }();
  return t;
}

// Whether the n values from p all equal v, and whether they all lie in [0, size) for a power of
// two size.
struct RowScan {
  bool uniform, inside;
};
inline RowScan Scan(const int32_t* p, int n, int32_t v, int32_t size) {
  int z = 0;
  i4 diff = {0, 0, 0, 0}, bits = {0, 0, 0, 0};
  for (; z + 4 <= n; z += 4) {
    i4 w;
    std::memcpy(&w, p + z, sizeof w);
    diff |= w ^ v;
    bits |= w;
  }
  diff |= __builtin_shufflevector(diff, diff, 2, 3, 0, 1);
  bits |= __builtin_shufflevector(bits, bits, 2, 3, 0, 1);
  diff |= __builtin_shufflevector(diff, diff, 1, 0, 3, 2);
  bits |= __builtin_shufflevector(bits, bits, 1, 0, 3, 2);
  int32_t anyDiff = diff[0], anyBits = bits[0];
  for (; z < n; ++z) anyDiff |= p[z] ^ v, anyBits |= p[z];
  return {anyDiff == 0, (anyBits & ~(size - 1)) == 0};
}
}  // namespace

void ChunkMesher::BuildLooks() {
  const auto& defs = *in_.blockDefs;
  looks_.assign(defs.size(), {});
  for (size_t b = 0; b < defs.size(); ++b) {
    BlockLook& l = looks_[b];
    l.transparent = defs[b].isTransparent;
    l.material = defs[b].materialIndex;
    l.drawable = defs[b].tiles.size() >= 6;
    if (!l.drawable) continue;
    for (int f = 0; f < 6; ++f) {
      const eng::Vec2 o = l.uv0[f] = TileOrigin(defs[b].tiles[f]);
      const float q[8] = {o.x, o.y, o.x + 0.25f, o.y, o.x, o.y + 0.25f, o.x + 0.25f, o.y + 0.25f};
      std::memcpy(l.uvQuad[f], q, sizeof q);
    }
  }
}

void ChunkMesher::EnsureList(int meshIndex) {
  while (static_cast<int>(out_.tris.size()) <= meshIndex) {
    out_.tris.push_back(out_.TakeList());
    out_.hasList.push_back(0);
  }
  out_.hasList[meshIndex] = 1;
}

int32_t ChunkMesher::MaterialOf(int32_t flat, int32_t block) const {
  int32_t mat = looks_[block].material;
  if (!cells_.materialOverrides.empty()) {
    auto it = cells_.materialOverrides.find(flat);
    if (it != cells_.materialOverrides.end()) mat = it->second;
  }
  return mat < 0 || mat >= in_.materialCount ? -1 : mat;
}

// The row-mask pass in named steps, sharing the tables and masks below. Each row of cells (one
// x, one y, z along the bits) is held as masks: a face shows where the neighbour's bit is clear,
// or where the neighbour is transparent and holds another block.
struct ChunkMesher::RowMaskPass {
  ChunkMesher& m;
  std::vector<FaceCell>& list;
  std::vector<size_t>& perSub;
  const eng::Vec3i size;
  const int32_t nBlocks;
  const int32_t* map;
  const int sz, sy, rows;
  const int32_t air;
  const std::unordered_map<int32_t, int32_t>& overrides;
  const uint64_t full;  // a row's bits, all set
  int32_t tableSize = 0;

  // The meshing thread's scratch, kept between passes so no rebuild allocates.
  struct Scratch {
    std::vector<int32_t> matOf, firstMet, subOfMat, subOfBlock;
    std::vector<uint8_t> code, uniform;
    std::vector<uint64_t> occ, trn, solid, drw, ovr;
  };
  Scratch& k;
  static Scratch& TheScratch() {
    static thread_local Scratch s;
    return s;
  }

  RowMaskPass(ChunkMesher& mesher, std::vector<FaceCell>& l, std::vector<size_t>& p)
      : m(mesher),
        list(l),
        perSub(p),
        size(mesher.cells_.size),
        nBlocks(static_cast<int32_t>(mesher.looks_.size())),
        map(mesher.cells_.map.data()),
        sz(size.z),
        sy(size.y),
        rows(size.x * size.y),
        air(mesher.in_.airDef),
        overrides(mesher.cells_.materialOverrides),
        full(sz == 64 ? ~0ull : (1ull << sz) - 1),
        k(TheScratch()) {}

  // Material of each catalogue entry, -1 when outside the material table. Per catalogue entry,
  // the bits of a cell holding it: 1 occupied (not 0, so not empty by IsAirBlock), 2 occupied by
  // a transparent block, 4 solid (not airDef: the walk draws it), 8 solid and drawn (six tiles
  // and, overrides aside, a material in the table), 16 drawn and not met by the walk yet (tracked
  // without overrides only; see firstMet). The table runs to a power of two, values past the
  // catalogue reading as outside it, so a row's values can be checked against the table with one OR.
  void BuildCodes() {
    k.matOf.resize(nBlocks);
    for (int32_t b = 0; b < nBlocks; ++b) {
      const int32_t mat = m.looks_[b].material;
      k.matOf[b] = mat < 0 || mat >= m.in_.materialCount ? -1 : mat;
    }
    tableSize = int32_t(std::bit_ceil(uint32_t(std::max(nBlocks, 1))));
    k.code.resize(tableSize);
    for (int32_t b = 0; b < tableSize; ++b) {
      const bool solid = b != air, drawn = b < nBlocks && solid && m.looks_[b].drawable && k.matOf[b] >= 0;
      k.code[b] = (b != 0) | (b < nBlocks && b != 0 && m.looks_[b].transparent) << 1 | solid << 2 | drawn << 3 |
                  (drawn && overrides.empty()) << 4;
    }
  }

  // The four masks of every row, and the kinds in the order the walk first meets them. A row of
  // one value (four in ten terrain rows) costs one comparison; other rows one table byte a cell.
  void MaskRows() {
    k.firstMet.clear();
    k.occ.resize(rows), k.trn.resize(rows), k.solid.resize(rows), k.drw.resize(rows), k.uniform.resize(rows);
    // Plain pointers: the byte stores below would otherwise make the compiler reload every
    // vector's buffer after each one.
    uint64_t* __restrict occ = k.occ.data();
    uint64_t* __restrict trn = k.trn.data();
    uint64_t* __restrict solid = k.solid.data();
    uint64_t* __restrict drw = k.drw.data();
    uint8_t* __restrict uniform = k.uniform.data();
    uint8_t* __restrict codeOf = k.code.data();
    std::vector<int32_t>& firstMet = k.firstMet;
    const int32_t* map = this->map;
    const int sz = this->sz, rows = this->rows;
    const int32_t tableSize = this->tableSize;
    const uint64_t full = this->full;
    // The bits of a value outside the catalogue.
    auto outside = [air = air](int32_t v) { return uint32_t((v != 0) | (v != air) << 2); };
    auto meet = [&](int32_t kind) {
      codeOf[kind] &= ~16;
      firstMet.push_back(kind);
    };
    // Bit b of each byte of w gathered into bits 0..7.
    auto gather = [](uint64_t w, int b) {
      return (((w >> b) & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
    };
    for (int r = 0, i = 0; r < rows; ++r) {
      const int32_t v0 = map[i];
      const RowScan scan = Scan(map + i, sz, v0, tableSize);
      if ((uniform[r] = scan.uniform)) {
        const uint32_t c = scan.inside ? codeOf[v0] : outside(v0);
        occ[r] = c & 1 ? full : 0, trn[r] = c & 2 ? full : 0;
        solid[r] = c & 4 ? full : 0, drw[r] = c & 8 ? full : 0;
        if (c & 16) meet(v0);
        i += sz;
        continue;
      }
      uint64_t o = 0, t = 0, so = 0, d = 0;
      int z = 0;
      if (scan.inside) {
        // Every value is a catalogue entry: eight cells' bits per word, one table read each.
        uint64_t toMeet = 0;
        for (; z + 8 <= sz; z += 8, i += 8) {
          uint64_t w = 0;
#pragma GCC unroll 8
          for (int j = 0; j < 8; ++j) w |= uint64_t(codeOf[map[i + j]]) << (8 * j);
          o |= gather(w, 0) << z, t |= gather(w, 1) << z, so |= gather(w, 2) << z, d |= gather(w, 3) << z;
          toMeet |= w;
        }
        // A kind not met yet: the row's cells in order tell which comes first.
        if (toMeet & 0x1010101010101010ull)
          for (int j = r * sz; j < i; ++j)
            if (codeOf[map[j]] & 16) meet(map[j]);
      }
      for (; z < sz; ++z, ++i) {
        const int32_t v = map[i];
        const bool in = static_cast<uint32_t>(v) < static_cast<uint32_t>(tableSize);
        const uint32_t c = in ? codeOf[v] : outside(v);
        o |= uint64_t(c & 1) << z, t |= uint64_t(c >> 1 & 1) << z;
        so |= uint64_t(c >> 2 & 1) << z, d |= uint64_t(c >> 3 & 1) << z;
        if (c & 16) meet(v);
      }
      occ[r] = o, trn[r] = t, solid[r] = so, drw[r] = d;
    }
  }

  // Overridden cells: drawn when the block has six tiles and the override names a material in
  // the table, whatever the block's own material. ovr marks them for the steps below.
  void ApplyOverrides() {
    k.ovr.assign(overrides.empty() ? 0 : rows, 0);
    const int32_t cellCount = rows * sz;
    for (const auto& [flat, mat] : overrides) {
      if (flat < 0 || flat >= cellCount) continue;
      const int r = flat / sz, z = flat % sz;
      const uint64_t bit = 1ull << z;
      k.ovr[r] |= bit;
      const int32_t b = map[flat];
      const bool drawn = (k.solid[r] & bit) && b >= 0 && b < nBlocks && m.looks_[b].drawable && mat >= 0 &&
                         mat < m.in_.materialCount;
      k.drw[r] = drawn ? k.drw[r] | bit : k.drw[r] & ~bit;
    }
  }
  int32_t MaterialAt(int r, int z, int i) const {
    return !k.ovr.empty() && (k.ovr[r] >> z & 1) ? overrides.find(i)->second : k.matOf[map[i]];
  }

  // Sub-meshes are numbered as materials are first met in walk order among the drawn cells,
  // hidden ones included: without overrides a kind's first cell brings its material. Then each
  // block's sub-mesh, for drawn cells without an override.
  void NumberSubMeshes() {
    k.subOfMat.assign(m.in_.materialCount, -1);
    for (int32_t b : k.firstMet)
      if (k.subOfMat[k.matOf[b]] < 0) k.subOfMat[k.matOf[b]] = m.SubMeshFor(k.matOf[b]);
    if (!overrides.empty()) {
      int left = m.in_.materialCount;
      for (int r = 0; r < rows && left > 0; ++r) {
        uint64_t mask = k.drw[r];
        if (k.uniform[r] && !(k.ovr[r] & mask)) mask &= 0 - mask;  // one value: its first cell
        for (int32_t last = -1; mask; mask &= mask - 1) {
          const int z = std::countr_zero(mask), i = r * sz + z;
          const int32_t mat = MaterialAt(r, z, i);
          if (mat == last) continue;
          last = mat;
          if (k.subOfMat[mat] < 0) k.subOfMat[mat] = m.SubMeshFor(mat), --left;
        }
      }
    }
    k.subOfBlock.resize(nBlocks);
    for (int32_t b = 0; b < nBlocks; ++b) k.subOfBlock[b] = k.matOf[b] >= 0 ? k.subOfMat[k.matOf[b]] : -1;
  }

  // The shown faces, visiting only cells that show one, into the list in walk order; the faces
  // per sub-mesh, the cells the catalogue cannot draw and the bounds of what shows.
  void CollectShownFaces() {
    const uint64_t* __restrict occ = k.occ.data();
    const uint64_t* __restrict trn = k.trn.data();
    const uint64_t* __restrict solid = k.solid.data();
    const uint64_t* __restrict drw = k.drw.data();
    perSub.assign(m.out_.materials.size(), 0);
    eng::Vec3i lo(INT32_MAX), hi(INT32_MIN);
    const int32_t cellCount = rows * sz;
    if (list.size() < static_cast<size_t>(cellCount)) list.resize(static_cast<size_t>(cellCount));
    FaceCell* __restrict out = list.data();
    size_t* __restrict faces = perSub.data();
    const int32_t* __restrict subOf = k.subOfBlock.data();
    const uint64_t* spread = Tables().spread;
    const int offset[6] = {-sz, sz, sy * sz, -sy * sz, 1, -1};
    for (int x = 0, r = 0; x < size.x; ++x)
      for (int y = 0; y < size.y; ++y, ++r) {
        const uint64_t drawn = drw[r];
        if (const uint64_t undrawn = solid[r] & ~drawn) m.skipped_ += std::popcount(undrawn);
        if (!drawn) continue;
        const uint64_t nOcc[6] = {y > 0 ? occ[r - 1] : 0,
                                  y + 1 < sy ? occ[r + 1] : 0,
                                  x + 1 < size.x ? occ[r + sy] : 0,
                                  x > 0 ? occ[r - sy] : 0,
                                  occ[r] >> 1,
                                  (occ[r] << 1) & full};
        uint64_t vis[6];
        for (int f = 0; f < 6; ++f) vis[f] = ~nOcc[f] & drawn;
        // A transparent neighbour shows the face unless it holds the same block.
        const uint64_t nTrn[6] = {y > 0 ? trn[r - 1] : 0,
                                  y + 1 < sy ? trn[r + 1] : 0,
                                  x + 1 < size.x ? trn[r + sy] : 0,
                                  x > 0 ? trn[r - sy] : 0,
                                  trn[r] >> 1,
                                  (trn[r] << 1) & full};
        const int base = r * sz;
        if ((nTrn[0] | nTrn[1] | nTrn[2] | nTrn[3] | nTrn[4] | nTrn[5]) & drawn)
          for (int f = 0; f < 6; ++f)
            for (uint64_t mask = nTrn[f] & drawn; mask; mask &= mask - 1) {
              const int i = base + std::countr_zero(mask);
              if (map[i + offset[f]] != map[i]) vis[f] |= mask & (0 - mask);
            }
        // Cells showing any face other than f, for each f (from running ORs both ways).
        const uint64_t p2 = vis[0] | vis[1], p3 = p2 | vis[2], p4 = p3 | vis[3];
        const uint64_t s3 = vis[4] | vis[5], s2 = s3 | vis[3], s1 = s2 | vis[2];
        const uint64_t notF[6] = {s1 | vis[1], vis[0] | s1, p2 | s2, p3 | s3, p4 | vis[5], p4 | vis[4]};
        const uint64_t any = notF[0] | vis[0];
        if (!any) continue;
        // The row's share of the bounds. A cell spans [x, x+1] x [y, y+1] x [z, z+1] except that
        // a cell showing only its +x face starts at x + 1, one showing only -x ends at x, and so
        // on for each axis.
        lo.x = std::min(lo.x, x + (notF[2] ? 0 : 1)), hi.x = std::max(hi.x, x + (notF[3] ? 1 : 0));
        lo.y = std::min(lo.y, y + (notF[1] ? 0 : 1)), hi.y = std::max(hi.y, y + (notF[0] ? 1 : 0));
        const int zLo = std::min(notF[4] ? std::countr_zero(notF[4]) : 64, vis[4] ? std::countr_zero(vis[4]) + 1 : 64);
        const int zHi = std::max(notF[5] ? 64 - std::countl_zero(notF[5]) : -1, vis[5] ? 63 - std::countl_zero(vis[5]) : -1);
        lo.z = std::min(lo.z, zLo), hi.z = std::max(hi.z, zHi);
        // Each cell's face bits as one byte, eight cells per step.
        uint8_t faceBits[64];
        for (int z0 = 0; z0 < sz; z0 += 8) {
          if (!((any >> z0) & 0xFF)) continue;
          uint64_t w = 0;
          for (int f = 0; f < 6; ++f) w |= spread[(vis[f] >> z0) & 0xFF] << f;
          std::memcpy(faceBits + z0, &w, sizeof w);
        }
        const bool byBlock = k.ovr.empty() || !(k.ovr[r] & drawn);
        for (uint64_t mask = any; mask; mask &= mask - 1) {
          const int z = std::countr_zero(mask);
          const int i = base + z;
          const int32_t block = map[i];
          const int sub = byBlock ? subOf[block] : k.subOfMat[MaterialAt(r, z, i)];
          const unsigned visible = faceBits[z];
          *out++ = {int16_t(x), int16_t(y), int16_t(z), int16_t(sub), block, uint8_t(visible)};
          faces[sub] += kFaceCount[visible];
        }
      }
    list.resize(static_cast<size_t>(out - list.data()));
    m.bounds_.min = eng::Vec3(lo), m.bounds_.max = eng::Vec3(hi);
    m.haveBounds_ = true;
  }
};

// Three steps after the masks: the order in which materials are met (once per block kind instead
// of once per cell), then the shown faces.
void ChunkMesher::CollectByRowMasks(std::vector<FaceCell>& list, std::vector<size_t>& perSub) {
  RowMaskPass pass(*this, list, perSub);
  pass.BuildCodes();
  pass.MaskRows();
  pass.ApplyOverrides();
  pass.NumberSubMeshes();
  pass.CollectShownFaces();
}

// The general form for chunks taller along z than a mask holds: neighbour classes in a grid
// padded by one cell.
void ChunkMesher::CollectByGrid(std::vector<FaceCell>& list, std::vector<size_t>& perSub) {
  const eng::Vec3i size = cells_.size;
  const int32_t nBlocks = static_cast<int32_t>(looks_.size());
  const int32_t* map = cells_.map.data();
  const int sz = size.z, sy = size.y * size.z;
  const int offset[6] = {-sz, sz, sy, -sy, 1, -1};
  // 0 empty (air, or outside the chunk), 1 hides the face of any block (opaque, or a value the
  // catalogue cannot draw), 2 transparent.
  const int px = size.x + 2, py = size.y + 2, pz = size.z + 2;
  static thread_local std::vector<uint8_t> cls;
  cls.assign(static_cast<size_t>(px) * py * pz, 0);
  for (int x = 0, j = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y) {
      uint8_t* row = &cls[((x + 1) * py + (y + 1)) * pz + 1];
      for (int z = 0; z < size.z; ++z, ++j) {
        const int32_t v = map[j];
        row[z] = v == 0 ? 0 : (v > 0 && v < nBlocks && looks_[v].transparent ? 2 : 1);
      }
    }
  const int poff[6] = {-pz, pz, py * pz, -py * pz, 1, -1};
  int32_t lastMat = -1, lastSub = -1;
  int i = 0;
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y) {
      const uint8_t* prow = &cls[((x + 1) * py + (y + 1)) * pz + 1];
      for (int z = 0; z < size.z; ++z, ++i) {
        const int32_t block = map[i];
        if (block == in_.airDef) continue;
        if (block < 0 || block >= nBlocks || !looks_[block].drawable) {
          ++skipped_;
          continue;
        }
        const int32_t mat = MaterialOf(i, block);
        if (mat < 0) {
          ++skipped_;
          continue;
        }
        if (mat != lastMat) lastMat = mat, lastSub = SubMeshFor(mat);
        const uint8_t* pc = prow + z;
        unsigned visible = 0;
        for (int f = 0; f < 6; ++f) {
          const uint8_t c = pc[poff[f]];
          if (c == 0 || (c == 2 && map[i + offset[f]] != block)) visible |= 1u << f;
        }
        if (!visible) continue;
        list.push_back({int16_t(x), int16_t(y), int16_t(z), int16_t(lastSub), block, uint8_t(visible)});
        if (perSub.size() <= static_cast<size_t>(lastSub)) perSub.resize(lastSub + 1, 0);
        perSub[lastSub] += kFaceCount[visible];
      }
    }
}

// The same faces, in the same order, as calling DrawBlock on every cell that is not air; the
// per-block look-ups are hoisted, neighbours are read without bounds checks, and each stream is
// sized once and written a face at a time from templates.
void ChunkMesher::GenerateMeshDataInternal() {
  if (!cells_.HasMap()) return;
  BuildLooks();
  const eng::Vec3i size = cells_.size;
  static thread_local std::vector<FaceCell> shown;
  shown.clear();
  static thread_local std::vector<size_t> perSub;
  perSub.clear();
  if (size.z <= 64 && size.x <= INT16_MAX && size.y <= INT16_MAX)
    CollectByRowMasks(shown, perSub);
  else
    CollectByGrid(shown, perSub);
  size_t total = 0;
  for (size_t n : perSub) total += n;
  if (total == 0) return;
  const size_t v0 = out_.verts.size();
  // Normals go along only while they have kept pace with the vertices.
  const bool withNormals = out_.normals.size() == v0;
  out_.SizeStreams(v0 + 4 * total, withNormals);
  static thread_local std::vector<uint32_t*> listOut;
  listOut.assign(perSub.size(), nullptr);
  for (size_t k = 0; k < perSub.size(); ++k) {
    if (perSub[k] == 0) continue;
    while (out_.tris.size() < k) out_.tris.push_back(out_.TakeList()), out_.hasList.push_back(0);
    if (out_.tris.size() == k) {
      out_.tris.push_back(out_.TakeList(6 * perSub[k]));
      out_.hasList.push_back(1);
      listOut[k] = out_.tris[k].data();
    } else {
      std::vector<uint32_t>& list = out_.tris[k];
      const size_t t0 = list.size();
      list.resize(t0 + 6 * perSub[k]);
      out_.hasList[k] = 1;
      listOut[k] = list.data() + t0;
    }
  }
  const FaceTables& tables = Tables();
  const BlockLook* looks = looks_.data();
  // Stores go through typed, possibly unaligned vector pointers that alias nothing the loop
  // reads, so the compiler keeps the cursors and templates in registers.
  typedef float f4u __attribute__((vector_size(16), aligned(4), may_alias));
  typedef uint32_t u4u __attribute__((vector_size(16), aligned(4), may_alias));
  typedef uint32_t u2u __attribute__((vector_size(8), aligned(4), may_alias));
  static_assert(sizeof(eng::Vec3) == 12 && sizeof(eng::Vec2) == 8 && sizeof(eng::Color32) == 4);
  float* __restrict pv = &out_.verts[v0].x;
  float* __restrict pn = withNormals ? &out_.normals[v0].x : nullptr;
  float* __restrict pu = &out_.uv[v0].x;
  uint32_t* __restrict pc = reinterpret_cast<uint32_t*>(out_.colors.data() + v0);
  uint32_t word;
  std::memcpy(&word, &color_, sizeof word);
  const u4 colour4 = {word, word, word, word};
  // Indexes of the next quad: base, base + 1, base + 2, base + 3 (then base + 2, base + 1).
  u4 quad = static_cast<uint32_t>(v0) + u4{0, 1, 2, 3};
  // One face of cell `at`, as its number f is a constant in each call below.
  auto face = [&](int f, const f4* at, const BlockLook& look, uint32_t*& pt, auto withNormals) {
    const FaceTemplate& t = tables.face[f];
    reinterpret_cast<f4u*>(pv)[0] = at[0] + t.corners[0];
    reinterpret_cast<f4u*>(pv)[1] = at[1] + t.corners[1];
    reinterpret_cast<f4u*>(pv)[2] = at[2] + t.corners[2];
    pv += 12;
    if constexpr (decltype(withNormals)::value) {
      reinterpret_cast<f4u*>(pn)[0] = t.normals[0];
      reinterpret_cast<f4u*>(pn)[1] = t.normals[1];
      reinterpret_cast<f4u*>(pn)[2] = t.normals[2];
      pn += 12;
    }
    f4 uv0, uv1;
    std::memcpy(&uv0, look.uvQuad[f], sizeof uv0);
    std::memcpy(&uv1, look.uvQuad[f] + 4, sizeof uv1);
    reinterpret_cast<f4u*>(pu)[0] = uv0;
    reinterpret_cast<f4u*>(pu)[1] = uv1;
    pu += 8;
    *reinterpret_cast<u4u*>(pc) = colour4;
    pc += 4;
    *reinterpret_cast<u4u*>(pt) = quad;
    *reinterpret_cast<u2u*>(pt + 4) = __builtin_shufflevector(quad, quad, 2, 1);
    pt += 6;
    quad += 4;
  };
  auto cells = [&](auto withNormals) {
    for (const FaceCell& c : shown) {
      const BlockLook& look = looks[c.block];
      uint32_t* pt = listOut[c.sub];
      const f4 cell = __builtin_convertvector((i4{c.x, c.y, c.z, 0}), f4);
      const f4 at[3] = {__builtin_shufflevector(cell, cell, 0, 1, 2, 0),
                        __builtin_shufflevector(cell, cell, 1, 2, 0, 1),
                        __builtin_shufflevector(cell, cell, 2, 0, 1, 2)};
      const unsigned v = c.visible;
      if (v & 1) face(0, at, look, pt, withNormals);
      if (v & 2) face(1, at, look, pt, withNormals);
      if (v & 4) face(2, at, look, pt, withNormals);
      if (v & 8) face(3, at, look, pt, withNormals);
      if (v & 16) face(4, at, look, pt, withNormals);
      if (v & 32) face(5, at, look, pt, withNormals);
      listOut[c.sub] = pt;
    }
  };
  if (pn)
    cells(std::true_type{});
  else
    cells(std::false_type{});
  if (v0 == 0 && haveBounds_) {
    out_.bounds = bounds_;
    out_.boundsCount = out_.verts.size();
  }
}

void ChunkMesher::DrawBlock(int x, int y, int z, int32_t block) {
  const auto& defs = *in_.blockDefs;
  if (block < 0 || block >= static_cast<int32_t>(defs.size()) || defs[block].tiles.size() < 6) {
    ++skipped_;
    return;
  }
  int32_t mat = defs[block].materialIndex;
  if (!cells_.materialOverrides.empty()) {
    auto it = cells_.materialOverrides.find(cells_.GetFlattenedIndex(x, y, z));
    if (it != cells_.materialOverrides.end()) mat = it->second;
  }
  if (mat < 0 || mat >= in_.materialCount) {
    ++skipped_;
    return;
  }
  const int meshIndex = SubMeshFor(mat);
  for (int f = 0; f < 6; ++f) {
    const FaceSpec& fs = kFaces[f];
    const int nx = x + fs.neighbour.x, ny = y + fs.neighbour.y, nz = z + fs.neighbour.z;
    const bool inside = cells_.IndexExists(nx, ny, nz);
    const int32_t nb = inside ? cells_.map[cells_.GetFlattenedIndex(nx, ny, nz)] : -1;
    const bool emptyNeighbour = !inside || nb == 0;  // IsAirBlock: outside, or the stored 0
    if (emptyNeighbour || (nb != block && Transparent(nb)))
      DrawFace(eng::Vec3(x + fs.start.x, y + fs.start.y, z + fs.start.z), eng::Vec3(fs.e1),
               eng::Vec3(fs.e2), block, f, color_, meshIndex);
  }
}

void ChunkMesher::DrawFace(eng::Vec3 point, eng::Vec3 offset1, eng::Vec3 offset2, int32_t block,
                           int tileIndex, eng::Color32 color, int meshIndex) {
  const uint32_t base = static_cast<uint32_t>(out_.verts.size());
  AppendQuadCorners(out_.verts, point, offset1, offset2);
  EnsureList(meshIndex);
  AppendQuadIndexes(out_.tris[meshIndex], base);
  for (int i = 0; i < 4; ++i) out_.colors.push_back(color);
  const eng::Vec2 o = TileOrigin((*in_.blockDefs)[block].tiles[tileIndex]);
  out_.uv.push_back(o);
  out_.uv.push_back({o.x + 0.25f, o.y});
  out_.uv.push_back({o.x, o.y + 0.25f});
  out_.uv.push_back({o.x + 0.25f, o.y + 0.25f});
}

