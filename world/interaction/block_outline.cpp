// BlockOutline: the aimed-block frame's mesh and its per-frame placement.
#include "world/interaction/block_outline.h"

#include <array>

#include "platform/render/mesh_renderer.h"

using namespace eng;

namespace {

// Appends the axis-aligned box [lo, hi] as 8 corners and 12 triangles.
void AppendBox(Mesh& m, Vec3 lo, Vec3 hi) {
  const auto base = uint32_t(m.vertices.size());
  for (int i = 0; i < 8; ++i) m.vertices.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
  // Corner i has bit 0 = x, bit 1 = y, bit 2 = z. Two triangles per side.
  static constexpr std::array<uint32_t, 36> kTris = {0, 2, 3, 0, 3, 1,  4, 5, 7, 4, 7, 6,  0, 1, 5, 0, 5, 4,
                                                     2, 6, 7, 2, 7, 3,  0, 4, 6, 0, 6, 2,  1, 3, 7, 1, 7, 5};
  for (uint32_t t : kTris) m.submeshes[0].push_back(base + t);
}

}  // namespace

MeshPtr BlockOutline::BuildFrameMesh(float lineWidth, float grow) {
  auto m = std::make_shared<Mesh>();
  m->name = "BlockOutline";
  m->submeshes.resize(1);
  const float h = lineWidth * 0.5f;
  const float lo = -grow, hi = 1.f + grow;
  for (float a : {lo, hi})
    for (float b : {lo, hi}) {
      AppendBox(*m, {lo - h, a - h, b - h}, {hi + h, a + h, b + h});  // along x
      AppendBox(*m, {a - h, lo - h, b - h}, {a + h, hi + h, b + h});  // along y
      AppendBox(*m, {a - h, b - h, lo - h}, {a + h, b + h, hi + h});  // along z
    }
  m->RecalculateNormals();
  m->RecalculateBounds();
  m->MarkChanged();
  return m;
}

void BlockOutline::Awake() {
  GameObject* g = gameObject();
  auto* filter = g->GetComponent<MeshFilter>();
  if (!filter) filter = g->AddComponent<MeshFilter>();
  filter->mesh = BuildFrameMesh(lineWidth, grow);
  renderer_ = g->GetComponent<MeshRenderer>();
  if (!renderer_) renderer_ = g->AddComponent<MeshRenderer>();
  auto make = [](Color c) {
    auto mat = Material::Create(ShaderKind::Unlit, nullptr, c);
    mat->name = "BlockOutline";
    mat->doubleSided = true;
    return mat;
  };
  normal_ = make(color);
  refusedMat_ = make(refusedColor);
  renderer_->sharedMaterials = {normal_};
  renderer_->SetEnabled(false);  // nothing aimed at yet
}

void BlockOutline::LateUpdate() {
  if (!renderer_) return;
  BlockInteraction* aim = interactor.get();
  Vec3i cell;
  const bool shown = aim && aim->LookedAtCell(cell);
  if (shown) transform().SetPosition(Vec3(cell));
  if (renderer_->enabled() != shown) renderer_->SetEnabled(shown);
  // A refusal belongs to the block it aimed at: looking elsewhere ends it.
  if (aim && aim->placeRefused && (!shown || cell != aim->refusedCell)) aim->placeRefused = false;
  const bool refused = shown && aim->placeRefused;
  if (refused != refused_) {
    refused_ = refused;
    renderer_->sharedMaterials = {refused ? refusedMat_ : normal_};
  }
}
