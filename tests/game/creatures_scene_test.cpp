// The game scene's creatures, health and falls below the world, wired as the scene builds them:
// the managers' slots, the creatures' arrival around the player, the fail panel's controls with
// and without a rewarded video, and everything that can fall coming back from below the world.
#include <gtest/gtest.h>

#include "creatures/actors/ai_jump_on_box.h"
#include "creatures/actors/shooting_ai_spawner.h"
#include "creatures/actors/target_health.h"
#include "game_fixture.h"
#include "meta/loading/loading.h"
#include "platform/core/random.h"
#include "platform/core/report.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "platform/render/sprite_renderer.h"
#include "player/controller/sc_fps_controller.h"
#include "player/managers/game_manager_.h"
#include "player/props/limbo_teleport.h"
#include "scenes/game/game_creatures.h"
#include "scenes/game/game_scene.h"
#include "scenes/mainmenu/loading_panel.h"
#include "tests/storage/temp_dir.h"
#include "world/voxels/world.h"

namespace {
using namespace game_test;
using namespace eng;

// Runs the assembled "Game" scene headlessly and checks the links between creatures, health,
// panels and props. The set-up loads the scene and closes the objective panel, then keeps the
// player and its TargetHealth for the test bodies. Each test then advances whole frames and reads
// the result from scene objects, the global time scale or the collected report. Timings add up
// from scene load, so every wait counts on the frames already run before it.
class CreatureSceneTest : public GameSceneFixture {
 protected:
  TargetHealth* health = nullptr;
  GameObject* player = nullptr;

  void SetUp() override {
    GameSceneFixture::SetUp();
    // Seeded before the load because building the scene draws random numbers, so a seed set later
    // would not make the world repeatable.
    Random::Seed(20261223u);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
    RunFor(0.2f);
    // The scene opens with time stopped behind the objective panel, and this press starts it. A
    // failed ASSERT in here also keeps the test body from running with null pointers.
    ASSERT_TRUE(Press("ObjectiveOkButton"));
    player = FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    health = player->GetComponent<TargetHealth>();
    ASSERT_NE(health, nullptr);
  }
  void TearDown() override {
    // The time scale is global, and a test that ends early can leave it at 0 or 0.001.
    Time::SetTimeScale(1.f);
    GameSceneFixture::TearDown();
  }
  // Calls the button directly, without going through pointer input. True means only that an active
  // button was there and was pressed, not that its handler changed anything.
  static bool Press(const std::string& name) {
    GameObject* g = Find(name);
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    if (!b || !g->activeInHierarchy()) return false;
    b->Press();
    return true;
  }
  static std::vector<GameObject*> Creatures() {
    std::vector<GameObject*> out;
    // Inactive objects are included because the creatures exist from the start but stay inactive
    // until they arrive.
    for (GameObject* g : AllGameObjects(true))
      if (g->GetComponent<AIJumpOnBox>()) out.push_back(g);
    return out;
  }
};

TEST_F(CreatureSceneTest, TheSceneFillsTheManagersSlotsAndTheHealthWiring) {
  ASSERT_NE(GameManager_::Instance, nullptr);
  EXPECT_TRUE(GameManager_::Instance->Ai);
  EXPECT_TRUE(GameManager_::Instance->Ai->GetComponent<AIJumpOnBox>());
  EXPECT_EQ(GameManager_::Instance->LevelFailPanel.get(), health->failPanel.get());
  // The skip panel slows time to a crawl; its Continue control gives full speed back.
  ASSERT_TRUE(GameManager_::Instance->skipPanel);
  GameManager_::Instance->SkipOpen();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
  ASSERT_TRUE(Press("SkipContinueButton"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(GameManager_::Instance->skipPanel->activeSelf());
  EXPECT_TRUE(health->spawner);
  EXPECT_TRUE(health->Loading);
  EXPECT_TRUE(health->healthBarFill);
  EXPECT_TRUE(health->Player_Spown_Point);
  EXPECT_EQ(Creatures().size(), size_t(scenes::kCreatureCount));
  for (GameObject* c : Creatures()) {
    EXPECT_EQ(c->layer(), scenes::kAnimalLayer) << "the action ray must find it";
    EXPECT_NE(c->GetComponent<LimboTeleport>(), nullptr);
  }
  EXPECT_NE(player->GetComponent<LimboTeleport>(), nullptr);
}

TEST_F(CreatureSceneTest, CreaturesArriveAroundThePlayerAfterAFirstLookAround) {
  RunFor(3.f);
  for (GameObject* c : Creatures()) EXPECT_FALSE(c->activeSelf()) << "not during the first seconds";
  // The whole object is compared, so a key added to this report section fails here too. With no
  // active creature, "nearest" is null instead of a position.
  EXPECT_EQ(Report::Collect()["creatures"], (Json{{"active", 0}, {"shots", 0}, {"deaths", 0}, {"nearest", nullptr}}));
  // This wait comes on top of the 3 seconds above, so the arrival time has passed with room to
  // spare.
  RunFor(scenes::kCreatureArrivalSeconds);
  const Vec3 p = player->transform().position();
  for (GameObject* c : Creatures()) {
    ASSERT_TRUE(c->activeSelf());
    Vec3 d = c->transform().position() - p;
    // Only horizontal distance counts here, and height is checked on its own below. The extra 8
    // units leave room for movement between arrival and this check.
    EXPECT_LT(glm::length(Vec2(d.x, d.z)), scenes::kCreatureSpawnRadius + 8.f);
    EXPECT_GT(c->transform().position().y, 0.f);
  }
  Json r = Report::Collect();
  EXPECT_EQ(r["creatures"]["active"], scenes::kCreatureCount);
  EXPECT_TRUE(r["creatures"]["nearest"].is_array()) << "where the nearest one stands";
  EXPECT_EQ(r["player"]["max_health"], 100.0);
  EXPECT_EQ(r["fail_panel"], false);
}

TEST_F(CreatureSceneTest, TheFailPanelsControlsReviveWithAVideoAndRespawnWithout) {
  RunFor(1.f);
  // Far more than the full bar of 100, so one hit is fatal.
  health->TakeDamage(1000.f);
  // RunFor counts frames (1.2 s is 72 of them), so it still finishes when death sets the time
  // scale to 0 partway.
  RunFor(1.2f);
  EXPECT_EQ(Time::timeScale(), 0.f);
  GameObject* panel = Find("FailPanel");
  ASSERT_TRUE(panel && panel == health->failPanel.get() && panel->activeSelf());
  ASSERT_TRUE(Press("ReviveButton"));  // no ad controller: nothing happens
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_EQ(health->currentHealth, 0.f);

  // With a video ready the revive brings the player back on the spot with part of the bar.
  GameObject* adsObj = CreateGameObject("Ads");
  // Its Awake makes it the current ad controller. The reward is paid inside the call that shows
  // the video, so the checks after the press need no frame in between, and the position can be
  // compared exactly.
  auto* ads = adsObj->AddComponent<CountingAdController>();
  ads->rewardedReady = true;
  const Vec3 where = player->transform().position();
  ASSERT_TRUE(Press("ReviveButton"));
  EXPECT_EQ(ads->rewardedShown, 1);
  EXPECT_GT(health->currentHealth, 0.f);
  EXPECT_LT(health->currentHealth, health->maxHealth);
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_EQ(player->transform().position(), where);

  health->TakeDamage(1000.f);
  RunFor(1.2f);
  ASSERT_TRUE(Press("RespawnButton"));
  EXPECT_EQ(Time::timeScale(), 1.f);
  // Respawn fills the bar completely, unlike the revive above, which restores only part of it.
  EXPECT_EQ(health->currentHealth, 100.f);
  EXPECT_FALSE(panel->activeSelf());
  GameObject* loading = health->Loading->gameObject();
  EXPECT_TRUE(loading->activeSelf());  // the overlay plays over the game
  RunFor(scenes::kLoadingPauseSeconds + scenes::kLoadingFillSeconds + 0.2f);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
  Destroy(adsObj);
}

TEST_F(CreatureSceneTest, WhatFallsBelowTheWorldComesBackAboveIt) {
  // Waits until the creatures are active, since the checks below need one that is running in the
  // scene.
  RunFor(scenes::kCreatureArrivalSeconds + 0.5f);
  GameObject* creature = Creatures().front();
  ASSERT_TRUE(creature->activeSelf());
  GameObject* animal = Find("Pig");
  ASSERT_NE(animal, nullptr);
  // Falling blocks come from the world's template, which the game scene gives a LimboTeleport.
  World* w = World::currentWorld();
  ASSERT_NE(w, nullptr);
  const Vec3 p = player->transform().position();
  // The sum is floored to a cell: a player at (8.5, 10.2, 8.5) gives (11, 16, 11), to the side of
  // the player and above.
  GameObject* block = w->InsertGravityBlockAt(FloorToCell(p + Vec3(3.f, 6.f, 3.f)), w->blockIds().sandDef);
  ASSERT_NE(block, nullptr);
  EXPECT_NE(block->GetComponent<LimboTeleport>(), nullptr);
  for (GameObject* g : {player, creature, animal}) {
    SCOPED_TRACE(g->name);
    const Vec3 at = g->transform().position();
    // Only the height changes, so each object has to come back from the same column it was dropped
    // in.
    g->transform().SetPosition({at.x, -40.f, at.z});
    Frame();  // back above the terrain (objects that stand on the ground are set straight onto it)
    EXPECT_GT(g->transform().position().y, 0.f);
    RunFor(3.f);
    EXPECT_GT(g->transform().position().y, 0.f) << "back on the terrain";
    // The upper bound catches an object that was brought back but is still far above the ground 3
    // seconds later.
    EXPECT_LT(g->transform().position().y, 40.f);
  }
}

TEST_F(CreatureSceneTest, LookingAtTheLeverOffersUseAndUsingItTurnsTheGate) {
  RunFor(1.f);
  GameObject* lever = Find("Lever");
  GameObject* gate = Find("RevolvingGate");
  GameObject* use = Find("UseButton");
  ASSERT_TRUE(lever && gate);
  EXPECT_EQ(use, nullptr) << "the use button stays hidden until a prop is in focus";
  // Stand 1.8 units in front of the lever (on its +z side), looking down at it.
  const Vec3 l = lever->transform().position();
  auto* cc = player->GetComponent<CharacterController>();
  cc->SetEnabled(false);
  player->transform().SetPositionAndRotation(l + Vec3(0.f, 0.f, 1.8f), Euler(0.f, 180.f, 0.f));
  cc->SetEnabled(true);
  // Positive values look down. Over 1.8 units, 31 degrees lowers the line of sight by 1.8 *
  // tan(31°), about 1.08 units below the eye.
  player->GetComponent<SC_FPSController>()->rotationX = 31.f;
  RunFor(0.2f);
  // Looked up again because Find skips inactive objects, so the earlier lookup gave null.
  use = Find("UseButton");
  ASSERT_NE(use, nullptr) << "the lever is in focus";
  EXPECT_TRUE(lever->GetComponent<Outline>()->enabled());
  const float yaw = gate->transform().eulerAngles().y;
  ASSERT_TRUE(Press("UseButton"));
  RunFor(0.6f);
  // DeltaAngle takes the short way round: from 300 to 30 degrees is 90, where plain subtraction
  // would give -270.
  EXPECT_NEAR(DeltaAngle(yaw, gate->transform().eulerAngles().y), 90.f, 0.5f);
  EXPECT_EQ(Find("UseButton"), nullptr) << "a use leaves the focus off until the view moves";
  RunFor(2.f);
  EXPECT_NEAR(DeltaAngle(yaw, gate->transform().eulerAngles().y), 90.f, 0.5f) << "one use, one turn";
}

}  // namespace
