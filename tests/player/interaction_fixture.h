// A small fixture world for the dig and place tests: one 16-cube chunk at the origin filled with
// stone below y = 4 (so its top surface is y = 4), the catalogue Air, Stone, Cooker,
// CookerActive, a main camera carrying the WorldInteractor, the game-scene manager with its
// crack overlay and held tool, the HUD manager with its dig filler and 20 selection buttons,
// the two InetractButtons and the game data.
#pragma once
#include <string>
#include <vector>

#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "player/controller/mini_player.h"
#include "player/managers/game_manager.h"
#include "player/managers/ui_manager.h"
#include "tests/player/player_fixture.h"
#include "world/voxels/chunk.h"
#include "world/interaction/inetract_button.h"
#include "world/interaction/world_interactor.h"
#include "world/voxels/world.h"

namespace player_test {

inline constexpr int kSurface = 4;  // the stone's top face

// A chunk that "generates" a flat stone slab instead of terrain.
class SlabChunk : public Chunk {
 public:
  eng::Routine GenerateChunk() override {
    cells.Allocate(World::currentWorld()->chunkSize);
    for (int x = 0; x < cells.size.x; ++x)
      for (int y = 0; y < cells.size.y; ++y)
        for (int z = 0; z < cells.size.z; ++z) cells.map[cells.GetFlattenedIndex(x, y, z)] = y < kSurface ? 1 : 0;
    ResetChunkInternal();
    GenerateMeshDataInternal();
    GenerateChunkMeshInternal();
    co_return;
  }
};

class InteractionTest : public PlayerTest {
 protected:
  World* world = nullptr;
  SlabChunk* chunk = nullptr;
  GameObject* camObj = nullptr;
  WorldInteractor* wi = nullptr;
  SpriteRenderer* crack = nullptr;
  Image* filler = nullptr;
  MiniPlayer* tool = nullptr;
  InetractButton* dig = nullptr;
  InetractButton* place = nullptr;
  GData* data = nullptr;
  std::vector<GameObject*> slots;  // the selection buttons
  int placeEffects = 0, breakEffects = 0, cookerEffects = 0;
  int32_t stone = 1, cooker = 2, cookerActive = 3;

  void SetUp() override {
    PlayerTest::SetUp();
    Input::SetScreenSize({1280, 720});
    data = GameData();
    engine.BeginBuild();
    BuildWorld();
    BuildPlayer();
    BuildHud();
    engine.EndBuild();
    Frames(2);  // chunk generated and collider built
  }

  void BuildWorld() {
    GameObject* w = CreateGameObject("World");
    world = w->AddComponent<World>();
    // No streaming: no start-up square, no view square, nothing hidden.
    world->initialFOVMultiplier = 0;
    world->playerFOV = {0, 0, 0};
    world->dontHideFarChunks = true;
    auto def = [](const char* name) {
      BlockDef d;
      d.name = name;
      d.tiles = {0, 0, 0, 0, 0, 0};
      return d;
    };
    world->blockDefs = {def("Air"), def("Stone"), def("Cooker"), def("CookerActive")};
    world->materials = {Material::Create(ShaderKind::Lit)};
    world->InitWorld();
    GameObject* c = CreateGameObject("Chunk", &w->transform());
    c->tag = "Chunk";
    chunk = c->AddComponent<SlabChunk>();
    world->RegisterChunk(chunk);
  }

  void BuildPlayer() {
    camObj = CreateGameObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>();
    wi = camObj->AddComponent<WorldInteractor>();
    for (int i = 0; i < WorldInteractor::kSelectableCount; ++i) {
      auto m = Material::Create(ShaderKind::Lit);
      m->name = "Choice" + std::to_string(i);
      wi->newBlockMat.push_back(m);
    }
    wi->placeParticleTemplate = Counter("PlaceFx", placeEffects);
    wi->breakParticleTemplate = Counter("BreakFx", breakEffects);
    wi->cookerParticleTemplate = Counter("CookerFx", cookerEffects);
    GameObject* body = CreateGameObject("Body");
    tool = body->AddComponent<MiniPlayer>();
    tool->toolParent = CreateGameObject("ToolPivot", &camObj->transform());
    crack = CreateGameObject("Crack")->AddComponent<SpriteRenderer>();
    crack->color = Color(1, 1, 1, 0);
    crack->gameObject()->SetActive(false);
  }

  void BuildHud() {
    GameObject* managers = CreateGameObject("GameManagers");
    auto* ui = managers->AddComponent<UIManager>();
    filler = CreateGameObject("DigFiller")->AddComponent<Image>();
    ui->filler = filler;
    for (int i = 0; i < WorldInteractor::kSelectableCount; ++i) {
      GameObject* slot = CreateGameObject("Block" + std::to_string(i));
      slot->AddComponent<Button>();
      CreateGameObject("Selected", &slot->transform());
      CreateGameObject("Locked", &slot->transform());
      ui->blockAdGameobjects.push_back(slot);
      slots.push_back(slot);
    }
    auto* gm = managers->AddComponent<GameManager>();
    gm->worldInteractor = wi;
    gm->crack = crack;
    gm->player = tool;
    dig = CreateGameObject("DigButton")->AddComponent<InetractButton>();
    place = CreateGameObject("PlaceButton")->AddComponent<InetractButton>();
    place->isDiggingButton = false;
  }

  // A template whose instances count themselves.
  static Template Counter(const char* name, int& count) {
    return Template{name, [&count](GameObject&) { ++count; }};
  }

  // Puts the eye at `eye`, looking along `dir`.
  void Look(Vec3 eye, Vec3 dir) {
    camObj->transform().SetPosition(eye);
    camObj->transform().SetRotation(LookRotation(dir, std::fabs(dir.y) > 0.99f ? kForward : kUp));
  }
  // Straight down onto the top face of column (x, z) from `height` above the surface.
  void LookDownAt(int x, int z, float height) { Look({x + 0.5f, kSurface + height, z + 0.5f}, {0, -1, 0}); }

  // Holds `b` for `frames` frames of 1/60 s, then releases it.
  void Hold(InetractButton* b, int frames) {
    b->PointerDown();
    Frames(frames);
    b->PointerUp();
    Frames(1);
  }
  int32_t Cell(int x, int y, int z) const { return chunk->GetBlockAt(x, y, z); }
  // Cells that differ from a snapshot of the map.
  std::vector<Vec3i> Changed(const std::vector<int32_t>& before) const {
    std::vector<Vec3i> out;
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 16; ++y)
        for (int z = 0; z < 16; ++z)
          if (before[chunk->GetFlattenedIndex(x, y, z)] != Cell(x, y, z)) out.push_back({x, y, z});
    return out;
  }
};

}  // namespace player_test
