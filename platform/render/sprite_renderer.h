// World-space sprites (a textured quad in the object's local xy plane, seen from both sides),
// the outline shown around focused objects, and the full-screen pixelation effect.
#pragma once
#include "platform/core/object.h"
#include "platform/render/render_contributor.h"
#include "platform/render/texture.h"

namespace eng {

class SpriteRenderer : public Component, public RenderContributor {
 public:
  TexturePtr sprite;  // null = white
  Vec2 uvOffset{0.f, 0.f}, uvScale{1.f, 1.f};
  Color color = Color::White();  // alpha fades the sprite
  Vec2 size{1.f, 1.f};           // world units before the transform's scale

  void Contribute(FrameBuildContext& ctx) override;
};

// While enabled, the meshes of this object and its children get a coloured rim.
class Outline : public Component, public RenderContributor {
 public:
  Color color{1.f, 0.85f, 0.2f, 1.f};
  float width = 0.04f;  // world units

  void Contribute(FrameBuildContext& ctx) override;
};

// Pixelates the 3D picture: strength 0 is off, 1 fully applied. The strongest enabled one wins.
class PixelationEffect : public Component, public RenderContributor {
 public:
  float strength = 0.f;

  void Contribute(FrameBuildContext& ctx) override;
};

}  // namespace eng
