// Catalogue parsing and validation, name maps, and the built-in copy of the shipped file.
#include "world/voxels/block_catalogue.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"

#ifndef BK_WORLD_DATA_DIR
// Without a build-supplied data root, paths start from the working directory.
#define BK_WORLD_DATA_DIR "."
#endif

// The shipped catalogue's text as it was at build time (generated from scenes/world/blocks.json).
extern const char* const kBuiltinBlockCatalogueJson;

using nlohmann::json;

// Clearing first keeps names from an earlier list from surviving a rebuild. A list of Air, Dirt,
// Stone gives Air 0, Dirt 1 and Stone 2.
void BuildDefIndexes(const std::vector<BlockDef>& defs, DefIndexes& out) {
  out.clear();
  for (size_t i = 0; i < defs.size(); ++i) out[defs[i].name] = static_cast<int32_t>(i);
}

void ApplyWellKnown(const DefIndexes& indexes, WellKnownBlocks& ids) {
  // Each row pairs a catalogue name with the address of the field it fills, so a further
  // well-known block needs both a field and a row here.
  const std::pair<const char*, int32_t*> names[] = {
      {"Air", &ids.airDef},       {"DirtWithGrass", &ids.dirtWithGrassDef},
      {"Dirt", &ids.dirtDef},     {"Bedrock", &ids.bedrockDef},
      {"Diamond", &ids.diamondDef}, {"Stone", &ids.stoneDef},
      {"Water", &ids.waterDef},   {"Sand", &ids.sandDef}};
  for (auto& [name, slot] : names) {
    auto it = indexes.find(name);
    if (it != indexes.end()) *slot = it->second;
  }
}

int32_t FindIndex(const DefIndexes& indexes, const std::string& name) {
  auto it = indexes.find(name);
  return it == indexes.end() ? -1 : it->second;
}

namespace {

// Serves both material lists; key is used only to build messages. Entries are appended as they
// pass, so a failure leaves the earlier ones in out.
bool ParseMaterials(const json& arr, const char* key, std::vector<MaterialDesc>& out,
                    std::string& error) {
  if (!arr.is_array()) {
    error = std::string("\"") + key + "\" must be an array";
    return false;
  }
  for (size_t i = 0; i < arr.size(); ++i) {
    const json& m = arr[i];
    std::string where = std::string(key) + "[" + std::to_string(i) + "]";
    if (!m.is_object() || !m.contains("name") || !m["name"].is_string() || !m.contains("atlas") ||
        !m["atlas"].is_string()) {
      error = where + " needs string fields \"name\" and \"atlas\"";
      return false;
    }
    MaterialDesc d;
    d.name = m["name"];
    d.atlas = m["atlas"];
    // An absent mode means opaque. The comparison below is exact, so "Opaque" with a capital is
    // refused as unknown.
    std::string mode = m.value("mode", std::string("opaque"));
    if (mode == "opaque") d.mode = MaterialMode::Opaque;
    else if (mode == "cutout") d.mode = MaterialMode::Cutout;
    else if (mode == "transparent") d.mode = MaterialMode::Transparent;
    else {
      error = where + ": unknown mode \"" + mode + "\"";
      return false;
    }
    out.push_back(std::move(d));
  }
  return true;
}

// Reads an optional field. An absent key counts as success and leaves the default from BlockDef in
// the slot; a failed conversion throws inside get, and is turned here into a message and a false
// return.
template <typename T>
bool Field(const json& o, const char* key, T& slot, const std::string& where, std::string& error) {
  if (!o.contains(key)) return true;
  try {
    slot = o[key].get<T>();
    return true;
  } catch (const json::exception&) {
    error = where + ": field \"" + key + "\" has the wrong type";
    return false;
  }
}

}  // namespace

bool ParseBlockCatalogue(const std::string& jsonText, BlockCatalogue& out, std::string& error) {
  // Starts from an empty catalogue so nothing from an earlier parse mixes in. After a false return
  // it may be partly filled, so only a true return makes the content usable.
  out = BlockCatalogue{};
  std::optional<json> parsed = eng::ParseJson(jsonText, &error);
  if (!parsed) return false;
  json& doc = *parsed;
  if (!doc.is_object() || !doc.contains("materials") || !doc.contains("blocks")) {
    error = "expected an object with \"materials\" and \"blocks\"";
    return false;
  }
  // Materials come before blocks because the materialIndex check below needs the final length of
  // this list.
  if (!ParseMaterials(doc["materials"], "materials", out.materials, error)) return false;
  // A block that omits materialIndex gets 0, which needs at least one material to point at.
  if (out.materials.empty()) {
    error = "\"materials\" is empty";
    return false;
  }
  // This list is optional: without the key it stays empty, but a list that is present must parse.
  if (doc.contains("selectableMaterials") &&
      !ParseMaterials(doc["selectableMaterials"], "selectableMaterials", out.selectableMaterials,
                      error))
    return false;

  const json& blocks = doc["blocks"];
  if (!blocks.is_array() || blocks.empty()) {
    error = "\"blocks\" must be a non-empty array";
    return false;
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const json& b = blocks[i];
    // Prefix for this entry's messages. Once the name is known it grows, for example from
    // "blocks[3]" to "blocks[3] (Stone)".
    std::string where = "blocks[" + std::to_string(i) + "]";
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string() ||
        b["name"].get<std::string>().empty()) {
      error = where + " needs a non-empty string \"name\"";
      return false;
    }
    BlockDef d;
    d.name = b["name"];
    where += " (" + d.name + ")";
    // The chain stops at the first bad field, so error describes that one.
    if (!Field(b, "useGravity", d.useGravity, where, error) ||
        !Field(b, "isTranslucent", d.isTranslucent, where, error) ||
        !Field(b, "isTransparent", d.isTransparent, where, error) ||
        !Field(b, "materialIndex", d.materialIndex, where, error) ||
        !Field(b, "timeToDestroyParticles", d.timeToDestroyParticles, where, error) ||
        !Field(b, "tags", d.tags, where, error) || !Field(b, "tiles", d.tiles, where, error))
      return false;
    if (i == 0 && d.name != "Air") {
      error = "entry 0 must be \"Air\" (a stored 0 is an empty cell), found \"" + d.name + "\"";
      return false;
    }
    if (i > 0) {
      // Every block but air can end up in a cell, so it must be drawable.
      if (d.tiles.size() != 6) {
        error = where + ": needs exactly 6 tiles, has " + std::to_string(d.tiles.size());
        return false;
      }
      for (int t : d.tiles)
        if (t < 0 || t > 15) {
          error = where + ": tile " + std::to_string(t) + " is outside the 4x4 atlas (0..15)";
          return false;
        }
      // The size is cast to int so that the comparison stays signed. With three materials, 0 to 2
      // pass and 3 is refused.
      if (d.materialIndex < 0 || d.materialIndex >= static_cast<int>(out.materials.size())) {
        error = where + ": materialIndex " + std::to_string(d.materialIndex) +
                " is outside the material list";
        return false;
      }
    }
    // No entry is ever skipped, so a block's position in the file is its catalogue index.
    out.blockDefs.push_back(std::move(d));
  }
  // Clouds store the value 1 and read it back as a catalogue index.
  if (out.blockDefs.size() < 2) {
    error = "the catalogue needs at least one block besides \"Air\"";
    return false;
  }
  return true;
}

bool LoadBlockCatalogueFile(const std::string& path, BlockCatalogue& out, std::string& error) {
  // Regular files only (a FIFO or a device here would block start-up or read without end), 16 MiB
  // at most.
  const eng::FileRead file = eng::ReadWholeFile(path, std::size_t(16) << 20);
  if (file.outcome != eng::ReadOutcome::Ok) {
    error = file.outcome == eng::ReadOutcome::Missing ? "cannot open " + path : path + ": " + file.why;
    return false;
  }
  // The parser knows nothing of files, so the path is put in front of its message here.
  if (!ParseBlockCatalogue(std::string(file.bytes.begin(), file.bytes.end()), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::string DefaultCatalogueFilePath() {
  const char* dir = std::getenv("BRIKORA_DATA_DIR");
  // An empty variable counts as unset; otherwise the result would be "/scenes/world/blocks.json",
  // at the root of the file system.
  std::string root = dir && *dir ? dir : BK_WORLD_DATA_DIR;
  return root + "/scenes/world/blocks.json";
}

// The static local is parsed once, on the first call, and the returned reference stays valid until
// static objects are destroyed at exit.
const BlockCatalogue& FallbackCatalogue() {
  static const BlockCatalogue cat = [] {
    BlockCatalogue c;
    std::string error;
    bool ok = ParseBlockCatalogue(kBuiltinBlockCatalogueJson, c, error);
    // The built-in text is checked by the build's own tests; a failure here is a build fault.
    if (!ok) eng::Log::Error("built-in block catalogue is invalid: " + error);
    return c;
  }();
  return cat;
}

// Builds a temporary name map for the check and leaves the catalogue untouched. Water is not
// required, although it is one of the well-known blocks.
bool HasTerrainBlocks(const BlockCatalogue& catalogue, std::string& error) {
  DefIndexes indexes;
  BuildDefIndexes(catalogue.blockDefs, indexes);
  for (const char* name : {"DirtWithGrass", "Dirt", "Stone", "Bedrock", "Sand", "Diamond"})
    if (FindIndex(indexes, name) < 0) {
      error = std::string("no block \"") + name + "\", which terrain generation places";
      return false;
    }
  return true;
}

// A file must pass two gates: it has to parse, and it has to hold the terrain blocks. A
// well-formed file without "Sand" therefore still leads to the built-in copy.
BlockCatalogue LoadGameCatalogue() {
  BlockCatalogue cat;
  std::string error;
  std::string path = DefaultCatalogueFilePath();
  if (LoadBlockCatalogueFile(path, cat, error)) {
    if (HasTerrainBlocks(cat, error)) return cat;
    // The loader's messages already carry the path but those of HasTerrainBlocks do not, so it is
    // added only on this branch.
    error = path + ": " + error;
  }
  eng::Log::Error("Block catalogue unusable, using the built-in copy: " + error);
  // Returned by value, so the caller gets its own copy and can change it without touching the
  // shared fallback.
  return FallbackCatalogue();
}
