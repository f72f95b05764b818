// Face emission rules and the mesh hand-over.
#include "world/chunk_mesh_data.h"

#include <bit>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

const FaceSpec kFaces[6] = {
    // neighbour      start       e1           e2
    {{0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}},  // 0 bottom
    {{0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},    // 1 top
    {{1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},    // 2 +x
    {{-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}},   // 3 -x
    {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},     // 4 +z
    {{0, 0, -1}, {1, 0, -1}, {-1, 0, 0}, {0, 1, 0}},  // 5 -z
};

void ChunkMeshData::Reset() {
  verts.clear();
  for (auto& t : tris) {
    t.clear();
    spareLists_.push_back(std::move(t));
  }
  tris.clear();
  hasList.clear();
  uv.clear();
  colors.clear();
  normals.clear();
  materials.clear();
}

std::vector<int32_t> ChunkMeshData::TakeList() {
  if (spareLists_.empty()) return {};
  std::vector<int32_t> l = std::move(spareLists_.back());
  spareLists_.pop_back();
  return l;
}

size_t ChunkMeshData::MemoryBytes() const {
  size_t b = verts.capacity() * sizeof(eng::Vec3) + uv.capacity() * sizeof(eng::Vec2) +
             colors.capacity() * sizeof(eng::Color32) + materials.capacity() * sizeof(int32_t) +
             normals.capacity() * sizeof(eng::Vec3) + hasList.capacity();
  for (auto& t : tris) b += t.capacity() * sizeof(int32_t);
  for (auto& t : spareLists_) b += t.capacity() * sizeof(int32_t);
  return b;
}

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
    : cells_(cells), in_(in), out_(out), color_(ToColor32(in.c_dark)) {}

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
}  // namespace

namespace {
// Makes room for n more elements, growing geometrically so a rebuild's appends stay amortised.
template <typename T>
void Reserve(std::vector<T>& v, size_t n) {
  if (v.capacity() < v.size() + n) v.reserve(std::max(v.size() + n, 2 * v.capacity()));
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
    if (l.drawable)
      for (int f = 0; f < 6; ++f) l.uv0[f] = TileOrigin(defs[b].tiles[f]);
  }
}

void ChunkMesher::EnsureList(int meshIndex) {
  while (static_cast<int>(out_.tris.size()) <= meshIndex) {
    out_.tris.push_back(out_.TakeList());
    out_.hasList.push_back(0);
  }
  out_.hasList[meshIndex] = 1;
}

namespace {
// Number of set bits of a six-bit face set (the library popcount is a call on baseline x86-64).
constexpr uint8_t kFaceCount[64] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 1, 2, 2, 3, 2, 3,
                                    3, 4, 2, 3, 3, 4, 3, 4, 4, 5, 1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4,
                                    3, 4, 4, 5, 2, 3, 3, 4, 3, 4, 4, 5, 3, 4, 4, 5, 4, 5, 5, 6};

// Outward normal of each face number, as the hand-over would compute from its corners.
const eng::Vec3 kFaceNormal[6] = {{0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
}  // namespace

int32_t ChunkMesher::MaterialOf(int32_t flat, int32_t block) const {
  int32_t mat = looks_[block].material;
  if (!cells_.materialOverrides.empty()) {
    auto it = cells_.materialOverrides.find(flat);
    if (it != cells_.materialOverrides.end()) mat = it->second;
  }
  return mat < 0 || mat >= in_.materialCount ? -1 : mat;
}

// Occupancy of each row of cells (one x, one y, z along the bits) as masks; a face shows where
// the neighbour's bit is clear, or where the neighbour is transparent and holds another block.
void ChunkMesher::CollectByRowMasks(std::vector<FaceCell>& list, std::vector<size_t>& perSub) {
  const eng::Vec3i size = cells_.size;
  const int32_t nBlocks = static_cast<int32_t>(looks_.size());
  const int32_t* map = cells_.map.data();
  const int sz = size.z, sy = size.y, rows = size.x * size.y;
  // Per catalogue entry, one more for values outside it: bit 0 transparent, bit 1 drawable.
  static thread_local std::vector<uint8_t> kind;
  kind.assign(nBlocks + 1, 0);
  for (int32_t b = 0; b < nBlocks; ++b)
    kind[b] = (looks_[b].transparent ? 1 : 0) | (looks_[b].drawable ? 2 : 0);
  // occ: not empty by IsAirBlock (stored value not 0); trn: occupied by a transparent block;
  // solid: not airDef (the cells the walk draws); drw: solid and drawable.
  static thread_local std::vector<uint64_t> occ, trn, solid, drw;
  occ.resize(rows), trn.resize(rows), solid.resize(rows), drw.resize(rows);
  const int32_t air = in_.airDef;
  // Few transparent and undrawable entries (the usual catalogue): four cells per step by
  // comparing against them; otherwise cell by cell through the table.
  int32_t special[2][4];
  int nSpecial[2] = {0, 0};
  bool byCompare = sz % 4 == 0;
  for (int32_t b = 0; b < nBlocks && byCompare; ++b)
    for (int c = 0; c < 2; ++c)
      if (c == 0 ? looks_[b].transparent : !looks_[b].drawable) {
        if (nSpecial[c] == 4) byCompare = false;
        else special[c][nSpecial[c]++] = b;
      }
#ifndef __SSE2__
  byCompare = false;
#endif
  for (int r = 0, i = 0; r < rows; ++r) {
    uint64_t o = 0, t = 0, so = 0, d = 0;
#ifdef __SSE2__
    if (byCompare) {
      const __m128i zero = _mm_setzero_si128(), vAir = _mm_set1_epi32(air);
      const __m128i vCount = _mm_set1_epi32(nBlocks);
      auto bits = [](__m128i m) { return uint64_t(_mm_movemask_ps(_mm_castsi128_ps(m))); };
      for (int z = 0; z < sz; z += 4, i += 4) {
        __m128i v;
        std::memcpy(&v, map + i, sizeof v);
        __m128i tr = zero, nd = _mm_or_si128(_mm_cmplt_epi32(v, zero), _mm_cmpeq_epi32(_mm_cmplt_epi32(v, vCount), zero));
        for (int k = 0; k < nSpecial[0]; ++k) tr = _mm_or_si128(tr, _mm_cmpeq_epi32(v, _mm_set1_epi32(special[0][k])));
        for (int k = 0; k < nSpecial[1]; ++k) nd = _mm_or_si128(nd, _mm_cmpeq_epi32(v, _mm_set1_epi32(special[1][k])));
        o |= (~bits(_mm_cmpeq_epi32(v, zero)) & 15) << z;
        so |= (~bits(_mm_cmpeq_epi32(v, vAir)) & 15) << z;
        t |= bits(tr) << z;
        d |= (~bits(nd) & 15) << z;
      }
      occ[r] = o, trn[r] = t & o, solid[r] = so, drw[r] = d & so;
      continue;
    }
#endif
    for (int z = 0; z < sz; ++z, ++i) {
      const int32_t v = map[i];
      const uint32_t k = kind[static_cast<uint32_t>(v) < static_cast<uint32_t>(nBlocks) ? v : nBlocks];
      o |= uint64_t(v != 0) << z;
      t |= uint64_t(k & 1) << z;
      so |= uint64_t(v != air) << z;
      d |= uint64_t(k >> 1) << z;
    }
    occ[r] = o, trn[r] = t & o, solid[r] = so, drw[r] = d & so;
  }
  // Without overrides a cell's material is its block's (-1 when outside the table).
  const bool noOverrides = cells_.materialOverrides.empty();
  static thread_local std::vector<int32_t> matOf;
  matOf.resize(nBlocks);
  for (int32_t b = 0; b < nBlocks; ++b) {
    const int32_t m = looks_[b].material;
    matOf[b] = m < 0 || m >= in_.materialCount ? -1 : m;
  }
  const uint64_t full = sz == 64 ? ~0ull : (1ull << sz) - 1;
  const int offset[6] = {-sz, sz, sy * sz, -sy * sz, 1, -1};
  int32_t lastMat = -1, lastSub = -1;
  for (int x = 0, r = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y, ++r) {
      const uint64_t cellsHere = solid[r];
      if (!cellsHere) continue;
      const uint64_t nOcc[6] = {y > 0 ? occ[r - 1] : 0,
                                y + 1 < sy ? occ[r + 1] : 0,
                                x + 1 < size.x ? occ[r + sy] : 0,
                                x > 0 ? occ[r - sy] : 0,
                                occ[r] >> 1,
                                (occ[r] << 1) & full};
      const uint64_t nTrn[6] = {y > 0 ? trn[r - 1] : 0,
                                y + 1 < sy ? trn[r + 1] : 0,
                                x + 1 < size.x ? trn[r + sy] : 0,
                                x > 0 ? trn[r - sy] : 0,
                                trn[r] >> 1,
                                (trn[r] << 1) & full};
      const int base = r * sz;
      uint64_t vis[6];
      for (int f = 0; f < 6; ++f) {
        uint64_t v = ~nOcc[f];
        // A transparent neighbour shows the face unless it holds the same block.
        for (uint64_t m = nTrn[f] & cellsHere; m; m &= m - 1) {
          const int i = base + __builtin_ctzll(m);
          if (map[i + offset[f]] != map[i]) v |= m & (0 - m);
        }
        vis[f] = v & cellsHere;
      }
      for (uint64_t m = cellsHere; m; m &= m - 1) {
        const int z = __builtin_ctzll(m);
        const int i = base + z;
        if (!((drw[r] >> z) & 1)) {
          ++skipped_;
          continue;
        }
        const int32_t mat = noOverrides ? matOf[map[i]] : MaterialOf(i, map[i]);
        if (mat < 0) {
          ++skipped_;
          continue;
        }
        if (mat != lastMat) lastMat = mat, lastSub = SubMeshFor(mat);
        const unsigned visible = unsigned((vis[0] >> z) & 1) | unsigned((vis[1] >> z) & 1) << 1 |
                                 unsigned((vis[2] >> z) & 1) << 2 | unsigned((vis[3] >> z) & 1) << 3 |
                                 unsigned((vis[4] >> z) & 1) << 4 | unsigned((vis[5] >> z) & 1) << 5;
        if (!visible) continue;
        EnsureList(lastSub);
        list.push_back({i, int16_t(x), int16_t(y), int16_t(z), int16_t(lastSub), uint8_t(visible)});
        if (perSub.size() <= static_cast<size_t>(lastSub)) perSub.resize(lastSub + 1, 0);
        perSub[lastSub] += kFaceCount[visible];
      }
    }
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
        EnsureList(lastSub);
        list.push_back({i, int16_t(x), int16_t(y), int16_t(z), int16_t(lastSub), uint8_t(visible)});
        if (perSub.size() <= static_cast<size_t>(lastSub)) perSub.resize(lastSub + 1, 0);
        perSub[lastSub] += kFaceCount[visible];
      }
    }
}

// The same faces, in the same order, as calling DrawBlock on every cell that is not air; the
// per-block look-ups are hoisted, neighbours are read without bounds checks, and the lists are
// grown once.
void ChunkMesher::GenerateMeshDataInternal() {
  if (!cells_.HasMap()) return;
  BuildLooks();
  const eng::Vec3i size = cells_.size;
  // Corners of each face relative to the cell: P0 = S + (0,0,1), P1 = P0 + E1, P2 = P0 + E2, P3.
  eng::Vec3 corner[6][4];
  for (int f = 0; f < 6; ++f) {
    const eng::Vec3 p0 = eng::Vec3(kFaces[f].start) + eng::Vec3(0, 0, 1);
    const eng::Vec3 e1(kFaces[f].e1), e2(kFaces[f].e2);
    corner[f][0] = p0, corner[f][1] = p0 + e1, corner[f][2] = p0 + e2, corner[f][3] = p0 + e1 + e2;
  }
  static thread_local std::vector<FaceCell> shown;
  shown.clear();
  std::vector<size_t> perSub;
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
  out_.verts.resize(v0 + 4 * total);
  out_.uv.resize(v0 + 4 * total);
  // One colour for every vertex, stored as whole words (a per-element fill of the 4-byte struct
  // is several times slower).
  out_.colors.resize(v0 + 4 * total);
  {
    uint32_t word;
    std::memcpy(&word, &color_, sizeof word);
    auto* pc = reinterpret_cast<unsigned char*>(out_.colors.data() + v0);
    for (size_t k = 0; k < 4 * total; ++k) std::memcpy(pc + 4 * k, &word, sizeof word);
  }
  if (withNormals) out_.normals.resize(v0 + 4 * total);
  std::vector<int32_t*> listOut(perSub.size());
  for (size_t k = 0; k < perSub.size(); ++k) {
    std::vector<int32_t>& list = out_.tris[k];
    const size_t t0 = list.size();
    list.resize(t0 + 6 * perSub[k]);
    listOut[k] = list.data() + t0;
  }
  const int32_t* map = cells_.map.data();
  eng::Vec3* pv = out_.verts.data() + v0;
  eng::Vec3* pn = withNormals ? out_.normals.data() + v0 : nullptr;
  eng::Vec2* pu = out_.uv.data() + v0;
  int32_t base = static_cast<int32_t>(v0);
  for (const FaceCell& c : shown) {
    const BlockLook& look = looks_[map[c.i]];
    int32_t*& pt = listOut[c.sub];
    const eng::Vec3 cell(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z));
    for (unsigned bits = c.visible; bits; bits &= bits - 1) {
      const int f = __builtin_ctz(bits);
      pv[0] = cell + corner[f][0], pv[1] = cell + corner[f][1];
      pv[2] = cell + corner[f][2], pv[3] = cell + corner[f][3];
      pv += 4;
      if (pn) pn[0] = pn[1] = pn[2] = pn[3] = kFaceNormal[f], pn += 4;
      pt[0] = base, pt[1] = base + 1, pt[2] = base + 2;
      pt[3] = base + 3, pt[4] = base + 2, pt[5] = base + 1;
      pt += 6;
      base += 4;
      const eng::Vec2 o = look.uv0[f];
      pu[0] = o, pu[1] = {o.x + 0.25f, o.y}, pu[2] = {o.x, o.y + 0.25f};
      pu[3] = {o.x + 0.25f, o.y + 0.25f};
      pu += 4;
    }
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
  const int32_t base = static_cast<int32_t>(out_.verts.size());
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

namespace {
void FinishMesh(const std::vector<eng::Vec3>& verts, eng::Mesh& mesh, bool haveNormals);

// Sub-mesh i takes list i; the mesh's own lists keep their storage between rebuilds.
void SetSubmeshes(const ChunkMeshData& data, eng::Mesh& mesh) {
  mesh.submeshes.resize(std::max(data.materials.size(), data.tris.size()));
  for (size_t i = 0; i < mesh.submeshes.size(); ++i) {
    if (i < data.tris.size())
      mesh.submeshes[i].assign(data.tris[i].begin(), data.tris[i].end());
    else
      mesh.submeshes[i].clear();
  }
}
}  // namespace

void MoveToMesh(ChunkMeshData& data, eng::Mesh& mesh) {
  // As Mesh::Clear, but the sub-mesh lists are refilled in place rather than freed.
  mesh.vertices.clear(), mesh.normals.clear(), mesh.uv.clear(), mesh.colors.clear();
  mesh.bounds = {};
  mesh.vertices.swap(data.verts);
  mesh.uv.swap(data.uv);
  mesh.colors.swap(data.colors);
  const bool haveNormals = data.normals.size() == mesh.vertices.size();
  if (haveNormals) mesh.normals.swap(data.normals);
  SetSubmeshes(data, mesh);
  FinishMesh(mesh.vertices, mesh, haveNormals);
  data.verts.clear(), data.uv.clear(), data.colors.clear(), data.normals.clear();
}

void ApplyToMesh(const ChunkMeshData& data, eng::Mesh& mesh) {
  mesh.Clear();
  mesh.vertices = data.verts;
  SetSubmeshes(data, mesh);
  mesh.uv = data.uv;
  mesh.colors = data.colors;
  const bool haveNormals = data.normals.size() == data.verts.size();
  if (haveNormals) mesh.normals = data.normals;
  FinishMesh(data.verts, mesh, haveNormals);
}

namespace {
// Flat normals (unless the chunk pass wrote them), bounds and the change mark, from the vertex
// positions.
void FinishMesh(const std::vector<eng::Vec3>& verts, eng::Mesh& mesh, bool haveNormals) {
  // Every face owns its four vertices, so each vertex normal is its quad's normal.
  if (!haveNormals) {
    mesh.normals.resize(verts.size());
    for (size_t v = 0; v + 3 < verts.size(); v += 4) {
      eng::Vec3 n = glm::cross(verts[v + 1] - verts[v], verts[v + 2] - verts[v]);
      const float len2 = glm::dot(n, n);  // 1 for every face of the unit cell
      if (len2 != 1.f) n = len2 > 0.f ? n / std::sqrt(len2) : eng::Vec3(0, 1, 0);
      for (int k = 0; k < 4; ++k) mesh.normals[v + k] = n;
    }
  }
  // Bounds in one plain pass (the chunk's box, or empty).
  if (verts.empty()) {
    mesh.bounds = {};
  } else {
    eng::Vec3 lo = verts[0], hi = verts[0];
    size_t v = 0;
    // Four vertices (twelve floats) per step as three registers: register lanes hold
    // (x y z x), (y z x y), (z x y z); folded into per-axis minima and maxima at the end.
    typedef float f4 __attribute__((vector_size(16)));
    typedef int32_t i4 __attribute__((vector_size(16)));
    if (verts.size() >= 4) {
      static_assert(sizeof(eng::Vec3) == 3 * sizeof(float));
      const float* f = &verts[0].x;
      f4 mn[3], mx[3];
      std::memcpy(mn, f, sizeof mn);
      std::memcpy(mx, f, sizeof mx);
      for (; v + 4 <= verts.size(); v += 4) {
        f4 r[3];
        std::memcpy(r, f + 3 * v, sizeof r);
        for (int k = 0; k < 3; ++k) {
          const i4 less = r[k] < mn[k], more = r[k] > mx[k];
          mn[k] = std::bit_cast<f4>((less & std::bit_cast<i4>(r[k])) | (~less & std::bit_cast<i4>(mn[k])));
          mx[k] = std::bit_cast<f4>((more & std::bit_cast<i4>(r[k])) | (~more & std::bit_cast<i4>(mx[k])));
        }
      }
      auto least = [](float a, float b) { return b < a ? b : a; };
      auto most = [](float a, float b) { return b > a ? b : a; };
      lo = {least(least(mn[0][0], mn[0][3]), least(mn[1][2], mn[2][1])),
            least(least(mn[0][1], mn[1][0]), least(mn[1][3], mn[2][2])),
            least(least(mn[0][2], mn[1][1]), least(mn[2][0], mn[2][3]))};
      hi = {most(most(mx[0][0], mx[0][3]), most(mx[1][2], mx[2][1])),
            most(most(mx[0][1], mx[1][0]), most(mx[1][3], mx[2][2])),
            most(most(mx[0][2], mx[1][1]), most(mx[2][0], mx[2][3]))};
    }
    for (; v < verts.size(); ++v) {
      const eng::Vec3 p = verts[v];
      lo.x = p.x < lo.x ? p.x : lo.x, lo.y = p.y < lo.y ? p.y : lo.y, lo.z = p.z < lo.z ? p.z : lo.z;
      hi.x = p.x > hi.x ? p.x : hi.x, hi.y = p.y > hi.y ? p.y : hi.y, hi.z = p.z > hi.z ? p.z : hi.z;
    }
    mesh.bounds.min = lo, mesh.bounds.max = hi;
  }
  mesh.MarkChanged();
}
}  // namespace
