// Mesh bookkeeping: ids, normals and bounds.
#include "platform/render/mesh.h"

#include <atomic>

namespace eng {
namespace {
// Gives each mesh a unique id and derives its normals, bounds and flat triangle data from its
// arrays. The id and version together tell a cache which mesh it holds and whether its copy is
// stale, so methods that rewrite vertex data raise the version. The counter is atomic, so meshes
// may be created on several threads.
uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : id(NextMeshId()) {}
// The copy takes a new id, so it gets its own cache entry.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices), normals(o.normals), uv(o.uv), colors(o.colors), submeshes(o.submeshes),
      bounds(o.bounds), dynamic(o.dynamic), id(NextMeshId()), version(o.version) {}
Mesh& Mesh::operator=(const Mesh& o) {
  name = o.name;
  vertices = o.vertices;
  normals = o.normals;
  uv = o.uv;
  colors = o.colors;
  submeshes = o.submeshes;
  bounds = o.bounds;
  dynamic = o.dynamic;
  // The target keeps its id, so only a new version shows that its contents were replaced.
  ++version;
  return *this;
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  submeshes.clear();
  bounds = {};
  ++version;
}

size_t Mesh::TriangleCount() const {
  size_t n = 0;
  for (auto& s : submeshes) n += s.size() / 3;
  return n;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0.f));
  for (auto& sub : submeshes) {
    for (size_t i = 0; i + 2 < sub.size(); i += 3) {
      uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
      if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
      // Clockwise front faces in the left-handed frame: (b-a) x (c-a) points out of the face.
      Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      // The cross product's length is twice the triangle's area, so larger faces weigh more in a
      // shared vertex's normal.
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (auto& n : normals) {
    float l = glm::length(n);
    // Unused vertices and cancelled sums have length 0 and get the up vector, avoiding a division
    // by zero.
    n = l > 0.f ? n / l : Vec3(0, 1, 0);
  }
  ++version;
}

// Leaves version alone, as only the bounds change.
void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  bounds.min = bounds.max = vertices[0];
  for (auto& v : vertices) {
    bounds.min = glm::min(bounds.min, v);
    bounds.max = glm::max(bounds.max, v);
  }
}

TriangleDataPtr MakeTriangleData(const Mesh& mesh) {
  auto data = std::make_shared<TriangleData>();
  data->positions = mesh.vertices;
  data->indices.reserve(mesh.TriangleCount() * 3);
  // Drops a trailing partial triangle: of 8 indices, 6 are copied.
  for (const auto& sub : mesh.submeshes) data->indices.insert(data->indices.end(), sub.begin(), sub.end() - sub.size() % 3);
  data->RecalculateBounds();
  return data;
}

}  // namespace eng
