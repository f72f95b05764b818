// The "Game" scene: environment, world, player rig, managers, HUD wiring and the animals; and
// the registration of the game's scenes.
#include "scenes/game/game_scene.h"

#include <string>
#include <vector>

#include "ads/controller/free_mode_ad_brikora.h"
#include "assets/models/voxel_models.h"
#include "meta/loading/loading.h"
#include "platform/audio/audio_source.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/touch_controls.h"
#include "player/controller/desktop_controls.h"
#include "player/controller/input_cover.h"
#include "player/controller/mini_player.h"
#include "player/controller/raycast_jump_controller.h"
#include "player/controller/player_settings_follower.h"
#include "player/controller/player_sounds.h"
#include "player/controller/sc_fps_controller.h"
#include "player/managers/animator.h"
#include "player/managers/game_manager.h"
#include "player/managers/game_manager_.h"
#include "player/managers/sorvelle_dialogue_manager.h"
#include "player/managers/ui_manager.h"
#include "assets/audio/game_sounds.h"
#include "creatures/actors/advanced_day_night_system.h"
#include "creatures/actors/damage_flash.h"
#include "creatures/actors/health_recovery.h"
#include "creatures/actors/shooting_ai_spawner.h"
#include "creatures/actors/sky_follows_light.h"
#include "creatures/actors/target_health.h"
#include "player/props/limbo_teleport.h"
#include "scenes/game/game_creatures.h"
#include "player/props/focus_triggers.h"
#include "scenes/game/game_hud.h"
#include "scenes/game/game_props.h"
#include "scenes/game/game_textures.h"
#include "scenes/game/game_world.h"
#include "scenes/game/game_world_keeper.h"
#include "world/voxels/world.h"
#include "scenes/mainmenu/long_lived_objects.h"
#include "scenes/mainmenu/main_menu_scene.h"
#include "world/interaction/inetract_button.h"
#include "world/interaction/block_outline.h"
#include "world/interaction/world_interactor.h"

namespace scenes {
namespace {

using namespace eng;

// The objective names the controls the player has: the on-screen buttons on a touch screen, the
// mouse on a desktop (where those buttons are hidden).
const char* const kObjective =
    "Explore the blocky land around you and find the animals.\n"
    "Hold <b>Dig</b> to break the block you aim at, tap <b>Place</b> to build with the chosen block.";
const char* const kDesktopObjective =
    "Explore the blocky land around you and find the animals.\n"
    "Aim and <b>hold the left mouse button</b> to break a block, <b>right click</b> to build with the chosen one.";

// Where the player starts (feet), above the highest ground; it is then set onto the ground.
const Vec3 kPlayerStart{8.f, 40.f, 8.f};
// Health a revive on the fail panel gives back (of 100).
constexpr float kReviveHealth = 50.f;
// Reach of the action button from the eye, world units. A creature stands and shoots once within
// its stop distance (5) of the player's chest, which lies 0.5 below the eye: from the eye such a
// creature can be 5.5 away, more to its far side, so the reach covers every creature that shoots.
constexpr float kActionReach = 6.5f;
// Vertical aim help of the action button, degrees above and below the crosshair: creatures stand
// up to about 2.5 units below or above the eye at their shooting distance on uneven ground.
constexpr float kActionAimAssist = 30.f;

struct PlayerRig {
  GameObject* body = nullptr;
  GameObject* target = nullptr;  // the chest point creatures walk to and shoot at
  TargetHealth* health = nullptr;
  Light* lamp = nullptr;           // the player's lamp for the night
  Camera* camera = nullptr;
  MiniPlayer* tool = nullptr;
  WorldInteractor* interactor = nullptr;
  RaycastJumpController* animalRay = nullptr;
  SpriteRenderer* crack = nullptr;
};

// The world's sun belongs to the scene's environment root.
void AdoptSun(GameObject* env) {
  if (Light* sun = RenderSettings::Get().sun.get()) sun->transform().SetParent(&env->transform());
}

// The five tools at the lower right of the view, in tool-index order, under one swing pivot.
void BuildTools(PlayerRig& rig) {
  GameObject* pivot = CreateGameObject("ToolPivot", &rig.camera->transform());
  // Right of centre and a little up, so the HUD's Dig and Action buttons and the dialogue line
  // (lower right and lower middle of the screen) leave the tool in sight.
  pivot->transform().SetLocalPosition({0.26f, -0.17f, 0.7f});
  pivot->transform().SetLocalEulerAngles({-15.f, -20.f, 0.f});
  rig.tool->toolParent = pivot;
  for (int i = 0; i < models::kToolCount; ++i) {
    GameObject* t = CreateGameObject(models::ToolName(i), &pivot->transform());
    t->transform().SetLocalScale(Vec3(0.4f));
    t->transform().SetLocalEulerAngles({0.f, 0.f, 25.f});
    t->AddComponent<MeshFilter>(models::BuildVoxelMesh(models::ToolModel(i)));
    // In its own depth range: standing against a wall, the tool stays in the hand instead of
    // sinking into the blocks in front of the camera.
    t->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{models::VoxelMaterial()})->viewModel = true;
    t->SetActive(i == 0);
    rig.tool->tools.push_back(t);
  }
}

PlayerRig BuildPlayer(const std::vector<MaterialPtr>& blockMaterials) {
  PlayerRig rig;
  GameObject* p = CreateGameObject("Player");
  p->tag = "Player";
  p->SetLayer(2);  // "Ignore Raycast": the look and action rays pass through the body
  p->transform().SetPosition(kPlayerStart);
  auto* cc = p->AddComponent<CharacterController>();
  cc->height = 1.8f;
  cc->radius = 0.4f;
  cc->center = Vec3(0, 0.9f, 0);
  auto* ground = p->AddComponent<PlaceOnGround>();
  ground->offset = 0.05f;
  ground->needsRoom = true;  // not under a canopy, nor facing a trunk
  // A fall through a gap in the bottom layer comes back above the highest terrain.
  p->AddComponent<LimboTeleport>()->bPointOffset = 4;
  rig.health = p->AddComponent<TargetHealth>();
  rig.health->Player = p;
  rig.health->characterController = cc;
  rig.body = p;
  rig.target = CreateGameObject("CreatureTarget", &p->transform());
  rig.target->transform().SetLocalPosition({0, 1.1f, 0});

  GameObject* camObj = CreateGameObject("Main Camera", &p->transform());
  camObj->tag = "MainCamera";
  camObj->SetLayer(2);
  camObj->transform().SetLocalPosition({0, 1.6f, 0});
  rig.camera = camObj->AddComponent<Camera>();
  rig.camera->fieldOfView = 65.f;
  rig.camera->nearClipPlane = 0.05f;  // the held tool sits close to the eye
  rig.camera->farClipPlane = 120.f;
  camObj->AddComponent<AudioListener>();
  // The lamp the player carries; the day/night cycle switches it on in the dark of the night.
  GameObject* lampObj = CreateGameObject("Lamp", &camObj->transform());
  lampObj->transform().SetLocalPosition({0.3f, 0.2f, 0.2f});
  rig.lamp = lampObj->AddComponent<Light>(LightType::Point);
  rig.lamp->color = Color(1.f, 0.82f, 0.55f);
  rig.lamp->intensity = 1.6f;
  rig.lamp->range = 14.f;
  rig.lamp->SetEnabled(false);

  auto* fps = p->AddComponent<SC_FPSController>();
  fps->playerCamera = rig.camera;
  fps->characterController = cc;
  p->AddComponent<PlayerSounds>()->controller = fps;
  rig.tool = p->AddComponent<MiniPlayer>();
  BuildTools(rig);

  rig.interactor = camObj->AddComponent<WorldInteractor>();
  rig.interactor->newBlockMat = blockMaterials;
  rig.interactor->breakParticleTemplate = EffectTemplate("DigDust", Color(0.55f, 0.45f, 0.35f), 18, 2.5f, 1.f, 180.f);
  rig.interactor->placeParticleTemplate = EffectTemplate("PlacePuff", Color(1.f, 1.f, 1.f, 0.8f), 12, 1.2f, 0.f, 180.f);
  rig.interactor->cookerParticleTemplate = EffectTemplate("CookerSparks", Color(1.f, 0.6f, 0.15f), 16, 2.f, -0.2f, 40.f);
  rig.animalRay = camObj->AddComponent<RaycastJumpController>();
  rig.animalRay->animalLayer = Layers::Mask(kAnimalLayer);
  rig.animalRay->rayDistance = kActionReach;
  rig.animalRay->aimAssistAngle = kActionAimAssist;
  rig.animalRay->sightLayers = Layers::Mask(0);  // the terrain chunks hide what is behind them
  p->AddComponent<PlayerRaycaster>()->cam = rig.camera;

  GameObject* crackObj = CreateGameObject("Crack");
  rig.crack = crackObj->AddComponent<SpriteRenderer>();
  rig.crack->sprite = MakeCrackTexture();
  rig.crack->size = {1.f, 1.f};  // one block face: inside the aimed block's outline
  rig.crack->color = Color(1, 1, 1, 0);
  crackObj->SetActive(false);  // the block interaction shows it on the aimed face
  // The frame round the aimed block, while one is within reach.
  CreateGameObject("BlockOutline")->AddComponent<BlockOutline>()->interactor = rig.interactor;
  return rig;
}

// One icon per block button: the material's own atlas (its bottom-left tile is shown).
std::vector<TexturePtr> Icons(const std::vector<MaterialPtr>& mats) {
  std::vector<TexturePtr> icons;
  for (const MaterialPtr& m : mats) icons.push_back(m ? m->mainTexture : nullptr);
  return icons;
}

void Bind(Button* b, std::function<void()> fn) {
  if (b) b->onClick.AddListener(std::move(fn));
}

GameManager_* WireHud(GameHud& hud, const PlayerRig& rig, GameObject* env, GameObject* world) {
  GameObject* managers = CreateGameObject("GameManagers");

  auto* ui = managers->AddComponent<UIManager>();
  ui->filler = hud.digFiller;
  ui->objectiveString = Input::touchScreen() ? kObjective : kDesktopObjective;
  ui->canvas = hud.canvas;
  ui->pausePanel = hud.pausePanel;
  ui->objectivePanel = hud.objectivePanel;
  ui->loadingPanel = hud.loadingPanel;
  ui->fadeInOut = hud.fadeInOut;
  ui->notificationBar = hud.notificationBar;
  ui->taskPanel = hud.taskPanel;
  ui->warningPanel = hud.warningPanel;
  for (GameObject* b : hud.blockButtons) ui->blockAdGameobjects.push_back(b);
  for (Text* t : hud.coinTexts) ui->coinText.push_back(t);
  ui->objectiveText = hud.objectiveText;

  auto* dialogue = managers->AddComponent<Sorvelle_DialogueManager>();
  dialogue->Dialogue = hud.dialogueText;
  dialogue->DialoguePanel = hud.dialoguePanel;

  auto* gm = managers->AddComponent<GameManager>();
  gm->world = world;
  gm->worldInteractor = rig.interactor;
  gm->crack = rig.crack;
  gm->player = rig.tool;
  // The props' shared button; the animals' action button is RaycastJumpController's own.
  gm->ActionButton = hud.useButton;

  // What takes the player's input: the keys and the mouse leave the game alone behind it, and
  // no damage lands on the player.
  auto* cover = managers->AddComponent<InputCover>();
  cover->loadingPanel = hud.loadingPanel;
  cover->panels = {hud.objectivePanel, hud.offerPanel, hud.offerDonePanel, hud.skipPanel, hud.failPanel};

  TargetHealth* health = rig.health;
  health->cover = cover;
  health->healthBarFill = hud.healthFill;
  health->failPanel = hud.failPanel;
  health->Loading = hud.loadingPanel->GetComponent<Loading>();
  // Out of combat the player's health climbs slowly back to full.
  managers->AddComponent<HealthRecovery>()->health = health;
  auto* flash = managers->AddComponent<DamageFlash>();
  flash->health = health;
  flash->flash = hud.hurtFlash;
  auto* cry = managers->AddComponent<AudioSource>();
  cry->clip = sounds::DeferredEffect("CreatureHurt");
  cry->playOnAwake = false;
  cry->volume = 0.7f;
  flash->hurt = cry;
  Ref<TargetHealth> th(health);
  Bind(hud.reviveButton, [th] { if (th) th->AddHealth(kReviveHealth); });
  Bind(hud.respawnButton, [th] { if (th) th->Player_Spown(); });
  Ref<MiniPlayer> tool(rig.tool);
  Bind(hud.toolButton, [tool] { if (tool) tool->UnlockAndEquipFirstAvailableTool(); });

  auto* gm_ = managers->AddComponent<GameManager_>();
  gm_->LevelFailPanel = hud.failPanel;
  gm_->skipPanel = hud.skipPanel;
  Ref<GameManager_> managers_(gm_);
  Bind(hud.skipContinueButton, [managers_] { if (managers_) managers_->SkipClose(); });
  gm_->PausePanel = hud.pausePanel;
  gm_->loading = hud.loadingPanel;
  gm_->Fade = hud.fade;
  gm_->ObjectivePanel = hud.objectivePanel;
  gm_->ENV = env;
  gm_->player = rig.body;
  gm_->ActionButton = hud.useButton;
  if (Loading* l = hud.loadingPanel->GetComponent<Loading>()) gm_->Loadingimage = l->fillImage.get();
  // The fade's animation: black in over the first second, out over the next.
  auto* fadeAnim = hud.fade->AddComponent<Animator>();
  Ref<Image> fadeImage(hud.fade->GetComponent<Image>());
  fadeAnim->states.push_back({"FadeInOut", 2.f, false, [fadeImage](float t) {
                                if (fadeImage) fadeImage->SetAlpha(t < 1.f ? t : 2.f - t);
                              }});

  auto* offer = managers->AddComponent<FreeModeAd_Brikora>();
  offer->showAdPanel = hud.offerPanel;
  offer->adCompletePanel = hud.offerDonePanel;
  offer->refreshCoinTexts = [] {
    if (UIManager::Instance) UIManager::Instance->UpdateCoinsText();
  };

  auto* dig = hud.digButton->AddComponent<InetractButton>();
  dig->isDiggingButton = true;
  auto* place = hud.placeButton->AddComponent<InetractButton>();
  place->isDiggingButton = false;
  auto* desktop = managers->AddComponent<DesktopControls>();
  desktop->digButton = dig;
  desktop->placeButton = place;
  desktop->selectableCount = int(hud.blockButtons.size());
  desktop->actionButton = hud.actionButton;
  desktop->useButton = hud.useButton;
  desktop->cover = cover;
  for (const GameHud::KeyHint& k : hud.keyHints) desktop->keyButtons.push_back({k.key, k.button, k.label});
  rig.animalRay->jumpButton = hud.actionButton;

  Ref<GameManager> g(gm);
  Ref<UIManager> u(ui);
  Ref<FreeModeAd_Brikora> o(offer);
  Bind(hud.pauseButton, [g] { if (g) g->OnPauseButtonClick(); });
  Bind(hud.resumeButton, [g] { if (g && g->isPause) g->OnPauseButtonClick(); });
  Bind(hud.restartButton, [g] { if (g) g->OnRestartButtonClick(); });
  Bind(hud.homeButton, [g] { if (g) g->OnHomeButtonClick(); });
  Ref<GameObject> settings(hud.settingsPanel);
  Bind(hud.settingsButton, [u, settings] {
    if (settings) settings->SetActive(true);
    if (u) u->ButtonClickSound();
  });
  Bind(hud.settingsCloseButton, [u, settings] {
    if (settings) settings->SetActive(false);
    if (u) u->ButtonClickSound();
  });
  Bind(hud.watchCoinsButton, [g] { if (g) g->WatchAdtoGetCoins(); });
  Bind(hud.objectiveOkButton, [u] { if (u) u->OnObjectiveOkBtnClick(); });
  Bind(hud.offerWatchButton, [o] { if (o) o->OnWatchADButtonClick(); });
  Bind(hud.offerNoThanksButton, [o] { if (o) o->OnNoThanksButtonClick(); });
  Bind(hud.offerOkButton, [o] { if (o) o->OnOkButtonClick(); });
  Ref<WorldInteractor> wi(rig.interactor);
  for (size_t i = 0; i < hud.blockButtonControls.size(); ++i)
    Bind(hud.blockButtonControls[i], [wi, i] { if (wi) wi->SelectBlockMaterial(int(i)); });
  return gm_;
}

}  // namespace

void BuildGameScene() {
  EnsureLongLivedObjects();
  Layers::SetLayerName(kAnimalLayer, "Animal");

  GameObject* env = CreateGameObject("ENV");
  GameObject* world = BuildGameWorld();
  world->SetActive(false);  // the scene manager activates it at start
  AdoptSun(env);

  std::vector<MaterialPtr> blockMaterials = SelectableBlockMaterials();
  PlayerRig rig = BuildPlayer(blockMaterials);
  GameHud hud = BuildGameHud(Icons(blockMaterials), kGameScene);
  GameManager_* gm_ = WireHud(hud, rig, env, world);
  auto* follower = rig.body->AddComponent<PlayerSettingsFollower>();
  follower->controller = rig.body->GetComponent<SC_FPSController>();
  follower->camera = rig.camera;
  follower->settingsPanel = hud.settingsPanel;
  follower->pausePanel = hud.pausePanel;
  // A day every two minutes of game time; sky and fog darken with the light. It starts (and
  // draws its time of day) once the start-up world stands, so that draw never reshapes the
  // terrain a seeded run generates.
  GameObject* dayObj = CreateGameObject("DayNight", &env->transform());
  dayObj->SetActive(false);
  auto* day = dayObj->AddComponent<AdvancedDayNightSystem>();
  day->sun = RenderSettings::Get().sun.get();
  day->playerPointLight = rig.lamp;
  dayObj->AddComponent<SkyFollowsLight>();
  // A kept world continues: its noise, the player's pose and the time of day, before any start.
  KeepGameWorld(world->GetComponent<World>(), rig.body, rig.body->GetComponent<SC_FPSController>(), day,
                blockMaterials);
  auto* dayStart = env->AddComponent<ActivateWhenGroundReady>();
  dayStart->player = rig.body;
  dayStart->targets.push_back(dayObj);
  std::vector<GameObject*> props = BuildAnimals(kPlayerStart, kAnimalLayer);
  for (GameObject* f : BuildFood(kPlayerStart)) props.push_back(f);
  CreatureSet creatures = BuildCreatures(rig.body, rig.target, props, kAnimalLayer);
  rig.health->spawner = creatures.spawner;
  BuildProps(kPlayerStart, rig.body, hud.blackHoleButton);
  // A respawn puts the player back where the game began, on the ground there.
  GameObject* spawnPoint = CreateGameObject("PlayerSpawnPoint");
  spawnPoint->transform().SetPosition(kPlayerStart);
  auto* spawnGround = spawnPoint->AddComponent<PlaceOnGround>();
  spawnGround->offset = 0.05f;
  spawnGround->needsRoom = true;  // the same spot the player was given
  rig.health->Player_Spown_Point = spawnPoint;
  if (!creatures.creatures.empty()) gm_->Ai = creatures.creatures.front();
  // The engine's stick, look area and jump button (shown on touch screens), scaled like the HUD
  // so the jump button keeps its place beside Dig and Place on every aspect.
  TouchControls* touch = TouchControls::Create();
  if (Canvas* tc = touch->gameObject()->GetComponent<Canvas>()) tc->expand = true;
}

}  // namespace scenes

void RegisterGameScenes() {
  eng::SceneManager::Register(scenes::kMainMenuScene, scenes::BuildMainMenuScene);
  eng::SceneManager::Register(scenes::kGameScene, scenes::BuildGameScene);
}
