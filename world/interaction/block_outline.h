// BlockOutline: a thin dark frame round the block the player aims at while it is within reach
// (the block interaction's look ray meets terrain), so a player sees which block a dig empties
// and which face a placed block goes against. It turns red while the aim stays on a block where
// a place was just refused as too close. The crack overlay and the placing rules are not
// touched: the frame only shows the aim.
//
// Usage (scene): on an object of its own at the world root; set `interactor`. It adds its mesh
// holder and renderer at creation and moves its object to the aimed cell after every frame's
// updates (so it follows the camera of the same frame).
#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "player/managers/block_interaction.h"

namespace eng {
class MeshRenderer;
}

class BlockOutline : public eng::Component {
 public:
  eng::Ref<BlockInteraction> interactor;
  eng::Color color{0.06f, 0.06f, 0.07f, 1.f};
  eng::Color refusedColor{0.9f, 0.12f, 0.1f, 1.f};  // a place there was refused as too close
  float lineWidth = 0.016f;  // world units, each of the twelve edges' thickness
  float grow = 0.004f;       // the frame stands this far off the block's faces (no depth fight)

  void Awake() override;
  void LateUpdate() override;

  // The frame of the unit cell [0, 1]^3: twelve thin boxes along its edges, one sub-mesh, no
  // texture coordinates. Drawn double-sided, so the boxes' winding does not matter.
  static eng::MeshPtr BuildFrameMesh(float lineWidth, float grow);
  // Whether the frame shows the refused colour now.
  bool showsRefused() const { return refused_; }

 private:
  eng::MeshRenderer* renderer_ = nullptr;
  eng::MaterialPtr normal_, refusedMat_;
  bool refused_ = false;
};
