// Scene data of the voxel world: the World object with its catalogue, materials, settings and
// templates (chunk, cloud chunk, falling block, block particles), the world's lighting, and the
// free-flying "WorldViewer" scene.
#pragma once
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/material.h"
#include "world/voxels/world_settings.h"
#include "world/voxels/world_settings_file.h"

class World;

namespace worldscene {

inline constexpr const char* kWorldViewerScene = "WorldViewer";

eng::Template ChunkTemplate();
eng::Template CloudsChunkTemplate();
// A falling block: rigid body (rotation frozen), a box collider 0.8 high centred on the object and
// a unit cube drawn 0.1 above centre. Resting on a surface at height s the object's reference
// point is at s + 0.4, which the placement rounding puts into cell s; at its spawn point (the
// centre of the emptied cell) the collider stays clear of the cell above.
eng::Template GravityBlockTemplate();
eng::Template BlockParticlesTemplate();

// The World object: catalogue from the shipped file, materials from the generated atlases, the
// templates, the cloud material, and (gameSettings) the scene's settings file; otherwise the
// component defaults.
World* CreateWorld(eng::Transform* parent = nullptr, bool gameSettings = true);
// The 20 materials a player can pick for placed blocks, in selection-button order.
std::vector<eng::MaterialPtr> MakeSelectableMaterials();
// Sun, ambient light, sky and fog for a world of this visibility radius.
void ApplyWorldLighting(float visibilityRadius);

// Registers "WorldViewer": the world with the scene settings and a free-flying camera (WASD to
// move, mouse to look, Space / LeftShift up and down, LeftControl faster).
void RegisterWorldViewerScene();

}  // namespace worldscene
