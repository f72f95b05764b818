// MeshFilter (which mesh an object shows) and MeshRenderer (with which materials): sub-mesh i
// is drawn with material i; sub-meshes without a material are not drawn. Renderers outside the
// camera's view are culled by the mesh's `bounds`: call RecalculateBounds after moving vertices
// (all-zero bounds are never culled).
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_contributor.h"

namespace eng {

class MeshFilter : public Component {
 public:
  MeshPtr mesh;  // shared; edit it and call MarkChanged to re-upload
  MeshFilter() = default;
  explicit MeshFilter(MeshPtr m) : mesh(std::move(m)) {}
};

class MeshRenderer : public Component, public RenderContributor {
 public:
  std::vector<MaterialPtr> sharedMaterials;  // may be shared with other renderers
  // Drawn over the world in a depth range of its own, as a first-person held tool is: walls it
  // reaches into never cut it. Its sub-meshes still hide one another by depth.
  bool viewModel = false;

  MeshRenderer() = default;
  explicit MeshRenderer(std::vector<MaterialPtr> materials) : sharedMaterials(std::move(materials)) {}

  MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's own copy of material `index` (made on first use and kept; later calls
  // return the same copy). Null when there is no material at that index.
  MaterialPtr material(int index = 0);
  // Private copies of every material.
  const std::vector<MaterialPtr>& materials();
  // The copies this renderer owns (they die with it).
  bool HasPrivateMaterial(int index) const;

  void Contribute(FrameBuildContext& ctx) override;

 private:
  std::vector<MaterialPtr> copies_;  // copies_[i] == sharedMaterials[i] when i is private
};

}  // namespace eng
