// The world root, the animals and the spawners' wake-up.
#include "scenes/game/game_world.h"

#include <cmath>
#include <string>
#include <vector>

#include "assets/audio/game_sounds.h"
#include "assets/models/voxel_models.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "player/controller/mini_player.h"
#include "player/controller/raycast_jump_controller.h"
#include "player/managers/game_manager.h"
#include "player/props/limbo_teleport.h"
#include "scenes/game/game_scene.h"
#include "scenes/world/world_scene.h"
#include "world/voxels/world.h"

namespace scenes {

using namespace eng;

// Sets up the world root, the block materials, the burst effects and the animals, mostly by
// attaching components that do the work later, and holds the component that wakes waiting objects.
// Its Update has two phases: until ready_ is set it polls for settled ground and a placed player,
// then it waits out the delay and the travel distance, activates the targets and disables itself.
// BuildAnimals has the file-local Animal make each physical body, then adds the voice and the
// reaction to being used.
void ActivateWhenGroundReady::Update() {
  if (!ready_) {
    // Counted before the early returns, so waiting frames add up: with maxFrames at 600, the 600th
    // update goes on even if the ground is not ready.
    const bool waitedLong = ++frames_ >= maxFrames;  // never hold the game's life back for good
    if (!waitedLong) {
      if (!WorldSettled()) return;
      if (player)
        if (auto* p = player->GetComponent<PlaceOnGround>(); p && !p->placed()) return;
    }
    ready_ = true;
    // Recorded after the ground check, so a normal placement from the high start down to the
    // terrain does not count towards minTravel.
    if (player) from_ = player->transform().position();
  }
  // Reached in the same update that sets ready_, so with delay and minTravel at zero the targets
  // wake at once.
  waited_ += Time::deltaTime();
  if (waited_ < delay) return;
  // Straight-line distance from from_, height included, not the length of the path walked. The
  // frame limit does not cover this wait.
  if (minTravel > 0.f && (!player || glm::length(player->transform().position() - from_) < minTravel)) return;
  for (const Ref<GameObject>& t : targets)
    if (t) t->SetActive(true);
  SetEnabled(false);
}

GameObject* BuildGameWorld() {
  World* w = worldscene::CreateWorld(nullptr, true);
  // The world streams around the held tool's transform, as the scene manager holds it.
  w->gameManagerPlayer = []() -> Transform* {
    // Looked up on each call because BuildGameScene creates the world before WireHud adds the
    // manager; until both manager and tool exist the result is null.
    GameManager* gm = GameManager::instance;
    MiniPlayer* tool = gm ? gm->player.get() : nullptr;
    return tool ? &tool->transform() : nullptr;
  };
  // Falling blocks that drop through a gap in the world come back from below it.
  if (Template fall = w->gravityBlockTemplate)
    w->gravityBlockTemplate = {fall.name, [fall](GameObject& root) {
                                 // The old template is captured by value: reading it back from the
                                 // world here would find this wrapper and recurse. Its own build
                                 // runs first, then the teleport is added.
                                 fall.build(root);
                                 root.AddComponent<LimboTeleport>();
                               }};
  worldscene::ApplyWorldLighting(w->VisibilityRadius());
  return w->gameObject();
}

std::vector<MaterialPtr> SelectableBlockMaterials() { return worldscene::MakeSelectableMaterials(); }

Template EffectTemplate(const std::string& name, Color color, int burst, float speed, float gravity, float spread) {
  // Captures by copy, since the build function outlives this call's parameters.
  return {name, [=](GameObject& root) {
            auto* ps = root.AddComponent<ParticleSystem>();
            ps->duration = 0.4f;
            ps->burstCount = burst;
            ps->startLifetime = 0.7f;
            ps->startSpeed = speed;
            ps->startSize = 0.12f;
            ps->startColor = color;
            ps->gravityModifier = gravity;
            ps->spreadAngle = spread;
            ps->material = Material::Create(ShaderKind::Particle, nullptr, color);
          }};
}

namespace {

struct AnimalSpec {
  models::Animal kind;
  Vec3 offset;  // from the start, world units
  float yaw;    // degrees
  bool hops;    // ButtonJumpRaycast, else ScaleDownOnClick
};

// The root carries the collider, rigidbody and placement, while the mesh sits on a child.
GameObject* Animal(const AnimalSpec& s, Vec3 start, int layer) {
  models::VoxelModel model = models::AnimalModel(s.kind);
  MeshPtr mesh = models::BuildVoxelMesh(model);
  GameObject* a = CreateGameObject(models::AnimalName(s.kind));
  a->transform().SetPosition(start + s.offset);
  a->transform().SetEulerAngles({0.f, s.yaw, 0.f});
  GameObject* body = CreateGameObject("Body", &a->transform());
  body->AddComponent<MeshFilter>(mesh);
  body->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{models::VoxelMaterial()});
  // A box around the model, its floor on the animal's origin.
  Vec3 lo = mesh->bounds.min, hi = mesh->bounds.max;
  auto* box = a->AddComponent<BoxCollider>();
  // Bounds from (-0.5, 0, -0.5) to (0.5, 1, 0.5) would give size (1, 1, 1) and centre (0, 0.5, 0).
  box->size = hi - lo;
  box->center = (lo + hi) * 0.5f;
  auto* rb = a->AddComponent<Rigidbody>();
  rb->mass = 2.f;
  // Keeps collisions from tipping the animal over or turning it from its yaw.
  rb->constraints = kFreezeRotation;
  a->AddComponent<PlaceOnGround>()->offset = 0.02f;
  a->AddComponent<LimboTeleport>();
  // Must follow the creation of Body, so that the child gets the layer too.
  a->SetLayerRecursively(layer);
  return a;
}

}  // namespace

std::vector<GameObject*> BuildAnimals(Vec3 start, int animalLayer) {
  std::vector<GameObject*> animals;
  const AnimalSpec specs[] = {
      {models::Animal::Chicken, {3.f, 0.f, 6.f}, 200.f, true},
      {models::Animal::Pig, {-4.f, 0.f, 7.f}, 150.f, true},
      {models::Animal::Sheep, {6.f, 0.f, -3.f}, 250.f, false},
      {models::Animal::Cow, {-6.f, 0.f, -5.f}, 60.f, false},
  };
  // Where shrinking animals reappear, in turn.
  std::vector<Ref<GameObject>> spawnPoints;
  // Offsets from the start, like the specs; the loop below expects four. From a start of (8, 40,
  // 8) the first lies at (17, 40, 17) before it is set on the ground.
  const Vec3 spots[] = {{9.f, 0.f, 9.f}, {-9.f, 0.f, 10.f}, {10.f, 0.f, -8.f}, {-8.f, 0.f, -10.f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* sp = CreateGameObject("AnimalSpawn" + std::to_string(i));
    sp->transform().SetPosition(start + spots[i]);
    sp->AddComponent<PlaceOnGround>()->offset = 0.02f;
    spawnPoints.push_back(sp);
  }
  AudioClipPtr hop = sounds::DeferredEffect("CreatureJump"), squeak = sounds::DeferredEffect("CreatureClick");
  for (const AnimalSpec& s : specs) {
    GameObject* a = Animal(s, start, animalLayer);
    animals.push_back(a);
    auto* voice = a->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    if (s.hops) {
      auto* j = a->AddComponent<ButtonJumpRaycast>();
      j->rb = a->GetComponent<Rigidbody>();
      j->audioSource = voice;
      j->jumpSound = hop;
    } else {
      auto* d = a->AddComponent<ScaleDownOnClick>();
      d->targetObject = a;
      d->spawnPoints = spawnPoints;
      d->audioSource = voice;
      d->clickSound = squeak;
    }
  }
  return animals;
}

}  // namespace scenes
