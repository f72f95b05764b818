// Voxel models made by our own code: the five held tools (in tool-index order, the order the
// tool shop sells them) and the animals of the game scene. A model is a set of coloured cells;
// its mesh shows only the faces between a filled and an empty cell, coloured per vertex, and is
// drawn with VoxelMaterial().
//
// Model space: one cell is `cellSize` units; x right, y up, z forward. Tools stand upright with
// the handle's lower end at the origin and the head at the top; animals face +z with their feet
// on y = 0, centred on x and z.
#pragma once
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace models {

struct Voxel {
  eng::Vec3i cell{0};
  eng::Color32 color;
};

struct VoxelModel {
  std::string name;
  std::vector<Voxel> voxels;  // a later voxel in the same cell replaces the earlier one
  float cellSize = 1.f;       // world units per cell
  eng::Vec3 pivot{0.f};       // model-space point (in cells) that becomes the mesh origin

  // Fills the box of cells [lo, hi] (inclusive).
  void Box(eng::Vec3i lo, eng::Vec3i hi, eng::Color32 color);
  // Draws a flat picture one cell thick in the plane z = `z`: rows from top to bottom, each
  // character a key of `palette` ("a" -> colour), '.' or ' ' empty. Row 0 is the top row.
  void Picture(const std::vector<std::string>& rows, const std::string& keys,
               const std::vector<eng::Color32>& palette, int z = 0);
};

// The mesh of a model: one sub-mesh, per-vertex colours and face normals.
eng::MeshPtr BuildVoxelMesh(const VoxelModel& model);

// The lit, vertex-coloured material every voxel model is drawn with (one shared instance).
eng::MaterialPtr VoxelMaterial();

// The held tools: 0 "Wooden Pickaxe", 1 "Stone Shovel", 2 "Iron Axe", 3 "Golden Hammer",
// 4 "Diamond Pickaxe". About 0.6 units tall.
inline constexpr int kToolCount = 5;
const char* ToolName(int index);  // "" outside the list
VoxelModel ToolModel(int index);  // an empty model outside the list

enum class Animal { Chicken, Pig, Sheep, Cow };
const char* AnimalName(Animal a);
// Chicken about 0.6 units tall, the others about 1.
VoxelModel AnimalModel(Animal a);

}  // namespace models
