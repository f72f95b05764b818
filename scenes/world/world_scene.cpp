// The World object's scene data, the world's templates and lighting, and the WorldViewer scene.
#include "scenes/world/world_scene.h"

#include "assets/textures/block_atlas.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "world/voxels/block_catalogue.h"
#include "world/voxels/block_particles.h"
#include "world/voxels/chunk.h"
#include "world/voxels/clouds_chunk.h"
#include "world/voxels/gravity_block.h"
#include "world/voxels/world.h"

namespace worldscene {

// Assembles the voxel world from code: template functions whose lambdas attach components to a
// fresh root object, a factory that creates the World and hands it those templates, and the
// lighting and camera around it. The lambdas run when a template is instantiated, so nothing is
// built while the templates are being assigned. CreateWorld has to run before ApplyWorldLighting,
// because the fog distances come from the visibility radius that the loaded settings determine.
// The viewer scene shows the full order: world, lighting, camera, then the tagged pivot that the
// world follows.
eng::Template ChunkTemplate() {
  return {"Chunk", [](eng::GameObject& root) {
            root.tag = "Chunk";
            root.AddComponent<eng::MeshFilter>();
            root.AddComponent<eng::MeshRenderer>();
            root.AddComponent<eng::MeshCollider>();
            root.AddComponent<Chunk>();
          }};
}

eng::Template CloudsChunkTemplate() {
  return {"CloudsChunk", [](eng::GameObject& root) {
            root.AddComponent<eng::MeshFilter>();
            root.AddComponent<eng::MeshRenderer>();
            root.AddComponent<CloudsChunk>();
          }};
}

eng::Template GravityBlockTemplate() {
  return {"GravityBlock", [](eng::GameObject& root) {
            auto* rb = root.AddComponent<eng::Rigidbody>();
            rb->mass = 1.f;
            rb->constraints = eng::kFreezeRotation;
            auto* box = root.AddComponent<eng::BoxCollider>();
            box->center = {0.f, 0.f, 0.f};
            // Slightly smaller than a unit cell on every axis: with the object at a cell centre of
            // y = 0.5 the box spans 0.1 to 0.9, and sideways it leaves 0.05 free on each side.
            box->size = {0.9f, 0.8f, 0.9f};
            auto cube = eng::CreateCubeMesh(1.f);
            // Moves the drawn cube from -0.5..0.5 to -0.4..0.6, so its underside meets the
            // collider's underside at -0.4 and a resting block is not drawn sunk into the ground.
            for (auto& v : cube->vertices) v.y += 0.1f;
            // The bounds must follow the moved vertices; otherwise they would still describe the
            // unshifted cube.
            cube->RecalculateBounds();
            root.AddComponent<eng::MeshFilter>(cube);
            root.AddComponent<eng::MeshRenderer>();
            root.AddComponent<GravityBlock>();
          }};
}

eng::Template BlockParticlesTemplate() {
  return {"BlockParticles", [](eng::GameObject& root) {
            auto* ps = root.AddComponent<eng::ParticleSystem>();
            ps->duration = 0.5f;
            ps->burstCount = 24;
            // Longer than the 0.5 s duration, so particles are still in flight after the system's
            // emission period has ended.
            ps->startLifetime = 0.9f;
            ps->startSpeed = 2.5f;
            ps->startSize = 0.14f;
            ps->gravityModifier = 1.f;
            root.AddComponent<BlockParticles>();
          }};
}

std::vector<eng::MaterialPtr> MakeSelectableMaterials() {
  std::vector<eng::MaterialPtr> out;
  // Reads FallbackCatalogue(), not the LoadGameCatalogue() result that CreateWorld gives the
  // world, so this list does not depend on what that load returns. The catalogue's order is kept.
  for (const MaterialDesc& d : FallbackCatalogue().selectableMaterials) {
    // A mode that is neither Cutout nor Transparent gets the plain Lit shader.
    eng::ShaderKind kind = d.mode == MaterialMode::Cutout        ? eng::ShaderKind::LitCutout
                           : d.mode == MaterialMode::Transparent ? eng::ShaderKind::LitTranslucent
                                                                 : eng::ShaderKind::Lit;
    auto m = eng::Material::Create(kind, assets::MakeAtlasByName(d.atlas));
    m->name = d.name;
    out.push_back(m);
  }
  return out;
}

World* CreateWorld(eng::Transform* parent, bool gameSettings) {
  eng::GameObject* g = eng::CreateGameObject("World", parent);
  World* w = g->AddComponent<World>();
  if (gameSettings) {
    std::string error;
    // World converts to WorldSettings&, so the file is read straight into the component's own
    // fields and no copy back is needed.
    WorldSettings& s = *w;
    if (!LoadWorldSettings(WorldSettingsPath(), s, error))
      eng::Log::Error("World settings unusable, keeping the defaults: " + error);
  }
  w->LoadCatalogue(LoadGameCatalogue());
  w->chunkTemplate = ChunkTemplate();
  w->cloudsChunkTemplate = CloudsChunkTemplate();
  w->gravityBlockTemplate = GravityBlockTemplate();
  w->particlesTemplate = BlockParticlesTemplate();
  w->cloudsMaterial = eng::Material::Create(eng::ShaderKind::LitTranslucent, nullptr, eng::Color(1.f, 1.f, 1.f, 0.82f));
  w->cloudsMaterial->name = "Clouds";
  // One translucent layer: the walls where cloud chunks meet, and slabs behind slabs, must not
  // show through as bright lines.
  w->cloudsMaterial->depthPrepass = true;
  // Clouds glow a little of their own, so their undersides read as soft white, not grey slabs.
  w->cloudsMaterial->SetColor("_EmissionColor", eng::Color(0.45f, 0.45f, 0.47f, 1.f));
  return w;
}

void ApplyWorldLighting(float radius) {
  auto& rs = eng::RenderSettings::Get();
  rs.skyColor = eng::Color(0.56f, 0.74f, 0.95f);
  rs.fog = true;
  // Same colour as the sky, so terrain at full fog merges with the background instead of ending in
  // a visible edge.
  rs.fogColor = rs.skyColor;
  // Chunks appear at the visibility radius: fully fogged by then.
  rs.fogStartDistance = radius * 0.55f;
  // Full fog is reached a little inside the radius: for a radius of 100, fog starts at 55 and is
  // complete at 95, leaving 5 units in which new chunks appear unseen.
  rs.fogEndDistance = radius * 0.95f;
  rs.ambientIntensity = 1.f;
  rs.ambientLight = eng::Color(0.45f, 0.47f, 0.55f);
  eng::GameObject* sunObj = eng::CreateGameObject("Sun");
  sunObj->transform().SetRotation(eng::Euler(50.f, -30.f, 0.f));
  auto* sun = sunObj->AddComponent<eng::Light>(eng::LightType::Directional);
  sun->color = eng::Color(1.f, 0.96f, 0.9f);
  sun->intensity = 0.75f;
  rs.sun = sun;
}

namespace {

// Free-flying camera: WASD (the "Horizontal"/"Vertical" axes) along the view, mouse to look,
// Space / LeftShift up and down, LeftControl for speed. Units per second of real time, so it
// flies while the game is paused too.
class FreeFlyCamera : public eng::Component {
 public:
  float speed = 12.f, fastMultiplier = 4.f, lookDegreesPerUnit = 2.f;
  // Degrees. Positive pitch looks down, so the camera starts out tilted 35 degrees towards the
  // terrain.
  float yaw = 45.f, pitch = 35.f;
  void Start() override {
    eng::Input::SetCursorLocked(true);
    Apply();
  }
  void Update() override {
    yaw += eng::Input::GetAxis("Mouse X") * lookDegreesPerUnit;
    // Stopping at 89 degrees keeps the view off the exact vertical, where yaw would turn into
    // roll.
    pitch = eng::Clamp(pitch - eng::Input::GetAxis("Mouse Y") * lookDegreesPerUnit, -89.f, 89.f);
    // Applied before the movement below, so forward() and right() already use this frame's
    // rotation.
    Apply();
    eng::Vec3 move = transform().forward() * eng::Input::GetAxis("Vertical") +
                     transform().right() * eng::Input::GetAxis("Horizontal");
    // Up and down follow the world's y axis, not the camera's tilt.
    if (eng::Input::GetKey(eng::Key::Space)) move.y += 1.f;
    if (eng::Input::GetKey(eng::Key::LeftShift)) move.y -= 1.f;
    // With the default values this gives 12 units per second, or 48 while LeftControl is held.
    float v = speed * (eng::Input::GetKey(eng::Key::LeftControl) ? fastMultiplier : 1.f);
    transform().SetPosition(transform().position() + move * v * eng::Time::unscaledDeltaTime());
  }

 private:
  void Apply() { transform().SetRotation(eng::Euler(pitch, yaw, 0.f)); }
};

void BuildWorldViewer() {
  World* w = CreateWorld(nullptr, true);
  ApplyWorldLighting(w->VisibilityRadius());
  eng::GameObject* cam = eng::CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<eng::Camera>();
  camera->fieldOfView = 65.f;
  // A fixed distance, independent of the settings: fog ends at 0.95 of the radius, so it hides
  // this clip plane for radii up to about 210.
  camera->farClipPlane = 200.f;
  // Starts 6 units above the top of a chunk, so the camera is never inside terrain: a chunk height
  // of 64 gives y = 70.
  cam->transform().SetPosition({8.f, float(w->chunkSize.y) + 6.f, 8.f});
  cam->AddComponent<FreeFlyCamera>();
  // The world streams around the object tagged "Player": here the flying camera's own pivot.
  eng::GameObject* pivot = eng::CreateGameObject("Viewer", &cam->transform());
  pivot->tag = "Player";
}

}  // namespace

// Only hands over the builder; the scene's objects are created when it is called.
void RegisterWorldViewerScene() { eng::SceneManager::Register(kWorldViewerScene, BuildWorldViewer); }

}  // namespace worldscene
