// AdSurfaceBoard: the poster of an in-game ad board. Once the ad-surface service is up it asks for
// the creative of the board's surface and puts it on the poster's renderer; until then (and when
// the service has nothing) the poster keeps its own blank material.
//
// Usage (scene): on the board beside its CustomInteraction; `poster` is the renderer of a quad
// in front of the board.
#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"

class AdSurfaceBoard : public eng::Component {
 public:
  eng::Ref<eng::MeshRenderer> poster;
  std::string surfaceId;  // empty: the CustomInteraction's on the same object

  // --- State ---
  std::string showing;  // name of the creative on the poster, empty before one arrives

  void Update() override;
};
