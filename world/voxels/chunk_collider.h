// A terrain chunk's collision shape, built from the faces its mesh shows: within each plane, the
// faces that look the same way are merged greedily into the largest rectangles, whatever block
// they belong to, so the collider has the render mesh's surface exactly with a fraction of its
// triangles (and Bullet's tree build, which follows the triangle count, costs as much less).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/triangle_data.h"

struct ChunkColliderShape {
  eng::TriangleDataPtr triangles;  // null when the chunk shows no face
  uint64_t hash = 0;               // of the merged surface: equal hashes, same collider
};

// A hash of the set of faces (their corners), whatever their order in the mesh and whatever
// block they belong to: equal hashes, the same collider surface. 0 for no face. Cheap next to the
// merge, so a rebuild can tell whether its collider changes before anyone builds it.
uint64_t ChunkSurfaceHash(const std::vector<eng::Vec3>& quadCorners);

// `quadCorners` holds four corners per face as the chunk mesher writes them (P0, P1, P2, P3,
// with (P1 - P0) x (P2 - P0) pointing out of the block), in chunk-local units; `size` is the
// chunk's cell extent. Faces off the cell grid (which the mesher never writes) are kept as they
// are, unmerged.
ChunkColliderShape BuildChunkCollider(const std::vector<eng::Vec3>& quadCorners, eng::Vec3i size);
