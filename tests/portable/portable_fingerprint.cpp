// Prints a fingerprint of what the world and save code compute from fixed inputs: terrain and tree
// cells, chunk meshes (every vertex stream, as the renderer and the colliders get them), cloud
// cells and meshes, and save-file bytes. The hottest world code has SSE2 paths on x86 and portable
// paths elsewhere; scripts/cross-arm64.sh runs this on both and requires identical output.
//   bk_portable_fingerprint           one line per case: name, sizes, FNV-1a 64 of the data
//   bk_portable_fingerprint --full    the same followed by the data itself, for diffing a mismatch
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "meta/save/game_data.h"
#include "meta/save/nrbf.h"
#include "platform/core/random.h"
#include "world/voxels/block_catalogue.h"
#include "world/voxels/chunk_cells.h"
#include "world/voxels/chunk_mesh_data.h"
#include "world/voxels/cloud_cells.h"
#include "world/voxels/terrain_gen.h"
#include "world/voxels/world_settings.h"

namespace {

bool g_full = false;

// FNV-1a over raw bytes: the data must agree bit for bit, floats included.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  size_t bytes = 0;
  void Add(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    bytes += n;
  }
  template <typename T>
  void Add(const std::vector<T>& v) {
    const uint64_t n = v.size();
    Add(&n, sizeof n);
    if (!v.empty()) Add(v.data(), v.size() * sizeof(T));
  }
};

void Print(const std::string& name, const std::string& sizes, const Digest& d) {
  std::printf("%-34s %-44s %016llx\n", name.c_str(), sizes.c_str(), static_cast<unsigned long long>(d.h));
}

template <typename T>
void PrintFull(const char* what, const std::vector<T>& v) {
  if (!g_full) return;
  std::printf("  %s:", what);
  const auto* b = reinterpret_cast<const uint8_t*>(v.data());
  for (size_t i = 0; i < v.size() * sizeof(T); ++i) std::printf("%s%02x", i % 32 ? "" : "\n   ", b[i]);
  std::printf("\n");
}

// One terrain case: World settings as the game has them, changed by `edit`.
struct TerrainCase {
  const char* name;
  eng::Vec3 origin;
  uint64_t seed;
  void (*edit)(WorldSettings&);
};

const TerrainCase kTerrain[] = {
    // name, chunk origin (cells), random seed, settings change
    {"terrain.origin", {0, 0, 0}, 1, [](WorldSettings&) {}},
    {"terrain.negative_origin", {-48, 0, 32}, 7, [](WorldSettings&) {}},
    {"terrain.far_origin", {16000, 0, -23984}, 11, [](WorldSettings&) {}},
    {"terrain.tall_wide", {32, 0, -64}, 3, [](WorldSettings& s) { s.chunkSize = {32, 48, 24}; }},
    {"terrain.octaves_height", {-16, 0, -16}, 5, [](WorldSettings& s) {
       s.fractalLevel = 7;
       s.heightMultiplier = 1.7f;
     }},
    {"terrain.offset_scale", {64, 0, 0}, 9, [](WorldSettings& s) {
       s.noiseOffset = {3.25f, -1.5f, 17.f};
       s.noiseScale = 6.5f;
     }},
    {"terrain.local_noise", {128, 0, 128}, 13, [](WorldSettings& s) { s.usePositionAsOffset = false; }},
};

void Terrain(const BlockCatalogue& cat, const DefIndexes& indexes, const WellKnownBlocks& ids) {
  for (const TerrainCase& c : kTerrain) {
    WorldSettings s;
    c.edit(s);
    eng::Random::Seed(c.seed);
    ChunkCells cells;
    TerrainInputs in{&s, &ids, &indexes, c.origin};
    GenerateMapInternal(cells, in);
    GenerateTreesInternal(cells, in);
    Digest dc;
    dc.Add(cells.map);
    Print(std::string(c.name) + ".cells", std::to_string(cells.map.size()) + " cells", dc);
    PrintFull("cells", cells.map);

    ChunkMeshData data;
    MeshInputs mi;
    mi.blockDefs = &cat.blockDefs;
    mi.airDef = ids.airDef;
    mi.materialCount = static_cast<int32_t>(cat.materials.size());
    ChunkMesher mesher(cells, mi, data);
    mesher.GenerateMeshDataInternal();
    eng::Mesh mesh;
    ApplyToMesh(data, mesh);
    Digest dm;
    dm.Add(mesh.vertices);
    dm.Add(mesh.normals);
    dm.Add(mesh.uv);
    dm.Add(mesh.colors);
    size_t indices = 0;
    for (const auto& sub : mesh.submeshes) {
      dm.Add(sub);
      indices += sub.size();
    }
    dm.Add(data.materials);
    Print(std::string(c.name) + ".mesh",
          std::to_string(mesh.vertices.size()) + " vertices " + std::to_string(indices) + " indices", dm);
    PrintFull("vertices", mesh.vertices);
    PrintFull("normals", mesh.normals);
    PrintFull("uv", mesh.uv);
    for (const auto& sub : mesh.submeshes) PrintFull("indices", sub);
  }
}

void Clouds(const BlockCatalogue& cat, const WellKnownBlocks& ids) {
  // cloud chunk origin (cells), share of sky covered (the game's default is mostly cloud)
  const struct {
    eng::Vec3 origin;
    float coverage;
  } kClouds[] = {{{0, 0, 0}, 0.7f}, {{-96, 0, 160}, 0.3f}, {{4096, 0, -512}, 0.45f}};
  for (const auto& c : kClouds) {
    WorldSettings s;
    s.cloudsCoverage = c.coverage;
    eng::Vec3 o = c.origin;
    o.y = float(s.cloudsHeight);
    CloudInputs in{&s, &ids, &cat.blockDefs, o};
    CloudCells cells;
    GenerateCloudMap(cells, in);
    CloudMeshData mesh;
    GenerateCloudMeshData(cells, in, mesh);
    Digest d;
    d.Add(cells.map);
    d.Add(mesh.verts);
    d.Add(mesh.tris);
    const std::string name = "clouds." + std::to_string(int(o.x)) + "_" + std::to_string(int(o.z));
    Print(name, std::to_string(cells.map.size()) + " columns " + std::to_string(mesh.verts.size()) + " vertices", d);
    PrintFull("columns", cells.map);
    PrintFull("vertices", mesh.verts);
  }
}

void Save() {
  GameData d = GameData::Defaults();
  d.Coins = 123456;
  d.Sound = 0.35f;
  d.Music = -0.f;
  d.Current_Gun = 3;
  d.LastRewardTime = "2026-12-24T23:59:59 \xc3\xa9t\xc3\xa9";  // UTF-8 beyond ASCII
  d.Tools = std::vector<int32_t>{1, 0, 1, -2147483647 - 1, 2147483647};
  d.rv.reset();
  for (const GameData& record : {GameData(), GameData::Defaults(), d}) {
    const std::vector<uint8_t> bytes = nrbf::EncodeGameData(record);
    Digest h;
    h.Add(bytes);
    const auto back = nrbf::DecodeGameData(bytes);
    static int n = 0;
    Print("save.record" + std::to_string(n++), std::to_string(bytes.size()) + " bytes" + (back && *back == record ? " round-trips" : " DOES NOT ROUND-TRIP"), h);
    PrintFull("bytes", bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  g_full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
  BlockCatalogue cat = LoadGameCatalogue();
  DefIndexes indexes;
  BuildDefIndexes(cat.blockDefs, indexes);
  WellKnownBlocks ids;
  ApplyWellKnown(indexes, ids);
  Terrain(cat, indexes, ids);
  Clouds(cat, ids);
  Save();
  return 0;
}
