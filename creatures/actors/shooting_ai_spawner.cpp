// ShootingAISpawner: placement of the creatures, their return after death, their relocation.
#include "creatures/actors/shooting_ai_spawner.h"

#include "creatures/actors/ai_jump_on_box.h"
#include "platform/core/report.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace eng;

void ShootingAISpawner::Start() {
  lastPlayerPosition = PlayerPosition();
  RespawnAllObjects();
}

Json ShootingAISpawner::ReportJson() const {
  int shots = 0, deaths = 0;
  // The active creature nearest the player (world position), for drivers that aim at it.
  Json nearest = nullptr;
  // Larger than the distances expected here, so the first active creature becomes the nearest;
  // with none active, nearest stays null.
  float best = 1e30f;
  const Vec3 p = PlayerPosition();
  for (const Ref<GameObject>& g : objectsToSpawn)
    if (g)
      if (auto* c = g->GetComponent<AIJumpOnBox>()) {
        // Shots and deaths are summed before the active test, so a dead creature's counts stay in
        // the totals.
        shots += c->shotsFired;
        deaths += c->deaths;
        const Vec3 at = g->transform().position();
        if (g->activeInHierarchy() && glm::length(at - p) < best) {
          best = glm::length(at - p);
          nearest = Json::array({at.x, at.y, at.z});
        }
      }
  return Json{{"active", ActiveCount()}, {"shots", shots}, {"deaths", deaths}, {"nearest", nearest}};
}

void CreatureReport::Start() {
  // The section can be read after this component is gone, so the callback goes through a Ref and
  // answers null then.
  Ref<CreatureReport> self(this);
  section_ = Report::AddSection("creatures", [self]() -> Json {
    CreatureReport* r = self.get();
    if (!r) return nullptr;
    if (!r->spawner) return Json{{"active", 0}, {"shots", 0}, {"deaths", 0}, {"nearest", nullptr}};
    return r->spawner->ReportJson();
  });
}

void CreatureReport::OnDestroy() {
  if (section_ >= 0) Report::RemoveSection(section_);
  section_ = -1;
}

void ShootingAISpawner::Update() {
  // This runs before the distance test, so a creature brought back here already counts as active
  // and is placed a second time if the player has also moved far.
  RespawnInactiveObjects();
  if (PlayerMovedFar()) {
    RespawnActiveObjects();
    lastPlayerPosition = PlayerPosition();
  }
}

void ShootingAISpawner::RespawnAllObjects() {
  std::vector<Vec3> used;
  for (const Ref<GameObject>& g : objectsToSpawn)
    if (GameObject* obj = g.get()) RespawnObject(obj, used);
}

void ShootingAISpawner::RespawnInactiveObjects() {
  std::vector<Vec3> used;
  // The places of the living are gathered first, so a returning creature is tested against all of
  // them, and then against those returned before it.
  for (const Ref<GameObject>& g : objectsToSpawn)
    if (g && g->activeSelf()) used.push_back(g->transform().position());
  for (const Ref<GameObject>& g : objectsToSpawn)
    if (GameObject* obj = g.get(); obj && !obj->activeSelf()) RespawnObject(obj, used);
}

void ShootingAISpawner::RespawnActiveObjects() {
  // Starts empty: the old places of objects later in the list do not count, since they are about
  // to be left.
  std::vector<Vec3> used;
  for (const Ref<GameObject>& g : objectsToSpawn) {
    GameObject* obj = g.get();
    if (!obj) continue;
    if (obj->activeSelf()) RespawnObject(obj, used);
    used.push_back(obj->transform().position());  // later objects keep their distance from it
  }
}

void ShootingAISpawner::RespawnObject(GameObject* obj, std::vector<Vec3>& usedPositions) {
  Vec3 pos = DrawPlace();
  // The last candidate is used even if it fails the test, so a crowded area costs spacing but
  // never leaves an object unplaced or the loop running.
  for (int redraws = 0; !IsPositionValid(pos, usedPositions) && redraws < kMaxRedraws; ++redraws) pos = DrawPlace();
  obj->transform().SetPosition(pos);
  obj->SetActive(true);
  if (auto* c = obj->GetComponent<Collider>()) c->SetEnabled(true);
  if (auto* body = obj->GetComponent<Rigidbody>()) {
    body->isKinematic = false;
    // Speed from before the move would otherwise carry on at the new place.
    body->SetVelocity(Vec3(0.f));
  }
  usedPositions.push_back(pos);
}

int ShootingAISpawner::ActiveCount() const {
  int n = 0;
  for (const Ref<GameObject>& g : objectsToSpawn)
    if (g && g->activeInHierarchy()) ++n;
  return n;
}
