// Builds the player's run-report section.
#include "player/controller/player_report.h"

#include "meta/save/gdata.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "player/managers/block_interaction.h"
#include "player/managers/game_manager.h"

using namespace eng;

namespace {
Json Array3(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
// Euler angles folded into (-180, 180], so a small downward pitch reads 10 rather than 350.
Vec3 Signed(Vec3 e) {
  for (int i = 0; i < 3; ++i)
    if (e[i] > 180.f) e[i] -= 360.f;
  return e;
}
}  // namespace

Json PlayerReportSection(const Transform& body, const Transform* camera) {
  Json j = Json::object();
  j["position"] = Array3(body.position());
  Vec3 rot = Signed(body.eulerAngles());
  if (camera) rot.x = Signed(camera->eulerAngles()).x;
  j["rotation"] = Array3(rot);
  // The cell digging would remove now: the interactor's own ray length, terrain hits only.
  j["looked_at_cell"] = nullptr;
  BlockInteraction* wi = GameManager::instance ? GameManager::instance->worldInteractor.get() : nullptr;
  if (Vec3i cell; wi && wi->LookedAtCell(cell)) j["looked_at_cell"] = Json::array({cell.x, cell.y, cell.z});
  j["blocks_dug"] = wi ? wi->blocksDug : 0;
  j["blocks_placed"] = wi ? wi->blocksPlaced : 0;
  j["coins"] = GData::Instance ? Json(GData::Instance->Coins.Value()) : Json(nullptr);
  j["time_scale"] = Time::timeScale();
  return j;
}
