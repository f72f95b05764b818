// What the player sees in the assembled game scene, driven by real SDL mouse and key events: a
// place refused as too close turns the aimed block's outline red and says why, the dig crack
// lies on the outlined block's face wherever on that face the crosshair rests, the held tool is
// drawn where walls in front of the camera cannot cut it, and the black hole bought with B
// shows in the open, large and glowing, even where its spot lies inside a hill.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "ads/controller/ads_manager_brikora.h"
#include "creatures/actors/black_hole_spawner.h"
#include "game_fixture.h"
#include "platform/core/random.h"
#include "platform/host/sdl_input.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_system.h"
#include "player/controller/mini_player.h"
#include "player/controller/sc_fps_controller.h"
#include "player/managers/game_manager.h"
#include "player/managers/ui_manager.h"
#include "world/interaction/block_outline.h"
#include "world/voxels/chunk.h"
#include "world/interaction/world_interactor.h"
#include "world/voxels/world.h"

namespace {
using namespace game_test;

class AimFeedbackTest : public GameSceneFixture {
 protected:
  eng::UISystem* ui = nullptr;
  SC_FPSController* body = nullptr;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    GameSceneFixture::SetUp();
    eng::Random::Seed(20261224u);
    engine.AddSystem(std::make_unique<eng::SdlInputSystem>());
    ui = engine.AddSystem(std::make_unique<eng::UISystem>());
    eng::Input::SetScreenSize({1280, 720});
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Game"));
    RunFor(0.3f);
    std::optional<eng::Vec2> ok;
    for (const auto& b : ui->VisibleButtons())
      if (b.name == "ObjectiveOkButton") ok = eng::Vec2{b.rect.x + b.rect.w * 0.5f, b.rect.y + b.rect.h * 0.5f};
    ASSERT_TRUE(ok);
    Button(true, *ok, SDL_BUTTON_LEFT);
    Button(false, *ok, SDL_BUTTON_LEFT);
    RunFor(1.f);  // settle on the ground
    ASSERT_EQ(eng::Time::timeScale(), 1.f);
    auto all = eng::FindObjectsOfType<SC_FPSController>();
    ASSERT_FALSE(all.empty());
    body = all.front();
  }
  void TearDown() override {
    GameSceneFixture::TearDown();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void Button(bool down, eng::Vec2 p, Uint8 button) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = int(p.x);
    e.button.y = int(p.y);
    Push(e);
  }
  // Moves the locked mouse until the camera's pitch (positive looks down) is `pitch` degrees.
  void PitchTo(float pitch) {
    for (int i = 0; i < 100 && std::abs(body->rotationX - pitch) > 0.25f; ++i) {
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = 640;
      e.motion.y = 360;
      // A pixel down turns the view 0.2 degrees down.
      e.motion.yrel = std::clamp(int(std::lround((pitch - body->rotationX) / 0.2f)), -40, 40);
      Push(e);
      Frame();
    }
    ASSERT_NEAR(body->rotationX, pitch, 0.25f);
    Frame();
  }
  static WorldInteractor* Interactor() { return eng::FindObjectOfType<WorldInteractor>(); }
  static std::string Notification() {
    UIManager* hud = UIManager::Instance;
    eng::GameObject* bar = hud ? hud->notificationBar.get() : nullptr;
    if (!bar || !bar->activeInHierarchy()) return "";
    eng::Transform* first = bar->transform().GetChild(0);
    auto* t = first ? first->gameObject()->GetComponent<eng::Text>() : nullptr;
    return t ? t->text : "";
  }
};

TEST_F(AimFeedbackTest, APlaceRefusedAsTooCloseTurnsTheOutlineRedAndSaysWhy) {
  WorldInteractor* aim = Interactor();
  BlockOutline* outline = eng::FindObjectOfType<BlockOutline>();
  ASSERT_NE(aim, nullptr);
  ASSERT_NE(outline, nullptr);
  PitchTo(40.f);  // the ground at the player's feet
  eng::Vec3i below;
  ASSERT_TRUE(aim->LookedAtCell(below));
  EXPECT_FALSE(outline->showsRefused());
  const int placed = aim->blocksPlaced;
  Button(true, {640, 360}, SDL_BUTTON_RIGHT);
  Frame();
  Button(false, {640, 360}, SDL_BUTTON_RIGHT);
  Frame();
  Frame();
  EXPECT_EQ(aim->blocksPlaced, placed) << "the rule stays: nothing is placed this close";
  EXPECT_EQ(Notification(), WorldInteractor::kTooCloseText);
  EXPECT_TRUE(outline->showsRefused()) << "the aimed block's outline shows the refusal";

  // Aiming at another block ends it; a place far enough away (the slope ahead) is made and
  // leaves the frame dark.
  PitchTo(5.f);
  eng::Vec3i farther;
  ASSERT_TRUE(aim->LookedAtCell(farther));
  ASSERT_NE(farther, below);
  EXPECT_FALSE(outline->showsRefused());
  Button(true, {640, 360}, SDL_BUTTON_RIGHT);
  Frame();
  Button(false, {640, 360}, SDL_BUTTON_RIGHT);
  Frame();
  Frame();
  EXPECT_EQ(aim->blocksPlaced, placed + 1);
  EXPECT_FALSE(outline->showsRefused());
}

TEST_F(AimFeedbackTest, TheDigCrackLiesOnTheOutlinedFaceWhereverTheCrosshairRests) {
  WorldInteractor* aim = Interactor();
  ASSERT_NE(aim, nullptr);
  ASSERT_NE(GameManager::instance, nullptr);
  eng::SpriteRenderer* crack = GameManager::instance->crack.get();
  ASSERT_NE(crack, nullptr);
  // Several pitches put the crosshair at different places on the faces it meets.
  for (float pitch : {39.f, 31.f, 24.f, 17.f, 9.f, 3.f}) {
    SCOPED_TRACE(pitch);
    PitchTo(pitch);
    eng::Vec3i cell;
    if (!aim->LookedAtCell(cell)) continue;
    Button(true, {640, 360}, SDL_BUTTON_LEFT);
    RunFor(0.6f);  // a third of the hold: the crack shows, nothing is dug yet
    ASSERT_TRUE(crack->gameObject()->activeInHierarchy());
    eng::Vec3i framed;
    ASSERT_TRUE(aim->LookedAtCell(framed));
    const eng::Transform& t = crack->transform();
    const eng::Vec3 lo = eng::Vec3(framed) - eng::Vec3(0.02f), hi = eng::Vec3(framed) + eng::Vec3(1.02f);
    for (float sx : {-0.5f, 0.5f})
      for (float sy : {-0.5f, 0.5f}) {
        const eng::Vec3 corner = t.position() + t.right() * (sx * crack->size.x) + t.up() * (sy * crack->size.y);
        for (int a = 0; a < 3; ++a) {
          EXPECT_GE(corner[a], lo[a]) << "corner (" << sx << ", " << sy << ") outside the outlined block";
          EXPECT_LE(corner[a], hi[a]) << "corner (" << sx << ", " << sy << ") outside the outlined block";
        }
      }
    Button(false, {640, 360}, SDL_BUTTON_LEFT);
    Frame();
    Frame();
  }
}

// Standing against a wall the held tool reaches into the blocks in front of the camera: every
// part of every tool is drawn in the view-model range, which the world's depth never hides
// (the backend's own test shows that range at work).
TEST_F(AimFeedbackTest, EveryHeldToolIsDrawnInItsOwnDepthRange) {
  ASSERT_NE(GameManager::instance, nullptr);
  MiniPlayer* held = GameManager::instance->player.get();
  ASSERT_NE(held, nullptr);
  ASSERT_FALSE(held->tools.empty());
  for (const auto& tool : held->tools) {
    ASSERT_TRUE(tool);
    auto* r = tool->GetComponent<eng::MeshRenderer>();
    ASSERT_NE(r, nullptr) << tool->name;
    EXPECT_TRUE(r->viewModel) << tool->name;
  }
}

TEST_F(AimFeedbackTest, TheBlackHoleFromTheBKeyShowsInTheOpenEvenWhereItsSpotIsInAHill) {
  eng::GameObject* ads = eng::CreateGameObject("Ads");
  auto* controller = ads->AddComponent<CountingAdController>();
  controller->rewardedReady = true;
  ads->AddComponent<AdsManager_Brikora>();
  Frame();
  auto* spawner = eng::FindObjectOfType<BlackHoleSpawner>();
  ASSERT_NE(spawner, nullptr);
  eng::GameObject* hole = spawner->blackHoleObject.get();
  ASSERT_NE(hole, nullptr);
  ASSERT_FALSE(hole->activeSelf());
  // Bury the spot the hole goes to (5 ahead, 1.5 up) in a block of stone 5 wide and 6 high.
  World* world = World::currentWorld();
  ASSERT_NE(world, nullptr);
  const int32_t stone = world->FindBlockDefByName("Stone");
  ASSERT_GT(stone, 0);
  const eng::Transform& me = body->transform();
  const eng::Vec3 spot = me.position() + glm::normalize(me.forward()) * 5.f + eng::Vec3(0, 1.5f, 0);
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -3; dy <= 2; ++dy)
      for (int dz = -2; dz <= 2; ++dz) {
        const eng::Vec3 p = spot + eng::Vec3(float(dx), float(dy), float(dz));
        if (Chunk* c = world->TryGetChunk(p)) c->SetBlockAt(eng::FloorToCell(p) - c->origin(), stone, false);
      }
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_B;
  Push(key);
  key.type = SDL_KEYUP;
  Push(key);
  Frame();
  Frame();
  EXPECT_EQ(controller->rewardedShown, 1);
  ASSERT_TRUE(hole->activeInHierarchy()) << "the reward places the hole";
  const eng::Vec3 at = hole->transform().position();
  EXPECT_NEAR(at.x, spot.x, 1e-3f);
  EXPECT_NEAR(at.z, spot.z, 1e-3f);
  EXPECT_GT(at.y, spot.y + 2.f) << "risen out of the stone";
  for (eng::Vec3 d : {eng::Vec3(0.f), eng::Vec3(1.f, 0, 0), eng::Vec3(-1.f, 0, 0), eng::Vec3(0, 0, 1.f),
                      eng::Vec3(0, 0, -1.f), eng::Vec3(0, -1.f, 0)}) {
    const Chunk* c = world->TryGetChunk(at + d);
    EXPECT_FALSE(c && c->GetBlockAt(eng::FloorToCell(at + d) - c->origin()) > 0) << "buried at offset " << d.x << ","
                                                                                  << d.y << "," << d.z;
  }
  // Large enough to read at five blocks, and glowing by itself, at night too.
  eng::Transform* mesh = hole->transform().Find("BlackHoleMesh");
  ASSERT_NE(mesh, nullptr);
  auto* filter = mesh->gameObject()->GetComponent<eng::MeshFilter>();
  auto* renderer = mesh->gameObject()->GetComponent<eng::MeshRenderer>();
  ASSERT_TRUE(filter && filter->mesh && renderer && renderer->sharedMaterial());
  const eng::Vec3 size = filter->mesh->bounds.Size();
  EXPECT_GE(std::min(size.x, size.y), 3.f);
  EXPECT_EQ(renderer->sharedMaterial()->shader, eng::ShaderKind::Unlit);
}

}  // namespace
