// The look ray, the dig/place/cooker edit, the crack overlay and the material choice.
#include "world/interaction/world_interactor.h"

#include <algorithm>

#include "ads/controller/ads_manager_brikora.h"
#include "ads/controller/free_mode_ad_brikora.h"
#include "meta/audio/audio_manager_new.h"
#include "meta/save/gdata.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "player/managers/game_manager.h"
#include "player/managers/ui_manager.h"
#include "world/interaction/look_ray.h"
#include "world/voxels/block_family.h"
#include "world/voxels/chunk.h"
#include "world/voxels/world.h"

using namespace eng;

// Turns the cell under the screen centre into block edits, a crack overlay and a material choice.
// HandleInteraction, UpdateCrackEffect and LookedAtCell share one path: LookUp casts the ray, then
// FaceCells names the solid cell and the one before it, so overlay and edit agree on the block.
// SelectBlockMaterial and CheckBlocks work on the choice instead: the first sets newBlockMatIndex,
// the second redraws the marks from the game data. The two halves meet when a block is placed,
// where GetGlobalMaterialIndex turns that choice into an index of the world's own material list.
void WorldInteractor::Start() { CheckBlocks(0); }

void WorldInteractor::Update() {
  World* world = World::currentWorld();
  if (!world) return;
  // With an empty catalogue last is -1; the max below then keeps placeBlock at 1 instead of
  // letting it go negative.
  const int32_t last = int32_t(world->blockDefs.size()) - 1;
  if (placeBlock <= 0) placeBlock = 1;
  if (placeBlock > last) placeBlock = std::max(1, last);
}

bool WorldInteractor::LookUp(RaycastHit& hit, Chunk** chunk) const { return look_ray::Cast(RayDistance, hit, chunk); }

// A false return can leave cell unwritten, so callers must test the result before using it.
bool WorldInteractor::LookedAtCell(Vec3i& cell) const {
  RaycastHit hit;
  Chunk* chunk = nullptr;
  if (!LookUp(hit, &chunk) || !chunk) return false;
  Vec3i fresh;
  look_ray::FaceCells(hit, *chunk, cell, fresh);
  return true;
}

// Digging and cooker switching return before the distance limits, so those limits apply to placing
// alone.
void WorldInteractor::HandleInteraction(bool triggerRemove) {
  World* world = World::currentWorld();
  if (!world) return;
  const int32_t cooker = world->FindBlockDefByName("Cooker");
  const int32_t cookerActive = world->FindBlockDefByName("CookerActive");

  RaycastHit hit;
  Chunk* chunk = nullptr;
  if (!LookUp(hit, &chunk) || !chunk) return;
  const Vec3 origin = chunk->transform().position();
  Vec3i lookedI, newI;
  // A hit at (3.2, 5, 7.6) on a top face, normal (0, 1, 0), gives looked cell (3, 4, 7) and new
  // cell (3, 5, 7).
  look_ray::FaceCells(hit, *chunk, lookedI, newI);
  const Vec3 newCell = Vec3(newI), lookedCell = Vec3(lookedI);
  const Vec3 self = transform().position();
  // Measured to cell centres: from (3.5, 6.6, 7.5), new cell (3, 5, 7) has its centre at (3.5,
  // 5.5, 7.5), 1.1 away and under the default 2.7.
  const float dNew = glm::length(self - (newCell + Vec3(midOffset)));
  const float dOld = glm::length(self - (lookedCell + Vec3(midOffset)));
  // The chunk's block calls take cells relative to its origin, while particles and the debug
  // fields use world cells.
  const Vec3i localOld = FloorToCell(lookedCell - origin);
  const Vec3i localNew = FloorToCell(newCell - origin);

  // Read before any edit, because the break sound below still needs the kind of block that was
  // there.
  const int32_t target = chunk->GetBlockAt(localOld);
  d_targetBlock = target;
  d_worldHitPoint = newCell;
  d_worldBlockPoint = lookedCell;
  d_targetNewBlockDistance = dNew;
  d_targetExistingBlockDistance = dOld;

  if (triggerRemove) {
    chunk->RemoveBlockAt(localOld, true);
    ++blocksDug;
    if (AudioManagerNew* audio = AudioManagerNew::Instance; audio && target > 0 && target < int32_t(world->blockDefs.size()))
      audio->Play(std::string("Break") + block_family::Of(world->blockDefs[size_t(target)].name));
    SpawnParticle(lookedCell, breakParticleTemplate);
    return;
  }
  // A missing cooker entry (-1) must not match a cell outside the chunk (also -1).
  if (target >= 0 && target == cooker && cookerActive >= 0) {
    // Switching needs both catalogue entries; if either is missing, the press falls through to
    // ordinary placing.
    chunk->SetBlockAt(localOld, cookerActive, true);
    SpawnParticle(lookedCell, cookerParticleTemplate);
    return;
  }
  if (target >= 0 && target == cookerActive && cooker >= 0) {
    chunk->SetBlockAt(localOld, cooker, true);
    SpawnParticle(lookedCell, cookerParticleTemplate);
    return;
  }
  // Either distance alone is enough to refuse.
  if (dNew < minNewBlockDistance || dOld < minExistingBlockDistance) {
    // The rule stays; the player is told why nothing appeared (the outline turns red too).
    placeRefused = true;
    refusedCell = lookedI;
    if (UIManager* ui = UIManager::Instance) ui->ShowNotification(kTooCloseText);
    return;
  }
  placeRefused = false;
  // Looking up the index may append the material to the world's list, so it is done before the
  // insert that refers to it. -1 means no usable choice.
  const int32_t mat = GetGlobalMaterialIndex();
  chunk->InsertBlockAt(localNew, placeBlock, true, mat);
  ++blocksPlaced;
  if (AudioManagerNew* audio = AudioManagerNew::Instance) audio->Play("Place");
  SpawnParticle(newCell, placeParticleTemplate);
}

// New materials go at the end, so indexes already handed out keep their meaning. With 12 world
// materials, a first-time choice becomes index 12, and later calls find it there again.
int32_t WorldInteractor::GetGlobalMaterialIndex() {
  if (newBlockMat.empty() || newBlockMatIndex < 0 || newBlockMatIndex >= int32_t(newBlockMat.size())) return -1;
  const MaterialPtr& chosen = newBlockMat[newBlockMatIndex];
  World* world = World::currentWorld();
  if (!chosen || !world) return -1;
  auto& mats = world->materials;
  auto it = std::find(mats.begin(), mats.end(), chosen);
  if (it != mats.end()) return int32_t(it - mats.begin());
  mats.push_back(chosen);
  return int32_t(mats.size()) - 1;
}

// Zero progress and a ray that meets nothing both end at the last line, which hides the crack.
void WorldInteractor::UpdateCrackEffect(float progress) {
  GameManager* gm = GameManager::instance;
  SpriteRenderer* crack = gm ? gm->crack.get() : nullptr;
  if (!crack) return;
  if (progress > 0.f) {
    RaycastHit hit;
    Chunk* chunk = nullptr;
    if (LookUp(hit, &chunk)) {
      if (!chunk) return;  // aimed at something else: the crack stays as it was
      // Centred on the aimed face of the block the dig would empty (the one the outline frames),
      // not on the hit point, so the unit-sized crack covers that face and nothing beyond it.
      Vec3i looked, fresh;
      look_ray::FaceCells(hit, *chunk, looked, fresh);
      const Vec3 face = Vec3(fresh - looked);
      crack->gameObject()->SetActive(true);
      // For looked cell (3, 4, 7) and face (0, 1, 0) this gives (3.5, 5.01, 7.5); the extra 0.01
      // keeps the sprite from lying in the same plane as the block face.
      crack->transform().SetPosition(Vec3(looked) + Vec3(0.5f) + (0.5f + 0.01f) * face);
      crack->transform().SetRotation(LookRotation(face));
      crack->color.a = progress;
      return;
    }
  }
  crack->gameObject()->SetActive(false);
}

// Child 0 of each button is its selection mark and child 1 its lock. All selection marks are
// cleared before one is set, so a value outside the button list leaves none showing.
void WorldInteractor::CheckBlocks(int value) {
  GData* data = GData::Instance;
  if (!data) return;
  UIManager* ui = UIManager::Instance;
  if (!ui) return;
  const auto& buttons = ui->blockAdGameobjects;
  const auto& levels = data->LevelsArray.Value();
  auto child = [&](int i, int c) -> GameObject* {
    if (i < 0 || i >= int(buttons.size()) || !buttons[i]) return nullptr;
    Transform* t = buttons[i]->transform().GetChild(c);
    return t ? t->gameObject() : nullptr;
  };
  for (int i = 0; i < kSelectableCount; ++i) {
    if (GameObject* selected = child(i, 0)) selected->SetActive(false);
    // A button beyond the end of the saved array counts as locked.
    const bool unlocked = i < int(levels.size()) && levels[i] == 1;
    if (GameObject* locked = child(i, 1)) locked->SetActive(!unlocked);
  }
  if (GameObject* selected = child(value, 0)) selected->SetActive(true);
}

void WorldInteractor::SelectBlockMaterial(int index) {
  auto choose = [this](int i) {
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp is undefined
    // when its upper bound is below its lower.
    newBlockMatIndex = std::clamp(i, 0, std::max(0, int(newBlockMat.size()) - 1));
  };
  GData* data = GData::Instance;
  const auto* levels = data ? &data->LevelsArray.Value() : nullptr;
  // Without game data (a test scene) nothing is locked.
  const bool unlocked = !data || (index >= 0 && index < int(levels->size()) && (*levels)[index] == 1);
  if (unlocked) {
    choose(index);
  } else if (index >= 0 && index < int(levels->size())) {
    // An index outside the saved array gets no advertisement, and the choice stays unchanged.
    if (AdsManager_Brikora* ads = AdsManager_Brikora::instance) {
      if (ads->IsRewardedAvailable() && FreeModeAd_Brikora::instance) FreeModeAd_Brikora::instance->HideAD();
      // The callback may run after this object is gone, so it holds a Ref and checks it rather
      // than capturing this.
      Ref<WorldInteractor> self(this);
      ads->ShowRewarded([self, index] {
        WorldInteractor* w = self.get();
        if (!w) return;
        if (GData* d = GData::Instance) d->SetArrayValue(d->LevelsArray, index, 1);
        w->newBlockMatIndex = std::clamp(index, 0, std::max(0, int(w->newBlockMat.size()) - 1));
        if (FreeModeAd_Brikora::instance) FreeModeAd_Brikora::instance->ShowAD();
        // The CheckBlocks at the end of the function may already have run with the old choice, so
        // the reward redraws the marks itself.
        w->CheckBlocks(index);
      });
    }
  }
  // The mark shows what Place will use: a locked choice that was not unlocked leaves it where it was.
  CheckBlocks(newBlockMatIndex);
}

void WorldInteractor::SpawnParticle(Vec3 pos, const Template& particleTemplate) {
  if (!particleTemplate) return;
  GameObject* fx = Instantiate(particleTemplate, pos + Vec3(0.5f), Identity());
  if (fx) Destroy(fx, 2.f);
}
