// The world dump tool: option parsing, one chunk's generation and meshing, JSON output.
#include "world/voxels/world_tool.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/random.h"
#include "world/voxels/block_catalogue.h"
#include "world/voxels/chunk_mesh_data.h"
#include "world/voxels/terrain_gen.h"

namespace {

// Turns a command line into one generated chunk and prints it as JSON. RunWorldTool picks the
// command and passes the whole argument list to Dump, which first reads the options into a
// WorldSettings and a few locals. It then loads the block catalogue, fills the cells, meshes them
// and writes the result. Parsing finishes before generation starts, so a rejected option ends the
// run with usage text on stderr and nothing on stdout.
constexpr const char* kUsage =
    "usage: brikora world dump [options]\n"
    "  --origin X,Z             chunk origin in cells (default 0,0)\n"
    "  --size X,Y,Z             cells per chunk, 1..256 each (default 16,16,16)\n"
    "  --noise-scale S          world units per noise unit, non-zero (default 10)\n"
    "  --noise-offset X,Y,Z     shift of the noise domain (default 0,0,0)\n"
    "  --octaves N              noise octaves, 0..16 (default 5)\n"
    "  --height-multiplier M    vertical stretch of the surface (default 1)\n"
    "  --no-position-offset     sample noise in chunk-local coordinates\n"
    "  --no-trees               skip tree generation\n"
    "  --seed N                 seed the random draws (default: unseeded)\n";

// Returns 2 so that callers can write `return Usage(...)` and end with the bad-usage exit code. An
// empty `why` prints the usage text alone.
int Usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "world: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// Parses a whole number or float list "a,b,c" with exactly `count` finite entries.
template <typename T>
std::optional<std::vector<T>> ParseList(const std::string& text, size_t count) {
  std::vector<T> out;
  size_t start = 0;
  // `<=` gives a trailing comma one more pass: for "1,2," start becomes 4, equal to the size, and
  // the empty part is rejected. Empty text fails the same way.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (part.empty()) return std::nullopt;
    try {
      size_t used = 0;
      if constexpr (std::is_same_v<T, int>) {
        long long v = std::stoll(part, &used, 10);
        // Checked while still a long long, so the narrowing to int below cannot change the value.
        if (v < -(1ll << 30) || v > (1ll << 30)) return std::nullopt;
        out.push_back(static_cast<int>(v));
      } else {
        float v = std::stof(part, &used);
        // stof accepts "inf" and "nan" as valid text, so they must be turned away here.
        if (!std::isfinite(v)) return std::nullopt;
        out.push_back(v);
      }
      // The conversions stop at the first character they can't use. As an int, "1.5" reads 1 with
      // used = 1 of 3 characters, and is refused rather than cut short.
      if (used != part.size()) return std::nullopt;
    } catch (...) {
      // stoll and stof throw both for text without a number and for values out of range.
      return std::nullopt;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

nlohmann::json BlocksJson(const std::vector<BlockDef>& defs) {
  // Starts as an explicit array so that an empty list prints as [] and not null.
  nlohmann::json arr = nlohmann::json::array();
  for (const BlockDef& d : defs)
    arr.push_back({{"name", d.name},
                   {"useGravity", d.useGravity},
                   {"isTranslucent", d.isTranslucent},
                   {"isTransparent", d.isTransparent},
                   {"materialIndex", d.materialIndex},
                   {"timeToDestroyParticles", d.timeToDestroyParticles},
                   {"tags", d.tags},
                   {"tiles", d.tiles}});
  return arr;
}

int Dump(const std::vector<std::string>& args) {
  WorldSettings s;  // the component's defaults; the noise is not re-seeded
  eng::Vec3 origin{0.f};
  bool trees = true;
  std::optional<unsigned long long> seed;
  // Starts at 1 because args[0] is the command. A repeated option overwrites its earlier value.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and advances `i` past it: in "--origin
    // --no-trees" the second word becomes the value, which ParseList then refuses.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--no-position-offset") {
      s.usePositionAsOffset = false;
    } else if (a == "--no-trees") {
      trees = false;
    } else if (a == "--origin") {
      auto l = value(v) ? ParseList<int>(v, 2) : std::nullopt;
      if (!l) return Usage("--origin needs X,Z (whole numbers)");
      origin = {float((*l)[0]), 0.f, float((*l)[1])};
    } else if (a == "--size") {
      auto l = value(v) ? ParseList<int>(v, 3) : std::nullopt;
      if (!l) return Usage("--size needs X,Y,Z (whole numbers)");
      // With each side capped at 256, a chunk has at most 256 * 256 * 256 = 16,777,216 cells.
      for (int c : *l)
        if (c < 1 || c > 256) return Usage("--size entries must lie in 1..256");
      s.chunkSize = {(*l)[0], (*l)[1], (*l)[2]};
    } else if (a == "--noise-scale") {
      auto l = value(v) ? ParseList<float>(v, 1) : std::nullopt;
      if (!l || (*l)[0] == 0.f) return Usage("--noise-scale needs a non-zero number");
      s.noiseScale = (*l)[0];
    } else if (a == "--noise-offset") {
      auto l = value(v) ? ParseList<float>(v, 3) : std::nullopt;
      if (!l) return Usage("--noise-offset needs X,Y,Z");
      s.noiseOffset = {(*l)[0], (*l)[1], (*l)[2]};
    } else if (a == "--octaves") {
      auto l = value(v) ? ParseList<int>(v, 1) : std::nullopt;
      if (!l || (*l)[0] < 0 || (*l)[0] > 16) return Usage("--octaves needs a whole number in 0..16");
      s.fractalLevel = (*l)[0];
    } else if (a == "--height-multiplier") {
      auto l = value(v) ? ParseList<float>(v, 1) : std::nullopt;
      if (!l) return Usage("--height-multiplier needs a number");
      s.heightMultiplier = (*l)[0];
    } else if (a == "--seed") {
      // The digit check comes first because stoull accepts a sign and would wrap "-1" to a huge
      // value.
      if (!value(v) || v.empty() || v.find_first_not_of("0123456789") != std::string::npos)
        return Usage("--seed needs a non-negative whole number");
      try {
        seed = std::stoull(v);
      } catch (...) {
        return Usage("--seed is out of range");
      }
    } else {
      return Usage("unknown option " + a);
    }
  }
  // Must run before generation for the seed to affect its draws. The optional keeps "--seed 0"
  // distinct from no seed.
  if (seed) eng::Random::Seed(*seed);

  BlockCatalogue cat = LoadGameCatalogue();
  CatalogueIndex index;
  index.Rebuild(cat.blockDefs);
  const WellKnownBlocks& ids = index.ids;

  ChunkCells cells;
  // Holds pointers to locals, and `ids` refers into `index`, so these must outlive both generation
  // calls.
  TerrainInputs in{&s, &ids, &index.defIndexes, origin};
  GenerateMapInternal(cells, in);
  if (trees) GenerateTreesInternal(cells, in);

  ChunkMeshData data;
  MeshInputs mi;
  mi.blockDefs = &cat.blockDefs;
  mi.airDef = ids.airDef;
  mi.materialCount = static_cast<int32_t>(cat.materials.size());
  // Built once the cells are filled; it writes to `data`, which ApplyToMesh then turns into
  // `mesh`.
  ChunkMesher mesher(cells, mi, data);
  mesher.GenerateMeshDataInternal();
  eng::Mesh mesh;
  ApplyToMesh(data, mesh);

  nlohmann::json out;
  out["origin"] = {int(origin.x), int(origin.y), int(origin.z)};
  out["size"] = {s.chunkSize.x, s.chunkSize.y, s.chunkSize.z};
  out["blocks"] = BlocksJson(cat.blockDefs);
  out["cells"] = cells.map;
  nlohmann::json sub = nlohmann::json::array();
  for (int32_t m : data.materials) sub.push_back(m);
  // Faces and submeshes come from the mesher's data, vertex and triangle counts from the finished
  // mesh.
  out["mesh"] = {{"faces", data.FaceCount()},
                 {"vertices", mesh.vertices.size()},
                 {"triangles", mesh.TriangleCount()},
                 {"submeshes", sub}};
  std::cout << out.dump() << "\n";
  // A failed write to stdout gives exit code 1.
  return std::cout.good() ? 0 : 1;
}

}  // namespace

int RunWorldTool(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("missing command");
  if (args[0] == "dump") return Dump(args);
  // Requested help goes to stdout with code 0, unlike the error path through Usage.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return Usage("unknown command " + args[0]);
}
