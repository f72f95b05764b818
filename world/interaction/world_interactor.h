// WorldInteractor: digging, placing and cooker switching at the cell the player looks at. A ray
// from the centre of the screen gives the looked-at cell (just behind the hit face) and the new
// cell (just in front of it); digging empties the first, placing fills the second with
// `placeBlock` in the chosen material. It also draws the crack overlay while a dig is held and
// keeps the choice among the 20 selectable materials, locked ones being unlocked by a rewarded
// advertisement and remembered in the game data's `LevelsArray`.
//
// Usage (scene): one per game scene, on the player's camera object (its position is where the
// distance limits are measured from). Set `newBlockMat` to the 20 selectable materials (one per
// selection button) and the three particle templates; GameManager.worldInteractor points at it
// and GameManager.crack is the overlay. Bind selection button i to SelectBlockMaterial(i). The
// player's own collider should be on the "Ignore Raycast" layer, so the look ray passes it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "player/managers/block_interaction.h"

class Chunk;
namespace eng {
struct RaycastHit;
}

class WorldInteractor : public BlockInteraction {
 public:
  // Block Settings
  int32_t placeBlock = 1;                 // catalogue index placed; kept in [1, size - 1]
  float minNewBlockDistance = 2.7f;       // least distance to the centre of the new cell
  float minExistingBlockDistance = 2.7f;  // least distance to the centre of the looked-at cell
  float timeToInteract = 0.3f;            // unused: the buttons own the timing
  float RayDistance = 5.f;                // look ray length, world units
  // Block Materials
  std::vector<eng::MaterialPtr> newBlockMat;  // selectable materials, one per selection button
  int32_t newBlockMatIndex = 0;               // chosen entry of newBlockMat
  // Particles (each instantiated at a cell + 0.5 and destroyed 2 s later)
  eng::Template breakParticleTemplate;
  eng::Template placeParticleTemplate;
  eng::Template cookerParticleTemplate;
  // Debug Info (world cells and distances of the last interaction)
  int32_t d_targetBlock = 0;
  eng::Vec3 d_worldHitPoint{0.f};    // last new (placement) cell
  eng::Vec3 d_worldBlockPoint{0.f};  // last looked-at cell
  float d_targetNewBlockDistance = 0.f;
  float d_targetExistingBlockDistance = 0.f;
  float midOffset = 0.5f;  // cell corner -> centre for the distance tests

  static constexpr int kSelectableCount = 20;
  // The hint a place refused for being too close shows on the HUD's notification bar.
  static constexpr const char* kTooCloseText = "Too close to place";

  void Start() override;
  void Update() override;

  // true digs the looked-at block; false switches a cooker or places a block.
  void HandleInteraction(bool triggerRemove);
  // progress > 0 shows the crack on the looked-at face with that opacity; else hides it.
  void UpdateCrackEffect(float progress);
  void SelectBlockMaterial(int index);
  void CheckBlocks(int value);
  // Index of the chosen material in World.materials (appended on first use), or -1.
  int32_t GetGlobalMaterialIndex();
  void SpawnParticle(eng::Vec3 pos, const eng::Template& particleTemplate);

  // BlockInteraction
  int ChosenMaterial() const override { return newBlockMatIndex; }
  bool LookedAtCell(eng::Vec3i& cell) const override;

 private:
  // The shared look-up (look_ray.h) with this interactor's ray length.
  bool LookUp(eng::RaycastHit& hit, Chunk** chunk) const;
};
