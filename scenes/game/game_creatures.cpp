// The creatures, their templates and the two spawners of the game scene.
#include "scenes/game/game_creatures.h"

#include <string>

#include "assets/audio/game_sounds.h"
#include "assets/models/creature_models.h"
#include "creatures/actors/ai_jump_on_box.h"
#include "creatures/actors/hop_squash.h"
#include "creatures/actors/shooting_ai_spawner.h"
#include "creatures/actors/spawn_existing_objects_with_ground_check.h"
#include "creatures/actors/terrain_wait.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "player/controller/mini_player.h"
#include "player/props/limbo_teleport.h"
#include "scenes/game/game_world.h"

namespace scenes {

using namespace eng;

namespace {

constexpr int kIgnoreRaycastLayer = 2;
const Color kShotGlow{1.f, 0.45f, 0.1f, 1.f};

// The glowing shot: a sphere body without gravity that flies straight, with a short trail.
Template ProjectileTemplate() {
  MeshPtr mesh = models::BuildVoxelMesh(models::ProjectileModel());
  MaterialPtr mat = models::ProjectileMaterial(kShotGlow);
  AudioClipPtr pew = sounds::DeferredEffect("CreatureShoot");
  MaterialPtr trailMat = Material::Create(ShaderKind::Particle, nullptr, kShotGlow);
  return {"CreatureShot", [=](GameObject& root) {
            root.SetLayer(kIgnoreRaycastLayer);  // the look and action rays pass through shots
            root.AddComponent<MeshFilter>(mesh);
            root.AddComponent<MeshRenderer>(std::vector<MaterialPtr>{mat});
            root.AddComponent<SphereCollider>()->radius = 0.15f;
            auto* rb = root.AddComponent<Rigidbody>();
            rb->mass = 0.2f;
            rb->useGravity = false;
            root.AddComponent<AIProjectile>();
            auto* trail = root.AddComponent<ParticleSystem>();
            trail->loop = true;
            trail->duration = 1.f;
            trail->burstCount = 0;
            trail->rateOverTime = 40.f;
            trail->startLifetime = 0.25f;
            trail->startSpeed = 0.2f;
            trail->startSize = 0.12f;
            trail->startColor = kShotGlow;
            trail->gravityModifier = 0.f;
            trail->material = trailMat;
            auto* voice = root.AddComponent<AudioSource>();
            voice->clip = pew;
            voice->volume = 0.6f;
          }};
}

Template DeathTemplate() {
  Template burst = EffectTemplate("CreaturePoof", Color(0.62f, 0.3f, 0.8f), 36, 3.5f, 0.6f, 180.f);
  AudioClipPtr cry = sounds::DeferredEffect("CreatureHurt");
  return {"CreaturePoof", [burst, cry](GameObject& root) {
            burst.build(root);
            auto* voice = root.AddComponent<AudioSource>();
            voice->clip = cry;
          }};
}

GameObject* Creature(int index, GameObject* target, const Template& shot, const Template& poof, int layer,
                     AudioClipPtr hop) {
  MeshPtr mesh = models::BuildVoxelMesh(models::CreatureModel());
  const float half = models::kCreatureHalfHeight;
  GameObject* c = CreateGameObject("Creature" + std::to_string(index));
  // The body pivots at the feet so that squashing keeps them on the ground.
  GameObject* body = CreateGameObject("Body", &c->transform());
  body->transform().SetLocalPosition({0, -half, 0});
  GameObject* look = CreateGameObject("Mesh", &body->transform());
  look->transform().SetLocalPosition({0, half, 0});
  look->AddComponent<MeshFilter>(mesh);
  look->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{models::VoxelMaterial()});

  auto* box = c->AddComponent<BoxCollider>();
  box->size = {1.f, 0.9f, 1.f};
  box->center = {0.f, -0.05f, 0.f};
  auto* rb = c->AddComponent<Rigidbody>();
  rb->mass = 1.f;
  rb->constraints = kFreezeRotation;  // it turns itself
  // The feeler: ahead of the body and clear of flat ground, so only a step or a wall touches it.
  GameObject* feeler = CreateGameObject("Feeler", &c->transform());
  feeler->transform().SetLocalPosition({0.f, 0.f, 0.75f});
  auto* trigger = feeler->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {0.8f, 0.5f, 0.4f};
  GameObject* firePoint = CreateGameObject("FirePoint", &c->transform());
  firePoint->transform().SetLocalPosition({0.f, 0.1f, 0.85f});

  auto* ai = c->AddComponent<AIJumpOnBox>();
  ai->targetPoint = target;
  ai->projectilePrefab = shot;
  ai->firePoint = firePoint;
  ai->deathParticles = poof;
  ai->groundLayer = Layers::Mask(0);  // the terrain chunks
  ai->rb = rb;
  auto* squash = c->AddComponent<HopSquash>();
  squash->body = body;
  squash->rb = rb;
  c->AddComponent<TerrainWait>()->rb = rb;
  c->AddComponent<LimboTeleport>();
  auto* voice = c->AddComponent<AudioSource>();
  voice->playOnAwake = false;
  voice->clip = hop;
  voice->volume = 0.5f;
  squash->voice = voice;
  c->SetLayerRecursively(layer);
  c->SetActive(false);  // the spawner places and activates it
  return c;
}

}  // namespace

std::vector<GameObject*> BuildFood(Vec3 start) {
  // Beside the animals' start spots (see BuildAnimals), until the prop spawner takes them along.
  const Vec3 spots[] = {{4.5f, 0.f, 7.5f}, {-5.f, 0.f, 5.5f}, {5.f, 0.f, -4.5f}};
  std::vector<GameObject*> food;
  for (int i = 0; i < models::kFoodCount; ++i) {
    const auto kind = models::Food(i);
    GameObject* f = CreateGameObject(models::FoodName(kind));
    f->AddComponent<MeshFilter>(models::BuildVoxelMesh(models::FoodModel(kind)));
    f->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{models::VoxelMaterial()});
    f->transform().SetPosition(start + spots[i % 3]);
    f->transform().SetEulerAngles({0.f, 40.f * float(i), 0.f});
    f->AddComponent<PlaceOnGround>();
    food.push_back(f);
  }
  return food;
}

CreatureSet BuildCreatures(GameObject* player, GameObject* target, const std::vector<GameObject*>& propObjects,
                           int creatureLayer) {
  CreatureSet set;
  const Template shot = ProjectileTemplate();
  const Template poof = DeathTemplate();
  const AudioClipPtr hop = sounds::DeferredEffect("CreatureJump");
  for (int i = 0; i < kCreatureCount; ++i)
    set.creatures.push_back(Creature(i, target, shot, poof, creatureLayer, hop));

  // Both spawners wait, inactive, until the ground they place on exists: the prop spawner until
  // the player first walks away from the start, the creatures a few seconds into the game.
  GameObject* spawners = CreateGameObject("Spawners");
  spawners->SetActive(false);
  GameObject* cs = CreateGameObject("CreatureSpawner");
  cs->SetActive(false);
  set.spawner = cs->AddComponent<ShootingAISpawner>();
  set.spawner->player = player;
  for (GameObject* c : set.creatures) set.spawner->objectsToSpawn.push_back(c);
  set.spawner->groundLayer = Layers::Mask(0);
  set.spawner->spawnHeightOffset = models::kCreatureHalfHeight + 0.05f;
  set.spawner->spawnRadius = kCreatureSpawnRadius;
  set.spawner->minSpawnRadius = kCreatureSpawnMinRadius;

  GameObject* ps = CreateGameObject("PropSpawner", &spawners->transform());  // the animals and their food
  set.propSpawner = ps->AddComponent<SpawnExistingObjectsWithGroundCheck>();
  set.propSpawner->player = player;
  for (GameObject* p : propObjects) set.propSpawner->objectsToSpawn.push_back(p);
  set.propSpawner->groundLayer = Layers::Mask(0);

  GameObject* starters = CreateGameObject("SpawnerStarters");
  starters->AddComponent<CreatureReport>()->spawner = set.spawner;
  // The animals and their food stay where the scene put them until the player walks away.
  auto* props = starters->AddComponent<ActivateWhenGroundReady>();
  props->player = player;
  props->targets.push_back(spawners);
  props->minTravel = set.propSpawner->respawnDistance;
  auto* hostile = starters->AddComponent<ActivateWhenGroundReady>();
  hostile->player = player;
  hostile->targets.push_back(cs);
  hostile->delay = kCreatureArrivalSeconds;
  return set;
}

}  // namespace scenes
