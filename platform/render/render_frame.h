// What one frame shows, as plain data: the boundary between the scene (RenderSystem) and a
// backend. World-space units, the engine's left-handed frame (y up, z forward); matrices are
// column-major glm matrices; pixels are drawable pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw2d.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace eng {

struct CameraData {
  // World -> GL eye space (right-handed, looking down -z): the engine's view with z flipped.
  Mat4 view{1.f};
  Mat4 projection{1.f};  // GL clip space, depth -1..1
  Vec3 position{0.f};    // world
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f, farClip = 1000.f;
  Color clearColor{0.49f, 0.68f, 0.9f, 1.f};
};

// The sky drawn behind the scene instead of the flat clear colour. Directions point from the
// viewer towards the body, in world space; colours are linear 0..1 (a body's colour also sets
// its brightness, black hides it).
struct SkyData {
  bool enabled = false;
  Color zenith{0.4f, 0.6f, 0.9f, 1.f};
  Color horizon{0.56f, 0.74f, 0.95f, 1.f};
  Vec3 sunDirection{0.f, 1.f, 0.f};
  Color sunColor{1.f, 0.95f, 0.8f, 1.f};
  Vec3 moonDirection{0.f, -1.f, 0.f};
  Color moonColor{0.85f, 0.88f, 0.95f, 1.f};
  float stars = 0.f;  // 0 none .. 1 all
};

struct DirectionalLightData {
  bool enabled = false;
  Quat rotation{1, 0, 0, 0};  // the light travels along Forward(rotation)
  Color color = Color::White();
  float intensity = 1.f;
};

struct PointLightData {
  Vec3 position{0.f};
  float range = 10.f;  // world units; no light beyond
  Color color = Color::White();
  float intensity = 1.f;
};

struct DrawItem {
  MeshPtr mesh;
  int submesh = 0;
  MaterialPtr material;
  Mat4 model{1.f};  // object -> world
  RenderPass pass = RenderPass::Opaque;
  // Drawn last, in a depth range of its own: never hidden by the world it is pushed into (the
  // first-person held tool).
  bool viewModel = false;
};

// A textured quad of `size` world units centred on the model matrix's origin, in its local xy
// plane, visible from both sides (crack overlays, signs).
struct SpriteItem {
  Mat4 model{1.f};
  Vec2 size{1.f, 1.f};
  TexturePtr texture;  // null = white
  Vec2 uvOffset{0.f, 0.f}, uvScale{1.f, 1.f};
  Color color = Color::White();
};

struct ParticleBillboard {
  Vec3 position{0.f};  // world
  float size = 0.1f;   // world units, edge length
  Color color = Color::White();
};

// Camera-facing particles sharing one texture region.
struct ParticleBatch {
  TexturePtr texture;  // null = white
  Vec2 uvOffset{0.f, 0.f}, uvScale{1.f, 1.f};
  std::vector<ParticleBillboard> particles;
};

// A focused object drawn with a coloured rim around its silhouette.
struct OutlineItem {
  MeshPtr mesh;
  Mat4 model{1.f};
  Color color{1.f, 0.85f, 0.2f, 1.f};
  float width = 0.04f;  // world units the rim sticks out
};

struct RenderFrame {
  Vec2i viewport{1280, 720};  // drawable pixels
  CameraData camera;
  bool hasCamera = false;  // without one only the clear colour and the UI are drawn

  DirectionalLightData sun;
  std::vector<PointLightData> pointLights;  // the backend uses the nearest few
  float ambientIntensity = 1.f;
  Color ambientColor{0.4f, 0.4f, 0.42f, 1.f};  // scaled by ambientIntensity
  bool fog = false;
  Color fogColor{0.49f, 0.68f, 0.9f, 1.f};
  float fogStart = 30.f, fogEnd = 60.f;  // world distance from the camera
  SkyData sky;

  std::vector<DrawItem> items;
  std::vector<SpriteItem> sprites;
  std::vector<ParticleBatch> particles;
  std::vector<OutlineItem> outlines;
  float pixelation = 0.f;  // 0 off .. 1 fully pixelated; applies to the 3D image, not the UI

  UIDrawList ui;

  // Empties the lists (keeping their storage for the next frame) and drops camera and sun.
  void Clear() {
    pointLights.clear();
    items.clear();
    sprites.clear();
    particles.clear();
    outlines.clear();
    ui.Clear();
    hasCamera = false;
    sun = {};
    pixelation = 0.f;
  }
};

// The engine's camera transform -> GL eye space. Flipping z keeps every screen position, and the
// clockwise-front faces of the left-handed world stay clockwise on screen.
Mat4 ViewMatrix(Vec3 position, Quat rotation);
Mat4 ProjectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip);

}  // namespace eng
