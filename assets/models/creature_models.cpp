// The creature, projectile and food designs.
#include "assets/models/creature_models.h"

using eng::Color32;
using eng::Vec3;
using eng::Vec3i;

namespace models {
namespace {
constexpr Color32 C(int r, int g, int b) { return Color32{uint8_t(r), uint8_t(g), uint8_t(b), 255}; }
}  // namespace

VoxelModel CreatureModel() {
  VoxelModel m;
  m.name = "Creature";
  const Color32 body = C(118, 52, 150), belly = C(84, 34, 108), dark = C(40, 16, 52);
  // A 10 x 8 x 10 body: darker underside, a lighter back.
  m.Box({0, 0, 0}, {9, 7, 9}, body);
  m.Box({0, 0, 0}, {9, 1, 9}, belly);
  m.Box({1, 7, 1}, {8, 7, 8}, C(140, 70, 172));
  // Stubby feet at the corners, one cell below the body.
  for (int fx : {1, 7})
    for (int fz : {1, 7}) m.Box({fx, -1, fz}, {fx + 1, -1, fz + 1}, dark);
  // Two horns on top.
  m.Box({1, 8, 6}, {2, 9, 7}, C(230, 214, 170));
  m.Box({7, 8, 6}, {8, 9, 7}, C(230, 214, 170));
  m.voxels.push_back({{1, 10, 7}, C(250, 240, 210)});
  m.voxels.push_back({{8, 10, 7}, C(250, 240, 210)});
  // The face on +z (z = 9): angry brows, glowing eyes, a toothy mouth.
  const int z = 9;
  m.Box({1, 6, z}, {3, 6, z}, dark);
  m.Box({6, 6, z}, {8, 6, z}, dark);
  m.Box({2, 4, z}, {3, 5, z}, C(255, 226, 60));
  m.Box({6, 4, z}, {7, 5, z}, C(255, 226, 60));
  m.voxels.push_back({{3, 4, z}, C(30, 10, 10)});
  m.voxels.push_back({{6, 4, z}, C(30, 10, 10)});
  m.Box({2, 1, z}, {7, 2, z}, C(50, 10, 24));
  for (int tx : {2, 4, 5, 7}) m.voxels.push_back({{tx, 2, z}, C(245, 245, 235)});
  m.cellSize = 0.1f;
  m.pivot = Vec3(5.f, 4.f, 5.f);
  return m;
}

VoxelModel ProjectileModel() {
  VoxelModel m;
  m.name = "CreatureShot";
  // A 3-cell cube with a bright core and a plus of cells on each face: a rough orb.
  m.Box({0, 0, 0}, {2, 2, 2}, C(255, 120, 40));
  m.voxels.push_back({{1, 1, 1}, C(255, 240, 150)});
  for (Vec3i d : {Vec3i{1, 0, 0}, Vec3i{-1, 0, 0}, Vec3i{0, 1, 0}, Vec3i{0, -1, 0}, Vec3i{0, 0, 1}, Vec3i{0, 0, -1}})
    m.voxels.push_back({Vec3i{1, 1, 1} + d * 2, C(255, 180, 60)});
  m.cellSize = 0.06f;
  m.pivot = Vec3(1.5f, 1.5f, 1.5f);
  return m;
}

eng::MaterialPtr ProjectileMaterial(eng::Color glow) {
  eng::MaterialPtr m = VoxelMaterial()->Clone();
  m->name = "CreatureShot";
  m->SetColor("_EmissionColor", glow);
  m->SetFloat("_EmissionStrength", 1.f);
  return m;
}

const char* FoodName(Food f) {
  switch (f) {
    case Food::Apple: return "Apple";
    case Food::Carrot: return "Carrot";
    case Food::Bread: return "Bread";
  }
  return "";
}

VoxelModel FoodModel(Food f) {
  VoxelModel m;
  m.name = FoodName(f);
  switch (f) {
    case Food::Apple:
      m.Box({0, 1, 1}, {4, 3, 3}, C(214, 36, 40));
      m.Box({1, 0, 0}, {3, 4, 4}, C(214, 36, 40));
      m.Box({1, 1, 1}, {3, 3, 3}, C(190, 26, 32));
      m.voxels.push_back({{2, 5, 2}, C(96, 64, 30)});
      m.voxels.push_back({{3, 5, 2}, C(70, 160, 50)});
      m.pivot = Vec3(2.5f, 0.f, 2.5f);
      break;
    case Food::Carrot:
      m.Box({1, 0, 0}, {2, 1, 7}, C(240, 130, 30));
      m.Box({1, 0, 0}, {2, 0, 1}, C(220, 110, 24));
      m.Box({0, 0, 8}, {3, 2, 9}, C(70, 170, 60));
      m.pivot = Vec3(2.f, 0.f, 5.f);
      break;
    case Food::Bread:
      m.Box({0, 0, 0}, {4, 2, 7}, C(200, 140, 70));
      m.Box({1, 3, 1}, {3, 3, 6}, C(176, 112, 50));
      m.pivot = Vec3(2.5f, 0.f, 4.f);
      break;
  }
  m.cellSize = 1.f / 16.f;
  return m;
}

}  // namespace models
