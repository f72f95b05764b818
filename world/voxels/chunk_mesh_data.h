// Turning a chunk's cells into mesh data: one quad per visible block face, textured from the
// block's atlas tiles and grouped into one sub-mesh per material in the order materials are met.
// Also the shared face table and the hand-over into an eng::Mesh.
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "world/voxels/block_catalogue.h"
#include "world/voxels/chunk_cells.h"

// Start point S and edges E1, E2 of each face of the unit cell at the origin, by face number.
// Corners: P0 = S + (0,0,1), P1 = P0 + E1, P2 = P0 + E2, P3 = P0 + E1 + E2; (P1-P0) x (P2-P0)
// points out of the block.
struct FaceSpec {
  eng::Vec3i neighbour, start, e1, e2;
};
extern const FaceSpec kFaces[6];

// Mesh data under construction, in chunk-local units (one unit per cell).
struct ChunkMeshData {
  std::vector<eng::Vec3> verts;
  // Triangle indexes per sub-mesh number; a number whose material drew no face has no list yet
  // (hasList false). Unsigned, as the mesh's sub-mesh lists, so the hand-over can swap them.
  std::vector<std::vector<uint32_t>> tris;
  std::vector<uint8_t> hasList;
  std::vector<eng::Vec2> uv;
  std::vector<eng::Color32> colors;
  // Face normals, one per vertex, when the chunk pass wrote them alongside `verts` (the hand-over
  // then copies them instead of recomputing); shorter than `verts` otherwise.
  std::vector<eng::Vec3> normals;
  // Materials of the sub-meshes in sub-mesh order, as indexes into World.materials.
  std::vector<int32_t> materials;
  // Box of `verts` as the chunk pass found it from the cells; valid while boundsCount equals the
  // number of vertices (a face appended afterwards makes the hand-over scan the vertices).
  eng::Bounds bounds;
  size_t boundsCount = SIZE_MAX;

  // Empties every list but keeps their storage (sub-mesh lists included) for the next rebuild.
  void Reset();
  // A triangle list of n indexes (their values unset) for a new sub-mesh, reusing the storage
  // of one that Reset or the hand-over put aside when there is one.
  std::vector<uint32_t> TakeList(size_t n = 0);
  // Sizes the vertex streams (normals too when asked) to n entries whose values the caller then
  // writes. An empty stream takes the storage the last hand-over put aside, whose old entries
  // need no clearing, so only growth beyond them is filled.
  void SizeStreams(size_t n, bool withNormals);
  size_t FaceCount() const { return verts.size() / 4; }
  size_t MemoryBytes() const;

 private:
  friend void MoveToMesh(ChunkMeshData& data, eng::Mesh& mesh);
  // Storage handed back by the mesh at the last hand-over, still holding its old entries.
  std::vector<eng::Vec3> spareVerts_, spareNormals_;
  std::vector<eng::Vec2> spareUv_;
  std::vector<eng::Color32> spareColors_;
  // Sub-mesh lists put aside, the list of sub-mesh 0 last (taken first).
  std::vector<std::vector<uint32_t>> spareLists_;
};

// What meshing reads from the world.
struct MeshInputs {
  const std::vector<BlockDef>* blockDefs = nullptr;
  int32_t airDef = 0;
  int32_t materialCount = 0;  // size of World.materials
  // Optional: for each World.materials index, the first index holding the same material object,
  // so two entries of one material share a sub-mesh. Empty means every index is its own material.
  const std::vector<int32_t>* materialIdentity = nullptr;
  eng::Color c_dark{0.05f, 0.05f, 0.05f, 1.f};
};

// c_dark in 8-bit channels: clamped to [0, 1], times 255, rounded half to even.
eng::Color32 ToColor32(eng::Color c);

class ChunkMesher {
 public:
  ChunkMesher(const ChunkCells& cells, const MeshInputs& in, ChunkMeshData& out);

  // Walks every cell (x, then y, then z innermost) and draws each one that is not air.
  void GenerateMeshDataInternal();
  // Emits the visible faces of one block. A block the catalogue cannot draw (unknown index,
  // fewer than six tiles, material outside the table) is skipped and counted instead.
  void DrawBlock(int x, int y, int z, int32_t block);
  void DrawBlock(eng::Vec3 p, int32_t block) { DrawBlock(eng::FloorToCell(p), block); }
  void DrawBlock(eng::Vec3i p, int32_t block) { DrawBlock(p.x, p.y, p.z, block); }
  // Appends one quad from start point, two edges, a tile slot of the block, colour, sub-mesh.
  void DrawFace(eng::Vec3 point, eng::Vec3 offset1, eng::Vec3 offset2, int32_t block,
                int tileIndex, eng::Color32 color, int meshIndex);

  int skippedBlocks() const { return skipped_; }

 private:
  int SubMeshFor(int32_t materialIndex);
  bool Transparent(int32_t block) const;
  void EnsureList(int meshIndex);

  // A cell that shows at least one face: coordinates, sub-mesh, block, face bits. Made without
  // clearing, so a list of them can be sized to a whole chunk at no cost.
  struct FaceCell {
    int16_t x, y, z, sub;
    int32_t block;
    uint8_t visible;
    FaceCell() {}
    FaceCell(int16_t x_, int16_t y_, int16_t z_, int16_t sub_, int32_t block_, uint8_t visible_)
        : x(x_), y(y_), z(z_), sub(sub_), block(block_), visible(visible_) {}
  };
  // Pass 1 of the chunk pass: the cells that show faces, in walk order, and the faces per
  // sub-mesh; materials are met (and sub-meshes numbered) as drawing block by block would.
  // Row masks need size.z <= 64 (every size the settings allow); the padded grid takes any.
  void CollectByRowMasks(std::vector<FaceCell>& cellsOut, std::vector<size_t>& perSub);
  struct RowMaskPass;  // its steps (chunk_mesh_data.cpp)
  void CollectByGrid(std::vector<FaceCell>& cellsOut, std::vector<size_t>& perSub);
  // The cell's material (its override if it has one), or -1 when it is outside the table.
  int32_t MaterialOf(int32_t flat, int32_t block) const;

  // Per catalogue entry, looked up once per pass instead of once per face.
  struct BlockLook {
    bool drawable = false, transparent = false;
    int32_t material = 0;
    eng::Vec2 uv0[6];  // (u0, w0) of each face's tile
    // The four corners' texture coordinates of each face, as the pass stores them.
    float uvQuad[6][8];
  };
  void BuildLooks();
  // Scratch of the meshing thread, refilled by every pass (no allocation per rebuild).
  static std::vector<BlockLook>& LookScratch();
  std::vector<BlockLook>& looks_;

  const ChunkCells& cells_;
  const MeshInputs& in_;
  ChunkMeshData& out_;
  eng::Color32 color_;
  int skipped_ = 0;
  // Box of the shown faces, when the row masks found it.
  eng::Bounds bounds_;
  bool haveBounds_ = false;
};

// Appends the indexes of one quad whose first vertex is `base` (two triangles).
template <typename I>
inline void AppendQuadIndexes(std::vector<I>& list, std::type_identity_t<I> base) {
  list.insert(list.end(), {base, I(base + 1), I(base + 2), I(base + 3), I(base + 2), I(base + 1)});
}
// Appends the four corners of a face.
void AppendQuadCorners(std::vector<eng::Vec3>& verts, eng::Vec3 s, eng::Vec3 e1, eng::Vec3 e2);

// Hands mesh data to a mesh: vertices, one sub-mesh per entry of `materials` (a material whose
// blocks drew no face gets an empty sub-mesh, so sub-mesh i always matches material i), texture
// coordinates, colours, flat normals and bounds. Marks the mesh changed.
void ApplyToMesh(const ChunkMeshData& data, eng::Mesh& mesh);
// The same, handing the vertex streams and sub-mesh lists over instead of copying them: `data`
// keeps the mesh's old storage aside (its streams and lists are empty afterwards, its materials
// stay), so the next rebuild fills storage that needs neither reallocation nor clearing.
void MoveToMesh(ChunkMeshData& data, eng::Mesh& mesh);
