// The engine showcase scene "Showcase": a small fogged block landscape under a sun, textured
// cubes (opaque, alpha-tested leaves, translucent glass, an emissive lamp with a point light),
// a spinning outlined cube and a looping particle fountain, seen by a slowly orbiting camera.
#pragma once

namespace showcase {

inline constexpr const char* kSceneName = "Showcase";

// Builds the scene's objects into the running engine (the scene manager calls it).
void BuildShowcaseScene();
// Registers "Showcase" with the scene manager.
void RegisterShowcaseScene();

}  // namespace showcase
