// CPU-side mesh: vertex streams and triangle lists per sub-mesh. The renderer uploads it lazily
// whenever `version` changes; physics builds mesh colliders from the same data.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/triangle_data.h"

namespace eng {

struct Bounds {
  Vec3 min{0.f}, max{0.f};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
};

struct Mesh {
  std::string name;             // for logs and tools
  std::vector<Vec3> vertices;   // object space
  std::vector<Vec3> normals;    // one per vertex, or empty until RecalculateNormals
  std::vector<Vec2> uv;         // one per vertex, or empty
  std::vector<Color32> colors;  // one per vertex, or empty (white)
  // Triangle index lists, one per sub-mesh (sub-mesh i is drawn with material i).
  std::vector<std::vector<uint32_t>> submeshes;
  Bounds bounds;
  // Hint for the backend: this mesh is rebuilt often (terrain chunks), keep it in a dynamic buffer.
  bool dynamic = false;

  const uint64_t id;      // unique per mesh, for backends' caches
  uint64_t version = 0;   // bumped by MarkChanged; backends re-upload when it moves

  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  void Clear();
  size_t TriangleCount() const;
  // Area-weighted vertex normals from the triangles of all sub-meshes.
  void RecalculateNormals();
  void RecalculateBounds();
  void MarkChanged() { ++version; }
};

using MeshPtr = std::shared_ptr<Mesh>;

// A collision copy of a mesh: its vertices and the triangles of all sub-meshes, with bounds.
TriangleDataPtr MakeTriangleData(const Mesh& mesh);

}  // namespace eng
