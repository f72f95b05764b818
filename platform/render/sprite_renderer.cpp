// Sprites, outlines and pixelation into the frame.
#include "platform/render/sprite_renderer.h"

#include "platform/render/mesh_renderer.h"

namespace eng {

// Turns each component's current state into data on the frame being built; nothing is drawn here.
// Sprites and outlines are appended to lists, while pixelation is a single value shared by its
// contributors.
void SpriteRenderer::Contribute(FrameBuildContext& ctx) {
  if (color.a <= 0.f) return;
  if (!(ctx.cullingMask & Layers::Mask(gameObject()->layer()))) return;
  ctx.frame.sprites.push_back({transform().localToWorldMatrix(), size, sprite, uvOffset, uvScale, color});
}

void Outline::Contribute(FrameBuildContext& ctx) {
  for (MeshFilter* f : gameObject()->GetComponentsInChildren<MeshFilter>()) {
    if (!f->mesh) continue;
    auto* r = f->gameObject()->GetComponent<MeshRenderer>();
    // A mesh with no renderer still gets its outline; a renderer that is switched off suppresses
    // it.
    if (r && !r->isActiveAndEnabled()) continue;
    ctx.frame.outlines.push_back({f->mesh, f->transform().localToWorldMatrix(), color, width});
  }
}

void PixelationEffect::Contribute(FrameBuildContext& ctx) {
  ctx.frame.pixelation = std::max(ctx.frame.pixelation, Clamp01(strength));
}

}  // namespace eng
