// Voxel models of the game scene's interactive props, made by our own code: a chest (base and
// lid apart, so the lid can swing open), a lever (base and handle), a gate panel, an ad board,
// a spawn pad and the black hole. Drawn with VoxelMaterial(); model space as in voxel_models.h.
#pragma once
#include "assets/models/voxel_models.h"

namespace models {

// About 1 x 0.6 x 0.7 units, bottom on y = 0, centred on x and z.
VoxelModel ChestBase();
// The lid, about 1 x 0.25 x 0.7, its hinge (back lower edge) at the origin, lying along +z.
VoxelModel ChestLid();
// A stone block about 0.5 units, bottom on y = 0.
VoxelModel LeverBase();
// The handle, about 0.7 units long, its pivot at the lower end, standing along +y.
VoxelModel LeverHandle();
// A wooden gate panel 2 x 2 units, centred on its vertical axis, bottom on y = 0, 0.25 thick.
VoxelModel GatePanel();
// A signboard 2.4 x 1.4 units on two posts 1 unit tall, facing +z, bottom on y = 0.
VoxelModel AdBoard();
// A flat glowing pad 2 x 0.25 x 2, bottom on y = 0.
VoxelModel SpawnPad();
// A dark orb about 1.2 units across with a purple rim, origin at its centre.
VoxelModel BlackHoleModel();

}  // namespace models
