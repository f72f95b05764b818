// Terrain and tree generation for one chunk's cells. The noise decides empty / surface / soil /
// rock per cell; the engine's global random generator adds bedrock, soil depth, diamonds and
// trees, drawn in cell order so a seeded run is reproducible.
#pragma once
#include <vector>

#include "world/voxels/block_catalogue.h"
#include "world/voxels/chunk_cells.h"
#include "world/voxels/world_settings.h"

// What generation reads from the world at the moment it runs.
struct TerrainInputs {
  const WorldSettings* settings = nullptr;
  const WellKnownBlocks* ids = nullptr;
  const DefIndexes* defIndexes = nullptr;
  eng::Vec3 origin{0.f};  // the chunk object's position (its lowest corner)
};

// The noise field value n of one cell: fractal noise / 1.4 + 0.5.
float TerrainNoiseAt(const WorldSettings& s, eng::Vec3 origin, int x, int y, int z);

// The block of a cell at height y whose noise value is n (draws bedrock, soil depth and diamond
// from the global generator where the rule draws).
int32_t TerrainCellFor(float n, int y, int sizeY, float heightMultiplier, const WellKnownBlocks& ids);

// What the tuned pass knows of a cell at layer y from a partial fractal sum while octaves of
// total weight `remainingWeight` are still to come: 0 nothing yet, 1 certainly empty, 2 certainly
// deep rock (its block needs no more noise). `byThresholds` answers the way the pass does, from
// two thresholds per layer on the sum; otherwise from the bound on the noise still to come
// itself. The two agree for every sum.
int TerrainCertainty(float partialSum, float remainingWeight, int y, int sizeY, float heightMultiplier,
                     bool byThresholds);

// The noise part of one chunk's generation (the fractal sums, and the cells they already
// decide), kept by a caller that will generate the same chunk again: with the same settings the
// second generation skips the sampling and only makes its random draws again (the start-up
// square's chunks generate at once and again on their first frame).
struct TerrainNoise {
  std::vector<float> sum;
  std::vector<uint8_t> certain;
  WorldSettings settings;  // what the sums were made with
  eng::Vec3 origin{0.f};
  bool valid = false;
  bool Matches(const WorldSettings& s, eng::Vec3 at) const;
};

// Allocates a fresh map and fills every cell; one x-slice at a time for the frame-stepped form.
// With `noise`: reuses it when it matches these settings and origin, else fills it for next time.
void GenerateMapInternal(ChunkCells& cells, const TerrainInputs& in, TerrainNoise* noise = nullptr);
void GenerateMapSlice(ChunkCells& cells, const TerrainInputs& in, int x);
// The straightforward per-cell form: one fractal sample per cell. GenerateMapInternal gives the
// same cells and the same random draws, faster; this one is kept as the reference it is tested
// against.
void GenerateMapScalar(ChunkCells& cells, const TerrainInputs& in);

// Plants oak trees on grass above the water level; writes outside the chunk are dropped.
// Does nothing when the catalogue lacks "OakBark" or "OakLeaves".
void GenerateTreesInternal(ChunkCells& cells, const TerrainInputs& in);
void GenerateTreesSlice(ChunkCells& cells, const TerrainInputs& in, int x, int bark, int leaves);
// Grows one tree of height c (4..7) rooted on the grass cell (x, y, z).
void GrowTree(ChunkCells& cells, int x, int y, int z, int c, int bark, int leaves);
