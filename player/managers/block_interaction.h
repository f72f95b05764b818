// BlockInteraction: the block interaction (digging, placing, the material choice) as the player's
// own code sees it. WorldInteractor implements it in world/interaction, a library built above this
// one (it drives the held tool, the HUD and the game data); GameManager holds it, and the desktop
// controls and the player's run report read it through this interface alone.
#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

class BlockInteraction : public eng::Component {
 public:
  // Entry of the selectable materials now chosen (one per selection button).
  virtual int ChosenMaterial() const = 0;
  // The world cell a completed dig would empty now; false when the look ray meets no terrain
  // within the interaction's reach.
  virtual bool LookedAtCell(eng::Vec3i& cell) const = 0;

  // Blocks dug out and placed so far (cooker switches not counted), for the run report.
  int blocksDug = 0;
  int blocksPlaced = 0;
  // The last place was refused as too close to the player: the looked-at cell it aimed at. The
  // aimed block's outline shows red while the aim stays on that cell (and forgets it after).
  bool placeRefused = false;
  eng::Vec3i refusedCell{0};
};
