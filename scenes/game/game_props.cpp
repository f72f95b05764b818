// The interactive props and their event lists.
#include "scenes/game/game_props.h"

#include <string>
#include <vector>

#include "ads/placements/ad_surface_board.h"
#include "assets/models/prop_models.h"
#include "creatures/actors/black_hole_spawner.h"
#include "creatures/actors/character_spawner.h"
#include "creatures/portals/runestone_controller.h"
#include "creatures/actors/random_object_activator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/selectable.h"
#include "player/managers/ui_manager.h"
#include "player/props/custom_interaction.h"
#include "player/props/focus_triggers.h"
#include "player/props/moving_props.h"
#include "scenes/game/game_world.h"
#include "scenes/portaldemo/portal_demo_scene.h"

namespace scenes {

using namespace eng;

namespace {

// A mesh of `model` on a new child of `parent` (or a root) at `local`.
GameObject* Model(const std::string& name, const models::VoxelModel& model, Transform* parent, Vec3 local,
                  MeshPtr* out = nullptr) {
  GameObject* g = CreateGameObject(name, parent);
  g->transform().SetLocalPosition(local);
  MeshPtr mesh = models::BuildVoxelMesh(model);
  g->AddComponent<MeshFilter>(mesh);
  g->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{models::VoxelMaterial()});
  if (out) *out = mesh;
  return g;
}

// A root standing on the ground at start + offset, turned by `yaw`.
GameObject* Standing(const std::string& name, Vec3 at, float yaw) {
  // The height in `at` is provisional, since PlaceOnGround settles the root later. Parts of a prop
  // therefore have to be children placed in local space, as the callers do, or they would stay
  // behind when the root moves.
  GameObject* g = CreateGameObject(name);
  g->transform().SetPosition(at);
  g->transform().SetEulerAngles({0.f, yaw, 0.f});
  g->AddComponent<PlaceOnGround>();
  return g;
}

// The collider of the focus ray and the outline, on the interactive root itself.
Pellmar_RaycastTriggerEvent* Interactive(GameObject* root, Vec3 size, Vec3 centre) {
  auto* box = root->AddComponent<BoxCollider>();
  box->size = size;
  box->center = centre;
  root->AddComponent<Outline>();
  // The event component comes back with nothing to do yet: the caller fills TriggerEvents,
  // MidEvent and WaitEvent, the three stages of one use.
  return root->AddComponent<Pellmar_RaycastTriggerEvent>();
}

void Notify(const char* text) {
  // Without a UI manager the message is dropped, so props also work in a scene that has no HUD.
  if (UIManager* ui = UIManager::Instance) ui->ShowNotification(text);
}

// Two effects in one: with `loop` it runs from the start at 14 particles a second living 1.2 s, so
// about 17 are alive at once, drifting slowly upwards in all directions. Without it nothing shows
// until someone calls Play, which throws a single burst of 24 in a narrower cone.
ParticleSystem* Sparkle(GameObject* g, Color color, bool loop) {
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->playOnAwake = loop;
  ps->loop = loop;
  ps->duration = loop ? 1.f : 0.5f;
  ps->burstCount = loop ? 0 : 24;
  ps->rateOverTime = loop ? 14.f : 0.f;
  ps->startLifetime = loop ? 1.2f : 0.8f;
  ps->startSpeed = loop ? 0.4f : 1.6f;
  ps->startSize = 0.1f;
  ps->startColor = color;
  ps->gravityModifier = loop ? -0.05f : 0.2f;
  ps->spreadAngle = loop ? 180.f : 40.f;
  ps->material = Material::Create(ShaderKind::Particle, nullptr, color);
  return ps;
}

// One use runs in three stages: the lid starts to swing and the glint bursts, then the lid stops
// and the message appears, and last the lid shuts.
void Chest(Vec3 at) {
  GameObject* chest = Standing("Chest", at, 0.f);
  Model("ChestBody", models::ChestBase(), &chest->transform(), Vec3(0.f));
  GameObject* hinge = CreateGameObject("LidHinge", &chest->transform());
  // The hinge sits 9/16 up and 5.5/16 behind the chest's centre, and the lid hangs from it at
  // local zero, so turning the hinge swings the lid about its rear edge rather than its middle.
  hinge->transform().SetLocalPosition({0.f, 9.f / 16.f, -5.5f / 16.f});
  Model("ChestLid", models::ChestLid(), &hinge->transform(), Vec3(0.f));
  auto* swing = hinge->AddComponent<RotatorTool>();
  swing->rotationAxis = {1, 0, 0};
  swing->rotationSpeed = -110.f;  // front up: about 110 degrees in the second the lid moves
  GameObject* glint = CreateGameObject("Glint", &chest->transform());
  glint->transform().SetLocalPosition({0.f, 0.55f, 0.f});
  ParticleSystem* sparkle = Sparkle(glint, Color(1.f, 0.85f, 0.3f), false);
  auto* t = Interactive(chest, {1.f, 0.85f, 0.75f}, {0.f, 0.42f, 0.f});
  // The event lists outlive this function, so the lambdas hold Ref handles by value and test them
  // before each use instead of keeping raw pointers.
  Ref<RotatorTool> lid(swing);
  Ref<ParticleSystem> fx(sparkle);
  Ref<GameObject> hingeObj(hinge);
  t->TriggerEvents = {[lid] { if (lid) lid->rotateOnn = true; }, [fx] { if (fx) fx->Play(); }};
  // Nothing here limits the angle: the lid opens as far as it turns before this stage stops it, so
  // a change of the wait or of rotationSpeed changes how wide it opens.
  t->MidEvent = {[lid] { if (lid) lid->rotateOnn = false; },
                 [] { Notify("The chest is empty. Someone got here first!"); }};
  // Setting the closed rotation outright, rather than swinging back, starts each use from the same
  // angle, so small timing differences never add up.
  t->WaitEvent = {[hingeObj] { if (hingeObj) hingeObj->transform().SetLocalRotation(Identity()); }};
}

void LeverAndGate(Vec3 leverAt, Vec3 gateAt) {
  GameObject* gate = Standing("RevolvingGate", gateAt, 0.f);
  auto* zone = gate->AddComponent<BoxCollider>();
  zone->isTrigger = true;
  // The trigger reaches 0.2 past each end of the solid panel and 0.275 past each face (half of 0.8
  // - 0.25), so a body walking up enters it before the panel blocks the way.
  zone->size = {2.4f, 2.f, 0.8f};
  zone->center = {0.f, 1.f, 0.f};
  gate->AddComponent<TriggerRotateY>();
  GameObject* panel = Model("GatePanel", models::GatePanel(), &gate->transform(), Vec3(0.f));
  auto* solid = panel->AddComponent<BoxCollider>();
  solid->size = {2.f, 2.f, 0.25f};
  solid->center = {0.f, 1.f, 0.f};
  // What the lever pushes into the gate's volume: a small kinematic body switched on for a moment.
  GameObject* pulse = CreateGameObject("GatePulse", &gate->transform());
  // This is the centre of the trigger zone, and the 0.2 radius fits within its half depth of 0.4,
  // so the pulse appears wholly inside.
  pulse->transform().SetLocalPosition({0.f, 1.f, 0.f});
  pulse->AddComponent<SphereCollider>()->radius = 0.2f;
  // Kinematic, so neither gravity nor the solid panel it overlaps can push it out of place.
  pulse->AddComponent<Rigidbody>()->isKinematic = true;
  pulse->SetLayer(2);
  // It has to be off between uses: each pull of the lever switches it on and the middle stage
  // switches it off again, which makes every pull a fresh entry into the zone.
  pulse->SetActive(false);

  GameObject* lever = Standing("Lever", leverAt, 0.f);
  Model("LeverBase", models::LeverBase(), &lever->transform(), Vec3(0.f));
  GameObject* pivot = CreateGameObject("LeverPivot", &lever->transform());
  pivot->transform().SetLocalPosition({0.f, 5.f / 16.f, 0.f});
  // The handle rests at -35 degrees and is thrown to +35; the last stage must restore this same
  // angle.
  pivot->transform().SetLocalEulerAngles({-35.f, 0.f, 0.f});
  Model("LeverHandle", models::LeverHandle(), &pivot->transform(), Vec3(0.f));
  auto* t = Interactive(lever, {0.6f, 1.1f, 0.6f}, {0.f, 0.5f, 0.f});
  Ref<GameObject> p(pivot), push(pulse);
  t->TriggerEvents = {[p] { if (p) p->transform().SetLocalEulerAngles({35.f, 0.f, 0.f}); },
                      [push] { if (push) push->SetActive(true); }};
  t->MidEvent = {[push] { if (push) push->SetActive(false); }};
  t->WaitEvent = {[p] { if (p) p->transform().SetLocalEulerAngles({-35.f, 0.f, 0.f}); }};
}

void AdBoard(Vec3 at) {
  GameObject* board = Standing("AdBoard", at, 0.f);
  Model("AdBoardMesh", models::AdBoard(), &board->transform(), Vec3(0.f));
  auto* ci = board->AddComponent<CustomInteraction>();
  ci->surfaceId = "GameBoard_1";
  board->AddComponent<MeshHide>();  // nothing to show offline
  // The poster in front of the board's face (+z), blank until the ad-surface service sends art.
  GameObject* poster = CreateGameObject("AdBoardPoster", &board->transform());
  poster->transform().SetLocalPosition({0.f, 1.4f, 0.31f});
  poster->transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
  poster->AddComponent<MeshFilter>(CreateQuadMesh({2.f, 0.8f}));
  // The poster has a material of its own instead of the models' voxel material, so art put on it
  // stays off the other props.
  auto* posterRenderer = poster->AddComponent<MeshRenderer>(
      std::vector<MaterialPtr>{Material::Create(ShaderKind::Unlit, nullptr, Color(0.98f, 0.98f, 0.96f))});
  board->AddComponent<AdSurfaceBoard>()->poster = Ref<MeshRenderer>(posterRenderer);
  // The focus box shares the poster's centre and is 0.2 larger on each side, so looking at any
  // part of the poster finds the board.
  auto* t = Interactive(board, {2.4f, 1.2f, 0.3f}, {0.f, 1.4f, 0.f});
  Ref<CustomInteraction> c(ci);
  t->TriggerEvents = {[c] { if (c) c->TriggerInteraction(); }};
}

void SpawnPad(Vec3 at, Vec3 start) {
  GameObject* pad = Standing("SpawnPad", at, 0.f);
  Model("SpawnPadMesh", models::SpawnPad(), &pad->transform(), Vec3(0.f));
  GameObject* glow = CreateGameObject("PadGlow", &pad->transform());
  glow->transform().SetLocalPosition({0.f, 0.2f, 0.f});
  Sparkle(glow, Color(0.4f, 0.9f, 1.f), true);
  auto* zone = pad->AddComponent<BoxCollider>();
  zone->isTrigger = true;
  zone->size = {1.6f, 1.f, 1.6f};
  zone->center = {0.f, 0.6f, 0.f};
  auto* cs = pad->AddComponent<CharacterSpawner>();
  cs->parent = pad;
  // Offsets from the start, about 50 and 49 units away on opposite sides.
  const Vec3 far[] = {{40.f, 0.f, 30.f}, {-45.f, 0.f, -20.f}};
  for (int i = 0; i < 2; ++i) {
    // The points are roots, not children of the pad, because each must find the ground at its own
    // far spot.
    GameObject* point = CreateGameObject("FarSpawn" + std::to_string(i));
    point->transform().SetPosition(start + far[i] + Vec3(0.f, 40.f, 0.f));
    const Vec3 back = -far[i];
    point->transform().SetRotation(LookRotation(Vec3(back.x, 0.f, back.z), kUp));  // facing the start
    point->AddComponent<PlaceOnGround>()->offset = 0.05f;
    cs->spawnPoints.push_back(point);
  }
}

void Wisps(Vec3 around, GameObject* player) {
  // Its random pauses start once the start-up world stands (a draw before that would reshape the
  // terrain a seeded run generates).
  GameObject* root = CreateGameObject("Wisps");
  // Switched off before the activator is added, so that it cannot begin early. The starter needs a
  // separate, active object, and the list below is complete before it wakes this one.
  root->SetActive(false);
  auto* act = root->AddComponent<RandomObjectActivator>();
  auto* starter = CreateGameObject("WispsStarter")->AddComponent<ActivateWhenGroundReady>();
  starter->player = player;
  starter->targets.push_back(root);
  const Vec3 spots[] = {{-2.f, 1.5f, -1.f}, {2.5f, 1.8f, 0.5f}, {0.f, 2.2f, 2.f}};
  int i = 0;
  for (Vec3 s : spots) {
    GameObject* w = CreateGameObject("Wisp" + std::to_string(i++));
    w->transform().SetPosition(around + s);
    // The spot's height becomes the clearance above the ground, so the wisps hover at 1.5, 1.8 and
    // 2.2 whatever the terrain does.
    w->AddComponent<PlaceOnGround>()->offset = s.y;
    Sparkle(w, Color(0.6f, 1.f, 0.5f), true);
    act->objects.push_back(w);
  }
}

// A rune stone of the portal set pieces; using it wakes it or puts it back to sleep.
void RuneStone(Vec3 at) {
  GameObject* root = portaldemo::BuildPortalPiece(portaldemo::Piece::RuneStone, at, 180.f);
  root->AddComponent<PlaceOnGround>();
  auto* stone = root->GetComponent<Runestone_Controller>();
  auto* t = Interactive(root, {1.f, 2.2f, 0.7f}, {0.f, 1.05f, 0.f});
  // The stone does everything in its first stage, so there is nothing to wait for afterwards.
  t->mideventwait = 0.f;
  t->lasteventwait = 0.f;
  Ref<Runestone_Controller> s(stone);
  // The state is read from the stone at the moment of use, so the toggle stays right even if
  // something else has changed it.
  t->TriggerEvents = {[s] { if (s) s->ToggleRuneStone(!s->activated); }};
}

void BlackHole(GameObject* player, Button* button) {
  GameObject* hole = CreateGameObject("BlackHole");
  GameObject* body = Model("BlackHoleMesh", models::BlackHoleModel(), &hole->transform(), Vec3(0.f));
  // Its disc glows by itself (unlit), so it reads by day, at dusk and at night alike.
  auto glow = Material::Create(ShaderKind::Unlit);
  glow->name = "BlackHoleGlow";
  glow->useVertexColor = true;
  // Replaces the voxel material that Model assigned; the vertex colours keep the model's own
  // colouring.
  body->GetComponent<MeshRenderer>()->sharedMaterials = {glow};
  auto* light = hole->AddComponent<Light>(LightType::Point);
  light->color = Color(0.7f, 0.35f, 1.f);
  light->intensity = 2.f;
  light->range = 9.f;
  auto* spin = hole->AddComponent<RotatorTool>();
  spin->rotateOnn = true;
  spin->rotationAxis = {0, 0, 1};
  spin->rotationSpeed = 90.f;
  auto* swirl = Sparkle(hole, Color(0.75f, 0.45f, 1.f), true);
  // Overrides the looping defaults after the fact: 60 a second at 1.2 s each keeps about 72
  // particles alive instead of 17.
  swirl->rateOverTime = 60.f;
  swirl->startSpeed = 1.2f;
  swirl->startSize = 0.16f;
  // The spawner lives on its own object, so it does not depend on whether the hole is active. The
  // hole gets no position here; placing it is left to the spawner.
  auto* spawner = CreateGameObject("BlackHoleSpawner")->AddComponent<BlackHoleSpawner>();
  spawner->blackHoleObject = hole;
  spawner->player = player;
  spawner->spawnButton = button;
}

}  // namespace

// `player` and `blackHoleButton` are handed on to components that keep them, so both must exist
// before this is called.
void BuildProps(Vec3 start, GameObject* player, Button* blackHoleButton) {
  // Behind the player's first view (which looks along +z), so the start stays as it was.
  Chest(start + Vec3(2.f, 0.f, -5.f));
  // The gate stands 4 units straight behind its lever, so a player facing the lever from the start
  // side sees it turn.
  LeverAndGate(start + Vec3(-2.f, 0.f, -5.f), start + Vec3(-2.f, 0.f, -9.f));
  AdBoard(start + Vec3(6.f, 0.f, -4.f));
  SpawnPad(start + Vec3(-6.f, 0.f, -3.f), start);
  Wisps(start + Vec3(0.f, 0.f, -7.f), player);
  RuneStone(start + Vec3(3.f, 0.f, -10.f));
  BlackHole(player, blackHoleButton);
}

}  // namespace scenes
