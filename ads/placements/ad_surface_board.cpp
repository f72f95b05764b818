// AdSurfaceBoard: the creative's pixels become the poster's texture, once.
#include "ads/placements/ad_surface_board.h"

#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/services/services.h"
#include "player/props/custom_interaction.h"

void AdSurfaceBoard::Update() {
  // Polls every frame until a creative is on the poster; after that, a non-empty name ends the
  // work here.
  if (!showing.empty() || !poster) return;
  eng::IAdSurfaces& service = eng::Services::AdSurfaces();
  if (!service.initialized()) return;
  std::string id = surfaceId;
  if (id.empty())
    if (auto* ci = gameObject()->GetComponent<CustomInteraction>()) id = ci->surfaceId;
  const eng::AdSurfaceCreative* c = service.Creative(id);
  // The buffer must hold exactly four bytes per pixel: 300 x 250 needs 300000. Widening to size_t
  // before multiplying avoids int overflow. A creative that fails is simply asked for again next
  // frame.
  if (!c || c->width <= 0 || c->height <= 0 || c->rgba.size() != size_t(c->width) * size_t(c->height) * 4) return;
  auto tex = std::make_shared<eng::Texture>(c->width, c->height);
  tex->name = c->name;
  tex->rgba = c->rgba;
  tex->filter = eng::TextureFilter::Nearest;
  tex->wrapU = tex->wrapV = eng::TextureWrap::Clamp;
  tex->MarkChanged();
  poster->SetSharedMaterial(eng::Material::Create(eng::ShaderKind::Unlit, tex));
  showing = c->name;
}
