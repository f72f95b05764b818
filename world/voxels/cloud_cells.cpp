// Cloud columns from two fractal samples, and their slab faces.
#include "world/voxels/cloud_cells.h"

#include "world/voxels/chunk_mesh_data.h"
#include "world/voxels/perlin.h"

// Any packed copy is dropped before the map is refilled, so reads cannot fall back to old cells.
// Negative extents become 0, which leaves the map empty and every lookup at -1.
void CloudCells::Allocate(eng::Vec2i extents) {
  packed_.Clear();
  size = glm::max(extents, eng::Vec2i(0));
  map.assign(static_cast<size_t>(size.x) * size.y, -1);
}

void CloudCells::Pack() {
  if (!HasMap() || !packed_.Pack(map.data(), map.size(), [](size_t k) { return k; })) return;
  // Swapping with an empty vector gives the storage back, which clear() would not. If packing
  // fails, the plain map stays and keeps answering reads.
  std::vector<int32_t>().swap(map);
}

void CloudCells::Unpack() {
  if (!packed()) return;
  map.resize(packed_.count());
  packed_.Unpack(map.data(), [](size_t k) { return k; });
  packed_.Clear();
}

float CloudNoiseAt(const WorldSettings& s, eng::Vec3 origin, int x, int z) {
  const float px = s.usePositionAsOffset ? origin.x : 0.f;
  const float pz = s.usePositionAsOffset ? origin.z : 0.f;
  const float sc = s.noiseScale;
  const float U = px / sc + (s.noiseOffset.x + x / sc);
  const float V = pz / sc + (s.noiseOffset.z + z / sc);
  const float a = Perlin::Fbm(U, V, s.fractalLevel) / 1.4f + 0.5f;
  // The second sample swaps the axes and uses 3 whatever fractalLevel is. Samples of 0.7 and 0
  // become 1 and 0.5, and their midpoint is 0.75.
  const float b = Perlin::Fbm(V, U, 3) / 1.4f + 0.5f;
  return a + (b - a) * 0.5f;
}

// Writes straight into the plain map, so it must be allocated and not packed; only x is
// range-checked.
void GenerateCloudMapRow(CloudCells& cells, const CloudInputs& in, int x) {
  const WorldSettings& s = *in.settings;
  if (x < 0 || x >= cells.size.x) return;
  for (int z = 0; z < cells.size.y; ++z) {
    int32_t& cell = cells.map[x * cells.size.y + z];
    cell = -1;
    float c = CloudNoiseAt(s, in.origin, x, z);
    // With a coverage of 0.4 the threshold is 0.6: 0.75 gives cloud, 0.5 gives sky.
    cell = c < 1.f - s.cloudsCoverage ? in.ids->airDef : 1;
  }
}

void GenerateCloudMap(CloudCells& cells, const CloudInputs& in) {
  cells.Allocate({in.settings->chunkSize.x, in.settings->chunkSize.z});
  for (int x = 0; x < cells.size.x; ++x) GenerateCloudMapRow(cells, in, x);
}

// Appends to out without clearing it, so callers reset it first or the old faces stay.
void GenerateCloudMeshData(const CloudCells& cells, const CloudInputs& in, CloudMeshData& out) {
  const auto& defs = *in.blockDefs;
  auto transparent = [&](int32_t b) {
    return b >= 0 && b < static_cast<int32_t>(defs.size()) && defs[b].isTransparent;
  };
  auto face = [&](eng::Vec3 s, eng::Vec3 e1, eng::Vec3 e2) {
    int32_t base = static_cast<int32_t>(out.verts.size());
    AppendQuadCorners(out.verts, s, e1, e2);
    AppendQuadIndexes(out.tris, base);
  };
  for (int x = 0; x < cells.size.x; ++x)
    for (int z = 0; z < cells.size.y; ++z) {
      const int32_t v = cells.GetBlockAt(x, z);
      if (v == in.ids->airDef) continue;
      // The first edge runs opposite to the top's, which flips the winding so that this face
      // points down.
      face({x + 1, 0, z}, {-1, 0, 0}, {0, 0, -1});  // bottom
      face({x, 1, z}, {1, 0, 0}, {0, 0, -1});       // top
      // Sides in the terrain's face order (+x, -x, +z, -z) at y = 0.
      for (int f = kFacePosX; f <= kFaceNegZ; ++f) {
        const FaceSpec& fs = kFaces[f];
        const int nx = x + fs.neighbour.x, nz = z + fs.neighbour.z;
        const int32_t nb = cells.GetBlockAt(nx, nz);
        // Cells outside the map count as air, so the map's border gets side faces, while equal
        // neighbours share none.
        if (!(cells.IsAirBlock(nx, 0, nz) || (nb != v && transparent(nb)))) continue;
        const float k = (v == in.ids->waterDef && nb != v && nb != -1) ? 0.875f : 1.f;
        face(eng::Vec3(x + fs.start.x, 0, z + fs.start.z), eng::Vec3(fs.e1), {0, k, 0});
      }
    }
}

void ApplyCloudMesh(const CloudMeshData& data, eng::Mesh& mesh) {
  mesh.Clear();
  mesh.vertices = data.verts;
  mesh.submeshes.assign(1, {data.tris.begin(), data.tris.end()});
  mesh.uv = data.uv;
  // Normals and bounds are derived from the geometry, so both must follow the assignments above.
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
  mesh.MarkChanged();
}
