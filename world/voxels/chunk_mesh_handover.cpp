// Storage of chunk mesh data across rebuilds, and its hand-over into an eng::Mesh.
#include <bit>
#include <cmath>
#include <cstring>

#include "world/voxels/chunk_mesh_data.h"

void ChunkMeshData::Reset() {
  verts.clear();
  // Lists keep their entries: whoever takes one next sizes it and writes every index.
  for (size_t i = tris.size(); i-- > 0;) spareLists_.push_back(std::move(tris[i]));
  tris.clear();
  hasList.clear();
  uv.clear();
  colors.clear();
  normals.clear();
  materials.clear();
  bounds = {};
  boundsCount = SIZE_MAX;
}

std::vector<uint32_t> ChunkMeshData::TakeList(size_t n) {
  std::vector<uint32_t> l;
  if (!spareLists_.empty()) {
    l = std::move(spareLists_.back());
    spareLists_.pop_back();
  }
  if (n == 0)
    l.clear();
  else
    l.resize(n);
  return l;
}

void ChunkMeshData::SizeStreams(size_t n, bool withNormals) {
  auto fit = [n](auto& v, auto& spare) {
    if (v.empty() && spare.capacity() > v.capacity()) v.swap(spare);
    v.resize(n);
  };
  fit(verts, spareVerts_);
  fit(uv, spareUv_);
  fit(colors, spareColors_);
  if (withNormals) fit(normals, spareNormals_);
}

size_t ChunkMeshData::MemoryBytes() const {
  size_t b = (verts.capacity() + normals.capacity() + spareVerts_.capacity() + spareNormals_.capacity()) *
                 sizeof(eng::Vec3) +
             (uv.capacity() + spareUv_.capacity()) * sizeof(eng::Vec2) +
             (colors.capacity() + spareColors_.capacity()) * sizeof(eng::Color32) +
             materials.capacity() * sizeof(int32_t) + hasList.capacity();
  for (auto& t : tris) b += t.capacity() * sizeof(uint32_t);
  for (auto& t : spareLists_) b += t.capacity() * sizeof(uint32_t);
  return b;
}

namespace {
// Flat normals (unless the chunk pass wrote them), bounds (unless known) and the change mark.
void FinishMesh(const std::vector<eng::Vec3>& verts, eng::Mesh& mesh, bool haveNormals,
                const eng::Bounds* known);
}  // namespace

void MoveToMesh(ChunkMeshData& data, eng::Mesh& mesh) {
  const bool haveNormals = data.normals.size() == data.verts.size();
  const bool haveBounds = data.boundsCount == data.verts.size() && !data.verts.empty();
  // The mesh takes the new stream; its old one goes aside with its entries; the stream left in
  // `data` (an older spare, if any) is emptied.
  auto hand = [](auto& from, auto& to, auto& spare) {
    to.swap(from);
    spare.swap(from);
    from.clear();
  };
  hand(data.verts, mesh.vertices, data.spareVerts_);
  hand(data.uv, mesh.uv, data.spareUv_);
  hand(data.colors, mesh.colors, data.spareColors_);
  if (haveNormals) {
    hand(data.normals, mesh.normals, data.spareNormals_);
  } else {
    mesh.normals.clear();
    data.normals.clear();
  }
  // Sub-mesh i takes list i; a material that drew no face keeps an empty list of the mesh's own.
  const size_t lists = data.tris.size();
  mesh.submeshes.resize(std::max(data.materials.size(), lists));
  for (size_t i = 0; i < mesh.submeshes.size(); ++i) {
    if (i < lists)
      mesh.submeshes[i].swap(data.tris[i]);
    else
      mesh.submeshes[i].clear();
  }
  for (size_t i = lists; i-- > 0;) data.spareLists_.push_back(std::move(data.tris[i]));
  data.tris.clear();
  data.hasList.clear();
  FinishMesh(mesh.vertices, mesh, haveNormals, haveBounds ? &data.bounds : nullptr);
  data.boundsCount = SIZE_MAX;
}

void ApplyToMesh(const ChunkMeshData& data, eng::Mesh& mesh) {
  mesh.Clear();
  mesh.vertices = data.verts;
  mesh.submeshes.resize(std::max(data.materials.size(), data.tris.size()));
  for (size_t i = 0; i < data.tris.size(); ++i) mesh.submeshes[i] = data.tris[i];
  mesh.uv = data.uv;
  mesh.colors = data.colors;
  const bool haveNormals = data.normals.size() == data.verts.size();
  if (haveNormals) mesh.normals = data.normals;
  const bool haveBounds = data.boundsCount == data.verts.size() && !data.verts.empty();
  FinishMesh(data.verts, mesh, haveNormals, haveBounds ? &data.bounds : nullptr);
}

namespace {
void FinishMesh(const std::vector<eng::Vec3>& verts, eng::Mesh& mesh, bool haveNormals,
                const eng::Bounds* known) {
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
  if (known) {
    mesh.bounds = *known;
  } else if (verts.empty()) {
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
