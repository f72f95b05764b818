// Mesh renderer materials and frame contribution.
#include "platform/render/mesh_renderer.h"

namespace eng {

void MeshRenderer::SetSharedMaterial(MaterialPtr m) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(std::move(m));
  else
    sharedMaterials[0] = std::move(m);
}

// A slot counts as private while both lists hold the same pointer. Assigning another material to
// sharedMaterials[index] therefore ends that state by itself, with no flag to reset.
bool MeshRenderer::HasPrivateMaterial(int index) const {
  return index >= 0 && size_t(index) < sharedMaterials.size() && size_t(index) < copies_.size() &&
         copies_[index] && copies_[index] == sharedMaterials[index];
}

// The clone replaces the entry in sharedMaterials, because Contribute reads that list alone; other
// renderers keep the original. If the slot was reassigned since, the next call clones the new
// material and overwrites the old copy.
MaterialPtr MeshRenderer::material(int index) {
  if (index < 0 || size_t(index) >= sharedMaterials.size() || !sharedMaterials[index]) return nullptr;
  if (HasPrivateMaterial(index)) return copies_[index];
  if (copies_.size() < sharedMaterials.size()) copies_.resize(sharedMaterials.size());
  copies_[index] = sharedMaterials[index]->Clone();
  sharedMaterials[index] = copies_[index];
  return copies_[index];
}

const std::vector<MaterialPtr>& MeshRenderer::materials() {
  for (int i = 0; i < int(sharedMaterials.size()); ++i) material(i);
  return sharedMaterials;
}

void MeshRenderer::Contribute(FrameBuildContext& ctx) {
  auto* filter = gameObject()->GetComponent<MeshFilter>();
  if (!filter || !filter->mesh || filter->mesh->submeshes.empty()) return;
  if (!(ctx.cullingMask & Layers::Mask(gameObject()->layer()))) return;
  const Mesh& mesh = *filter->mesh;
  const Mat4 model = transform().localToWorldMatrix();
  if (ctx.frustum.valid) {
    // The world box around the object's bounds: a flat chunk (a cloud slab) or a tall one is
    // dropped where its sphere would still reach into the view.
    const Vec3 centre = Vec3(model * Vec4(mesh.bounds.Center(), 1.f));
    const glm::mat3 axes(model);
    const glm::mat3 reach(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
    const Vec3 half = reach * (mesh.bounds.Size() * 0.5f);
    // Bounds never computed (all zero) must not hide the mesh.
    if (half != Vec3(0.f) && !ctx.frustum.IntersectsBox(centre, half)) return;
  }
  const size_t n = std::min(mesh.submeshes.size(), sharedMaterials.size());
  for (size_t i = 0; i < n; ++i) {
    const MaterialPtr& m = sharedMaterials[i];
    if (!m || mesh.submeshes[i].empty()) continue;
    ctx.frame.items.push_back({filter->mesh, int(i), m, model, m->pass(), viewModel});
  }
}

}  // namespace eng
