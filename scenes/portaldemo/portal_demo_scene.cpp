// The portal set pieces' generated meshes, materials, lights, particles and sounds, and the demo.
#include "scenes/portaldemo/portal_demo_scene.h"

#include <cmath>
#include <vector>

#include "assets/audio/game_sounds.h"
#include "assets/models/voxel_models.h"
#include "creatures/portals/demo_controller.h"
#include "creatures/portals/portal_controllers.h"
#include "creatures/portals/runestone_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"
#include "player/props/moving_props.h"

namespace portaldemo {

using namespace eng;
using models::VoxelModel;

namespace {

// Builds six portal set pieces out of generated voxel meshes, and a demo scene that shows them.
// Each piece function makes a root at the given place, adds meshes, particles, lights and sounds
// through the small helpers, and hands them to the controller component on that root. Particles
// and sounds do not start by themselves; running them is left to the controllers. BuildPortalPiece
// picks the function for a Piece, and BuildPortalDemoScene uses it to set the six on a ring around
// a camera and passes their controllers to Demo_Controller.
constexpr Color32 C(int r, int g, int b) { return Color32{uint8_t(r), uint8_t(g), uint8_t(b), 255}; }

// Works on a clone, so a tint or a glow set on one piece does not spread to other users of the
// shared voxel material.
MaterialPtr Glowing(Color tint = Color::White()) {
  MaterialPtr m = models::VoxelMaterial()->Clone();
  m->color = tint;
  return m;
}

// A portal surface material: translucent, double-sided, fading with "_PortalFade".
MaterialPtr SurfaceMaterial() {
  MaterialPtr m = Material::Create(ShaderKind::LitTranslucent);
  m->doubleSided = true;
  m->SetColor(portal_fx::kEmissionColor, Color(0.6f, 0.6f, 0.6f));
  return m;
}

// The materials are matched to the mesh's sub-meshes by position, so their order matters to
// callers. A null parent puts the object at the top of the scene.
GameObject* Mesh(const std::string& name, MeshPtr mesh, std::vector<MaterialPtr> mats, Transform* parent, Vec3 local) {
  GameObject* g = CreateGameObject(name, parent);
  g->transform().SetLocalPosition(local);
  g->AddComponent<MeshFilter>(std::move(mesh));
  g->AddComponent<MeshRenderer>(std::move(mats));
  return g;
}

// A voxel mesh with a second sub-mesh: a quad w x h in the model's z = 0 plane, bottom at y0.
MeshPtr WithSurface(const VoxelModel& frame, float w, float h, float y0) {
  MeshPtr m = models::BuildVoxelMesh(frame);
  // The final 1 puts the face into the second sub-mesh, so that it takes the second material in
  // the list given to Mesh, the translucent one.
  AppendFace(*m, {-w * 0.5f, y0, -1.f}, {w, 0, 0}, {0, h, 0}, 1);
  // The face is added after the voxel mesh was built, so the normals and bounds have to be worked
  // out again to include it.
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// Sets up a steady stream rather than bursts. It stays silent until something plays it. A negative
// gravity makes the particles drift upwards, as the rune stone's motes and the rift's smoke do.
ParticleSystem* Effect(Transform* parent, const std::string& name, Vec3 local, float rate, float speed, float size,
                       float life, float spread = 180.f, float gravity = 0.f) {
  GameObject* g = CreateGameObject(name, parent);
  g->transform().SetLocalPosition(local);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = true;
  ps->duration = 1.f;
  ps->burstCount = 0;
  ps->rateOverTime = rate;
  ps->startSpeed = speed;
  ps->startSize = size;
  ps->startLifetime = life;
  ps->spreadAngle = spread;
  ps->gravityModifier = gravity;
  ps->material = Material::Create(ShaderKind::Particle);
  return ps;
}

// Adds a new source on each call, so one object can carry several sounds that play at the same
// time, each with its own loop setting.
AudioSource* Sound(GameObject* g, AudioClipPtr clip, bool loop) {
  auto* a = g->AddComponent<AudioSource>();
  a->clip = std::move(clip);
  a->loop = loop;
  a->playOnAwake = false;
  return a;
}

// Some callers pass an intensity of 0, which leaves the light dark until the controller raises it;
// others pass the full glow as the starting value.
Light* PointLight(Transform* parent, Vec3 local, float intensity, float range = 9.f) {
  GameObject* g = CreateGameObject("Light", parent);
  g->transform().SetLocalPosition(local);
  auto* l = g->AddComponent<Light>(LightType::Point);
  l->intensity = intensity;
  l->range = range;
  return l;
}

// A ring of cells of radius r (cells) in the xy plane, thickness one cell.
void Ring(VoxelModel& m, int r, int y0, Color32 c) {
  for (int x = -r; x <= r; ++x)
    for (int y = -r; y <= r; ++y) {
      // Keeps cells whose distance from the centre lies between r - 0.7 and r + 0.5. For r = 3
      // that is 2.3 to 3.5: (2, 2) at 2.83 and (3, 1) at 3.16 stay, while (2, 1) at 2.24 and (3,
      // 2) at 3.61 drop out. y0 is added only after the test, so it moves the ring without
      // changing its shape.
      const float d = std::sqrt(float(x * x + y * y));
      if (d <= r + 0.5f && d >= r - 0.7f) m.voxels.push_back({{x, y + y0, 0}, c});
    }
}

GameObject* RuneStone(Vec3 at, float yaw) {
  GameObject* root = CreateGameObject("RuneStone");
  root->transform().SetPosition(at);
  root->transform().SetEulerAngles({0, yaw, 0});
  VoxelModel stone;
  // Box includes both corners, so this is 6 by 14 by 4 cells, or 0.9 by 2.1 by 0.6 units at the
  // cell size below. The pivot of (3, 0, 2) is the middle of its base.
  stone.Box({0, 0, 0}, {5, 13, 3}, C(110, 112, 120));
  stone.Box({1, 2, 4}, {4, 11, 4}, C(70, 200, 230));  // the carved runes, glowing with the stone
  stone.cellSize = 0.15f;
  stone.pivot = Vec3(3.f, 0.f, 2.f);
  GameObject* body = Mesh("Stone", models::BuildVoxelMesh(stone), {Glowing()}, &root->transform(), Vec3(0.f));
  GameObject* rocksBase = CreateGameObject("RocksBase", &root->transform());
  const Vec3 spots[] = {{1.2f, 0.4f, 0.f}, {-1.2f, 0.7f, 0.f}, {0.f, 1.f, 1.2f}, {0.f, 0.2f, -1.2f}};
  // The rocks grow from 0.3 to 0.45 and stand on the four sides of the stone. They hang under
  // RocksBase, so the controller can move them together through that one object.
  for (int i = 0; i < 4; ++i)
    Mesh("Rock" + std::to_string(i), CreateCubeMesh(0.3f + 0.05f * float(i)), {Glowing()}, &rocksBase->transform(), spots[i]);
  std::vector<Ref<GameObject>> runes;
  for (int i = 0; i < 2; ++i) {
    GameObject* rune = CreateGameObject("Rune" + std::to_string(i), &root->transform());
    rune->transform().SetLocalPosition({0.f, 1.2f + 0.5f * float(i), 0.f});
    // Tips the sprite by a quarter turn so that it lies flat around the stone. The upper one is
    // smaller, 1.8 against 2.4.
    rune->transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
    auto* s = rune->AddComponent<SpriteRenderer>();
    s->size = Vec2(2.4f - 0.6f * float(i));
    runes.push_back(rune);
  }
  auto* c = root->AddComponent<Runestone_Controller>();
  c->runeStoneRenderer = body->GetComponent<MeshRenderer>();
  c->rocksBaseTF = rocksBase;
  c->effectsParticles = {Effect(&root->transform(), "Core", {0, 2.3f, 0}, 40, 0.6f, 0.12f, 1.f),
                         Effect(&root->transform(), "Motes", {0, 0.3f, 0}, 20, 1.2f, 0.06f, 2.f, 30.f, -0.05f)};
  c->portalLight = PointLight(&root->transform(), {0, 2.f, 0.8f}, 0.f);
  c->implodeAudio = Sound(root, sounds::DeferredEffect("Implode"), false);
  c->forceFieldAudio = Sound(root, sounds::DeferredEffect("PortalHum"), true);
  c->cracklingAudio = Sound(root, sounds::DeferredEffect("Crackling"), true);
  c->runes = runes;
  // One full wave takes 5 units of t with a height of 0.25: t = 1.25 gives 0.25, and t = 5 is back
  // at 0, so the motion repeats without a jump.
  c->rockAnimCurve = [](float t) { return 0.25f * std::sin(t / 5.f * 6.2831853f); };
  return root;
}

GameObject* Portal(Vec3 at, float yaw) {
  GameObject* root = CreateGameObject("Portal");
  root->transform().SetPosition(at);
  root->transform().SetEulerAngles({0, yaw, 0});
  VoxelModel frame;
  // The posts leave 13 free cells between them, and the surface below is 14 wide, so it reaches
  // half a cell into each post and no gap shows at the sides. Its height of 17 cells ends where
  // the lintel starts, at y = 17. Change these numbers together.
  frame.Box({-8, 0, 0}, {-7, 16, 0}, C(90, 70, 60));
  frame.Box({7, 0, 0}, {8, 16, 0}, C(90, 70, 60));
  frame.Box({-8, 17, 0}, {8, 18, 0}, C(90, 70, 60));
  frame.cellSize = 0.15f;
  frame.pivot = Vec3(0.5f, 0.f, 0.5f);
  MeshPtr mesh = WithSurface(frame, 14 * 0.15f, 17 * 0.15f, 0.f);
  // The order follows the sub-meshes: the frame first, the surface second.
  GameObject* body = Mesh("PortalFrame", mesh, {Glowing(), SurfaceMaterial()}, &root->transform(), Vec3(0.f));
  auto* c = root->AddComponent<Portal_Controller>();
  c->portalRenderer = body->GetComponent<MeshRenderer>();
  c->effectsParticles = {Effect(&root->transform(), "Orb", {0, 1.3f, 0}, 30, 0.3f, 0.15f, 0.8f),
                         Effect(&root->transform(), "Flash", {0, 1.3f, 0}, 60, 3.f, 0.08f, 0.4f),
                         Effect(&root->transform(), "Swirl", {0, 1.3f, 0}, 50, 0.8f, 0.1f, 1.5f)};
  c->portalLight = PointLight(&root->transform(), {0, 1.3f, 0.6f}, 0.f);
  c->orbAudio = Sound(root, sounds::DeferredEffect("PortalOrb"), true);
  c->flashAudio = Sound(root, sounds::DeferredEffect("PortalFlash"), false);
  c->portalAudio = Sound(root, sounds::DeferredEffect("PortalHum"), true);
  return root;
}

GameObject* PortalGate(Vec3 at, float yaw) {
  GameObject* root = CreateGameObject("PortalGate");
  root->transform().SetPosition(at);
  root->transform().SetEulerAngles({0, yaw, 0});
  VoxelModel gate;
  gate.Box({-7, 0, 0}, {-6, 12, 1}, C(60, 80, 70));
  // Same fit as in Portal: 11 free cells between the posts against a surface 12 wide, and a lintel
  // that starts at the surface's height of 13. The pivot's z of 1 centres the two-cell depth.
  gate.Box({6, 0, 0}, {7, 12, 1}, C(60, 80, 70));
  gate.Box({-7, 13, 0}, {7, 14, 1}, C(60, 80, 70));
  gate.cellSize = 0.16f;
  gate.pivot = Vec3(0.5f, 0.f, 1.f);
  MeshPtr mesh = WithSurface(gate, 12 * 0.16f, 13 * 0.16f, 0.f);
  GameObject* body = Mesh("GateFrame", mesh, {Glowing(), SurfaceMaterial()}, &root->transform(), Vec3(0.f));
  VoxelModel sym;
  Ring(sym, 3, 0, C(200, 255, 210));
  sym.cellSize = 0.1f;
  // The symbol is a separate object with its own material, so the controller can light it apart
  // from the gate's frame.
  GameObject* symbol = Mesh("Symbol", models::BuildVoxelMesh(sym), {Glowing()}, &root->transform(), {0, 2.5f, 0.3f});
  // The light's scene intensity is the gate's full glow; the controller records it when enabled.
  Light* light = PointLight(&root->transform(), {0, 1.2f, 0.8f}, 3.f);
  auto* c = root->AddComponent<PortalGate_Controller>();
  c->gateRenderer = body->GetComponent<MeshRenderer>();
  c->symbolRenderer = symbol->GetComponent<MeshRenderer>();
  c->effectsParticles = {Effect(&root->transform(), "Sparks", {0, 1.1f, 0}, 30, 0.6f, 0.08f, 1.2f)};
  c->portalLight = light;
  c->portalAudio = Sound(root, sounds::DeferredEffect("PortalHum"), true);
  c->flashAudio = Sound(root, sounds::DeferredEffect("PortalFlash"), false);
  return root;
}

GameObject* PortalRound(Vec3 at, float yaw) {
  GameObject* root = CreateGameObject("PortalRound");
  root->transform().SetPosition(at);
  root->transform().SetEulerAngles({0, yaw, 0});
  VoxelModel ring;
  // With radius 8 and its centre at cell 9, the ring's lowest cell is at y = 1, just clear of the
  // ground. The centre is about 1.2 units up, where the light and the particles are placed.
  Ring(ring, 8, 9, C(120, 100, 160));
  ring.cellSize = 0.13f;
  GameObject* body = Mesh("Ring", models::BuildVoxelMesh(ring), {Glowing()}, &root->transform(), Vec3(0.f));
  Light* light = PointLight(&root->transform(), {0, 1.2f, 0.6f}, 3.f);
  auto* c = root->AddComponent<PortalRound_Controller>();
  c->portalRoundMeshTF = body->GetComponent<MeshRenderer>();
  c->effectsParticles = {Effect(&root->transform(), "Glitter", {0, 1.2f, 0}, 35, 0.5f, 0.07f, 1.4f)};
  c->portalLight = light;
  c->portalAudio = Sound(root, sounds::DeferredEffect("PortalOrb"), true);
  // Goes up and down by 0.3 once per unit of t: t = 0.25 gives 0.3, and t = 1 is back at 0.
  c->floatingCurve = [](float t) { return 0.3f * std::sin(t * 6.2831853f); };
  return root;
}

GameObject* Rift(Vec3 at, float yaw) {
  GameObject* root = CreateGameObject("Rift");
  root->transform().SetPosition(at);
  root->transform().SetEulerAngles({0, yaw, 0});
  VoxelModel tear;
  for (int y = 0; y < 18; ++y) {
    // The half width grows from 1 at both ends to 3 in the middle, because the sine is cut down to
    // a whole number. With the shift cycling through -1, 0 and 1, the edge looks ragged. Row 8 has
    // w = 3 and off = 1, so it runs from x = -2 to 4.
    const int w = 1 + int(2.5f * std::sin(float(y) / 17.f * 3.14159f));
    const int off = (y * 7 % 3) - 1;
    tear.Box({off - w, y, 0}, {off + w, y, 0}, C(40, 10, 20));
  }
  tear.cellSize = 0.15f;
  GameObject* body = Mesh("Tear", models::BuildVoxelMesh(tear), {Glowing()}, &root->transform(), {0, 0.2f, 0});
  Light* light = PointLight(&root->transform(), {0, 1.4f, 0.7f}, 4.f);
  auto* c = root->AddComponent<Rift_Controller>();
  c->riftRenderer = body->GetComponent<MeshRenderer>();
  Transform* t = &root->transform();
  c->effectsParticles = {Effect(t, "Embers", {0, 1.4f, 0}, 30, 0.8f, 0.07f, 1.2f),
                         Effect(t, "Smoke", {0, 0.4f, 0}, 10, 0.3f, 0.3f, 2.f, 20.f, -0.02f),
                         Effect(t, "Arcs", {0, 2.f, 0}, 20, 2.f, 0.04f, 0.3f),
                         Effect(t, "Dust", {0, 0.1f, 0}, 15, 1.f, 0.05f, 1.f, 60.f, 0.3f),
                         Effect(t, "Blast", {0, 1.4f, 0}, 150, 4.f, 0.1f, 0.6f)};
  // Index 4 is the blast, the one effect here that must not repeat. An effect inserted before it
  // in the list above would shift the index and leave the blast looping.
  c->effectsParticles[4]->loop = false;
  c->sounds = {Sound(root, sounds::DeferredEffect("PortalHum"), true), Sound(root, sounds::DeferredEffect("RuneBlast"), false)};
  c->riftLight = light;
  return root;
}

GameObject* Vortex(Vec3 at, float yaw) {
  GameObject* root = CreateGameObject("Vortex");
  root->transform().SetPosition(at);
  root->transform().SetEulerAngles({0, yaw, 0});
  std::vector<Ref<MeshRenderer>> renderers;
  for (int i = 0; i < 4; ++i) {
    VoxelModel disc;
    // The radii are 3, 5, 7 and 9, with the two outer discs darker. Each disc is set 0.05 further
    // forward than the last, so they do not share one plane.
    Ring(disc, 3 + 2 * i, 0, i < 2 ? C(60, 90, 160) : C(30, 50, 110));
    disc.cellSize = 0.12f;
    GameObject* d = Mesh("Disc" + std::to_string(i), models::BuildVoxelMesh(disc), {Glowing()}, &root->transform(),
                         {0, 1.2f, 0.05f * float(i)});
    auto* spin = d->AddComponent<RotatorTool>();  // the discs turn always; the controller drives the glow
    spin->rotateOnn = true;
    spin->rotationAxis = {0, 0, 1};
    // Neighbouring discs turn in opposite directions and the outer ones faster: 40, -65, 90 and
    // -115.
    spin->rotationSpeed = (i % 2 ? -1.f : 1.f) * (40.f + 25.f * float(i));
    renderers.push_back(d->GetComponent<MeshRenderer>());
  }
  GameObject* rocksBase = CreateGameObject("RocksBase", &root->transform());
  Mesh("RockA", CreateCubeMesh(0.35f), {Glowing()}, &rocksBase->transform(), {-1.3f, 0.3f, 0.f});
  Mesh("RockB", CreateCubeMesh(0.28f), {Glowing()}, &rocksBase->transform(), {1.3f, 0.5f, 0.f});
  Light* light = PointLight(&root->transform(), {0, 1.2f, 0.7f}, 4.f);
  auto* c = root->AddComponent<Vortex_Controller>();
  c->renderers = renderers;
  c->rocksBaseTF = rocksBase;
  c->effectsParticles = {Effect(&root->transform(), "Spiral", {0, 1.2f, 0}, 45, 1.f, 0.08f, 1.f)};
  c->sounds = {Sound(root, sounds::DeferredEffect("PortalFlash"), false), Sound(root, sounds::DeferredEffect("PortalHum"), true),
               Sound(root, sounds::DeferredEffect("PortalOrb"), true), Sound(root, sounds::DeferredEffect("Crackling"), true)};
  c->vortexLight = light;
  return root;
}

}  // namespace

GameObject* BuildPortalPiece(Piece piece, Vec3 at, float yaw) {
  switch (piece) {
    case Piece::RuneStone: return RuneStone(at, yaw);
    case Piece::Portal: return Portal(at, yaw);
    case Piece::PortalGate: return PortalGate(at, yaw);
    case Piece::PortalRound: return PortalRound(at, yaw);
    case Piece::Rift: return Rift(at, yaw);
    case Piece::Vortex: return Vortex(at, yaw);
  }
  // Reached only with a value that matches none of the cases; the caller then gets null.
  return nullptr;
}

void BuildPortalDemoScene() {
  RenderSettingsData& rs = RenderSettings::Get();
  rs.skyColor = Color(0.03f, 0.04f, 0.08f);
  rs.fog = true;
  // Fog and sky share one colour, so whatever the fog hides blends into the background instead of
  // showing as a silhouette.
  rs.fogColor = rs.skyColor;
  rs.fogStartDistance = 18.f;
  rs.fogEndDistance = 40.f;
  rs.ambientIntensity = 0.35f;

  GameObject* sunObj = CreateGameObject("MainLight");
  sunObj->transform().SetRotation(Euler(55.f, -30.f, 0.f));
  auto* sun = sunObj->AddComponent<Light>(LightType::Directional);
  sun->color = Color(0.8f, 0.85f, 1.f);
  rs.sun = sun;

  // The cube is lowered by half its height, so its top lies at y = 0, the height at which the
  // pieces stand.
  GameObject* floor = Mesh("Floor", CreateCubeMesh(1.f), {Glowing(Color(0.45f, 0.45f, 0.5f))}, nullptr, {0, -0.5f, 0});
  floor->transform().SetLocalScale({40.f, 1.f, 40.f});

  // The six pieces on a ring, facing its centre.
  const Piece order[] = {Piece::RuneStone, Piece::PortalRound, Piece::Vortex, Piece::PortalGate, Piece::Portal, Piece::Rift};
  std::vector<GameObject*> pieces;
  for (int i = 0; i < 6; ++i) {
    const float a = float(i) * 60.f;
    // Turns a point 7 units ahead by 60 degrees per piece. Piece 0 lands at (0, 0, 7) and piece 3
    // at (0, 0, -7). The added 180 degrees points each front, its local +z, back at the centre.
    const Vec3 at = Euler(0.f, a, 0.f) * Vec3(0.f, 0.f, 7.f);
    pieces.push_back(BuildPortalPiece(order[i], at, a + 180.f));
  }

  GameObject* base = CreateGameObject("CameraBase");
  GameObject* camObj = CreateGameObject("Main Camera", &base->transform());
  camObj->tag = "MainCamera";
  // The camera sits 1.5 behind the base's origin and looks across it, so turning the base swings
  // the view round the ring from piece to piece. The piece straight ahead is then 8.5 units away.
  camObj->transform().SetLocalPosition({0.f, 2.2f, -1.5f});
  camObj->transform().SetLocalEulerAngles({8.f, 0.f, 0.f});
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 70.f;
  camObj->AddComponent<AudioListener>();

  auto* demo = CreateGameObject("Demo")->AddComponent<Demo_Controller>();
  // The indexes repeat the sequence in order above. If the two disagree, GetComponent looks for a
  // controller the piece does not have, and the demo is left without it.
  demo->runeStone = pieces[0]->GetComponent<Runestone_Controller>();
  demo->portalRound = pieces[1]->GetComponent<PortalRound_Controller>();
  demo->vortex = pieces[2]->GetComponent<Vortex_Controller>();
  demo->portalGate = pieces[3]->GetComponent<PortalGate_Controller>();
  demo->portal = pieces[4]->GetComponent<Portal_Controller>();
  demo->rift = pieces[5]->GetComponent<Rift_Controller>();
  demo->cameraBase = base;
  demo->mainLight = sun;
  demo->cameras = {cam};
}

// Only stores the builder under the scene's name; no objects are created by this call.
void RegisterPortalDemoScene() { SceneManager::Register(kPortalDemoScene, BuildPortalDemoScene); }

}  // namespace portaldemo
