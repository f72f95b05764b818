// Greedy merging of a chunk's visible faces into collider rectangles.
#include "world/voxels/chunk_collider.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// FNV-1a, eight bytes at a time: it only has to tell shapes apart.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Mix(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 1099511628211ull;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
};

bool Whole(float v) { return v == std::floor(v); }

uint64_t Mix64(uint64_t x) {  // splitmix64's finaliser
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Appends one rectangle on the plane where axis `a` is `k`, spanning [u0, u1) x [v0, v1) on the
// two following axes (wound to face +a).
void EmitRect(eng::TriangleData& out, int a, int k, int u0, int u1, int v0, int v1) {
  const int u = (a + 1) % 3, v = (a + 2) % 3;
  auto corner = [&](int cu, int cv) {
    eng::Vec3 p(0.f);
    p[a] = float(k), p[u] = float(cu), p[v] = float(cv);
    return p;
  };
  const uint32_t base = uint32_t(out.positions.size());
  out.positions.insert(out.positions.end(), {corner(u0, v0), corner(u1, v0), corner(u0, v1), corner(u1, v1)});
  // e_u x e_v = e_a for the cyclic axes, so (00, 10, 01) faces +a.
  out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base + 3, base + 2, base + 1});
}

}  // namespace

uint64_t ChunkSurfaceHash(const std::vector<eng::Vec3>& quadCorners) {
  // A sum of one mixed value per face: the same for any order of the same faces.
  uint64_t sum = 0;
  for (size_t f = 0; f + 3 < quadCorners.size(); f += 4) {
    uint64_t w[5] = {0, 0, 0, 0, 0};
    std::memcpy(w, &quadCorners[f], 9 * sizeof(float));  // P0, P1, P2 (P3 follows from them)
    const uint64_t h = Mix64(w[0] * 0x9e3779b97f4a7c15ull + w[1] * 0xc2b2ae3d27d4eb4full +
                             w[2] * 0x165667b19e3779f9ull + w[3] * 0xd6e8feb86659fd93ull + w[4]);
    sum += h | 1;  // never 0, so a chunk with faces never hashes like one without
  }
  return sum;
}

ChunkColliderShape BuildChunkCollider(const std::vector<eng::Vec3>& quadCorners, eng::Vec3i size) {
  ChunkColliderShape shape;
  const size_t faces = quadCorners.size() / 4;
  if (faces == 0) return shape;
  auto data = std::make_shared<eng::TriangleData>();
  const bool maskable = size.x > 0 && size.y > 0 && size.z > 0 && size.x <= 64 && size.y <= 64 && size.z <= 64;
  // rows[a][k][v]: bit u set when a face on plane k of axis a covers the unit square (u, v).
  // Faces of both directions share the plane's mask: physics reads triangles from either side
  // (ray and contact normals face the other party), so a face's direction does not matter to it
  // and the two merge into larger rectangles. Planes k run 0..size[a].
  std::vector<uint64_t> rows;
  size_t layerBase[3] = {0, 0, 0};
  if (maskable) {
    size_t total = 0;
    for (int a = 0; a < 3; ++a) {
      layerBase[a] = total;
      total += size_t(size[a] + 1) * size[(a + 2) % 3];
    }
    rows.assign(total, 0);
  }
  for (size_t f = 0; f < faces; ++f) {
    const eng::Vec3* q = &quadCorners[f * 4];
    const eng::Vec3 n = glm::cross(q[1] - q[0], q[2] - q[0]);
    int a = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(n[i]) > std::fabs(n[a])) a = i;
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    const eng::Vec3 lo = glm::min(glm::min(q[0], q[1]), glm::min(q[2], q[3]));
    const eng::Vec3 hi = glm::max(glm::max(q[0], q[1]), glm::max(q[2], q[3]));
    const bool unit = maskable && Whole(lo[a]) && lo[a] == hi[a] && Whole(lo[u]) && Whole(lo[v]) &&
                      hi[u] - lo[u] == 1.f && hi[v] - lo[v] == 1.f && lo[a] >= 0 && lo[a] <= size[a] &&
                      lo[u] >= 0 && lo[u] < size[u] && lo[v] >= 0 && lo[v] < size[v] && n[a] != 0.f;
    if (!unit) {
      // Not a cell face: keep its two triangles as the mesher made them.
      const uint32_t base = uint32_t(data->positions.size());
      data->positions.insert(data->positions.end(), q, q + 4);
      data->indices.insert(data->indices.end(), {base, base + 1, base + 2, base + 3, base + 2, base + 1});
      continue;
    }
    const size_t row = layerBase[a] + size_t(int(lo[a])) * size[v] + size_t(int(lo[v]));
    rows[row] |= uint64_t(1) << int(lo[u]);
  }
  if (maskable)
    for (int a = 0; a < 3; ++a) {
      const int sv = size[(a + 2) % 3];
      for (int k = 0; k <= size[a]; ++k) {
        uint64_t* plane = &rows[layerBase[a] + size_t(k) * sv];
        // Greedy: the lowest run of a row, grown over the following rows that hold all of it.
        for (int v0 = 0; v0 < sv; ++v0)
          while (plane[v0]) {
            const int u0 = std::countr_zero(plane[v0]);
            const uint64_t from = plane[v0] >> u0;
            const int len = from == ~uint64_t(0) ? 64 - u0 : std::countr_zero(~from);
            const uint64_t mask = (len >= 64 ? ~uint64_t(0) : ((uint64_t(1) << len) - 1)) << u0;
            int v1 = v0 + 1;
            while (v1 < sv && (plane[v1] & mask) == mask) plane[v1++] &= ~mask;
            plane[v0] &= ~mask;
            EmitRect(*data, a, k, u0, u0 + len, v0, v1);
          }
      }
    }
  data->RecalculateBounds();
  Hasher h;
  const size_t n = data->positions.size();
  h.Mix(&n, sizeof n);
  h.Mix(data->positions.data(), n * sizeof(eng::Vec3));
  h.Mix(data->indices.data(), data->indices.size() * sizeof(uint32_t));
  shape.hash = h.h;
  shape.triangles = std::move(data);
  return shape;
}
