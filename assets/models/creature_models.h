// Voxel models of the creatures subsystem, made by our own code: the hostile hopping creature,
// its projectile and the food props that lie near the animals. Drawn with VoxelMaterial() (the
// projectile with a glowing copy of it, ProjectileMaterial()).
//
// Model space as in voxel_models.h (x right, y up, z forward). The creature's and the
// projectile's origin is the centre of their body; food sits with its bottom on y = 0.
#pragma once
#include "assets/models/voxel_models.h"

namespace models {

// A horned, angry-browed box creature about 1 x 0.8 x 1 units, facing +z, origin at its centre.
VoxelModel CreatureModel();
inline constexpr float kCreatureHalfHeight = 0.5f;  // centre to the soles of its feet

// A glowing orb about 0.3 units across, origin at its centre.
VoxelModel ProjectileModel();
// The projectile's material: the voxel material glowing in `glow` ("_EmissionColor" at full
// "_EmissionStrength").
eng::MaterialPtr ProjectileMaterial(eng::Color glow);

enum class Food { Apple, Carrot, Bread };
inline constexpr int kFoodCount = 3;
const char* FoodName(Food f);
// About 0.3 to 0.4 units across, bottom on y = 0, centred on x and z.
VoxelModel FoodModel(Food f);

}  // namespace models
