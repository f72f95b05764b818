// The block catalogue as data: block definitions, the material descriptions they draw with, and
// the name look-ups. Loaded from a JSON file at start so a block can be added without code.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

// Tile slots of BlockDef::tiles, also the face numbers of chunk meshing.
enum BlockFace : int { kFaceBottom = 0, kFaceTop, kFacePosX, kFaceNegX, kFacePosZ, kFaceNegZ };

struct BlockDef {
  std::string name;
  bool useGravity = false;
  bool isTranslucent = false;  // carried, never read by the world
  bool isTransparent = false;  // neighbours' faces toward this block are drawn
  int32_t materialIndex = 0;   // index into World.materials
  float timeToDestroyParticles = 3.f;  // seconds
  std::vector<std::string> tags;
  std::vector<int32_t> tiles;  // atlas tile per face slot (see BlockFace)
};

struct BlockInfo {
  int32_t blockDef = -1;
  bool isLightSource = false;
  eng::Color color{1, 1, 1, 1};
};

// How a catalogue material draws: the atlas it samples and its blend mode.
enum class MaterialMode { Opaque, Cutout, Transparent };
struct MaterialDesc {
  std::string name;
  std::string atlas;  // name of a generated atlas texture
  MaterialMode mode = MaterialMode::Opaque;
};

struct BlockCatalogue {
  std::vector<MaterialDesc> materials;  // World.materials at start, in this order
  std::vector<BlockDef> blockDefs;
  // The materials a player can pick for placed blocks, one per selection button.
  std::vector<MaterialDesc> selectableMaterials;
};

// Catalogue indexes of the blocks the world looks up by name. A name the catalogue lacks keeps
// the index it had before (0, "Air", until found once).
struct WellKnownBlocks {
  int32_t airDef = 0, dirtWithGrassDef = 0, dirtDef = 0, bedrockDef = 0, diamondDef = 0,
          stoneDef = 0, waterDef = 0, sandDef = 0;
};

using DefIndexes = std::unordered_map<std::string, int32_t>;

// Name -> position; a later entry with the same name replaces the earlier one.
void BuildDefIndexes(const std::vector<BlockDef>& defs, DefIndexes& out);
// Updates the well-known indexes from the name map, leaving absent names untouched.
void ApplyWellKnown(const DefIndexes& indexes, WellKnownBlocks& ids);
// Exact, case-sensitive; -1 when absent.
int32_t FindIndex(const DefIndexes& indexes, const std::string& name);

// A catalogue's name look-ups, kept together and rebuilt in one call from its block list: the
// name map and the well-known indexes resolved from it. Each world owns one.
struct CatalogueIndex {
  DefIndexes defIndexes;
  WellKnownBlocks ids;  // a name the list lacks keeps the index it had (0 until found once)

  void Rebuild(const std::vector<BlockDef>& defs) {
    BuildDefIndexes(defs, defIndexes);
    ApplyWellKnown(defIndexes, ids);
  }
  int32_t Find(const std::string& name) const { return FindIndex(defIndexes, name); }
};

// Parses a catalogue; on failure returns false with a message naming the entry and field.
// Checks what later code relies on: "Air" first, names present, six tiles in 0..15 on every
// block but air, material indexes inside the material list.
bool ParseBlockCatalogue(const std::string& jsonText, BlockCatalogue& out, std::string& error);
bool LoadBlockCatalogueFile(const std::string& path, BlockCatalogue& out, std::string& error);

// The catalogue file shipped with the game (scenes/world/blocks.json under the data root).
std::string DefaultCatalogueFilePath();
// A catalogue built in code with the same content as the shipped file, used when the file is
// missing or damaged so the game still has a world to stand on.
const BlockCatalogue& FallbackCatalogue();
// Whether the catalogue holds every block terrain generation places by name (without them the
// generated world has holes or is all air); false with a message naming the first one missing.
bool HasTerrainBlocks(const BlockCatalogue& catalogue, std::string& error);
// Loads the shipped file, logging a clear error and returning the fallback when it is unusable
// (unreadable, malformed, or lacking a block terrain generation places).
BlockCatalogue LoadGameCatalogue();
