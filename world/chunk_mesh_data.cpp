// Face emission rules and the mesh hand-over.
#include "world/chunk_mesh_data.h"

#include <cmath>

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
  for (auto& t : tris) t.clear();
  tris.clear();
  hasList.clear();
  uv.clear();
  colors.clear();
  materials.clear();
}

size_t ChunkMeshData::MemoryBytes() const {
  size_t b = verts.capacity() * sizeof(eng::Vec3) + uv.capacity() * sizeof(eng::Vec2) +
             colors.capacity() * sizeof(eng::Color32) + materials.capacity() * sizeof(int32_t) +
             hasList.capacity();
  for (auto& t : tris) b += t.capacity() * sizeof(int32_t);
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

void ChunkMesher::GenerateMeshDataInternal() {
  if (!cells_.HasMap()) return;
  const eng::Vec3i size = cells_.size;
  const int32_t* m = cells_.map.data();
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y)
      for (int z = 0; z < size.z; ++z, ++m)
        if (*m != in_.airDef) DrawBlock(x, y, z, *m);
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
  if (meshIndex >= static_cast<int>(out_.tris.size())) {
    out_.tris.resize(meshIndex + 1);
    out_.hasList.resize(meshIndex + 1, 0);
  }
  out_.hasList[meshIndex] = 1;
  AppendQuadIndexes(out_.tris[meshIndex], base);
  for (int i = 0; i < 4; ++i) out_.colors.push_back(color);
  const int t = (*in_.blockDefs)[block].tiles[tileIndex];
  const int q = t / 4;
  const float u0 = 0.25f * (4 * q + t), w0 = 0.25f * q;
  out_.uv.push_back({u0, w0});
  out_.uv.push_back({u0 + 0.25f, w0});
  out_.uv.push_back({u0, w0 + 0.25f});
  out_.uv.push_back({u0 + 0.25f, w0 + 0.25f});
}

void ApplyToMesh(const ChunkMeshData& data, eng::Mesh& mesh) {
  mesh.Clear();
  mesh.vertices = data.verts;
  mesh.submeshes.resize(std::max(data.materials.size(), data.tris.size()));
  for (size_t i = 0; i < data.tris.size(); ++i)
    mesh.submeshes[i].assign(data.tris[i].begin(), data.tris[i].end());
  mesh.uv = data.uv;
  mesh.colors = data.colors;
  // Every face owns its four vertices, so each vertex normal is its quad's normal.
  mesh.normals.resize(data.verts.size());
  for (size_t v = 0; v + 3 < data.verts.size(); v += 4) {
    eng::Vec3 n = glm::cross(data.verts[v + 1] - data.verts[v], data.verts[v + 2] - data.verts[v]);
    float len = glm::length(n);
    n = len > 0.f ? n / len : eng::Vec3(0, 1, 0);
    for (int k = 0; k < 4; ++k) mesh.normals[v + k] = n;
  }
  mesh.RecalculateBounds();
  mesh.MarkChanged();
}
