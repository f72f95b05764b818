// The assembled game scene: it wires its managers and HUD, and pause then home goes back to the
// menu (the menus' way into the game is tested with the menus).
#include "scenes/game/game_scene.h"

#include <gtest/gtest.h>

#include "game_fixture.h"
#include <cstdlib>

#include "platform/core/random.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "player/controller/mini_player.h"
#include "player/managers/game_manager.h"
#include "player/managers/sorvelle_dialogue_manager.h"
#include "player/managers/ui_manager.h"
#include "tests/storage/temp_dir.h"

namespace {
using namespace game_test;

class GameSceneTest : public GameSceneFixture {
 protected:
  // Presses an active button by its object's name, as a tap would.
  static bool Press(const std::string& name) {
    eng::GameObject* g = eng::Find(name);
    eng::Button* b = g ? g->GetComponent<eng::Button>() : nullptr;
    if (!b) return false;
    b->Press();
    return true;
  }
  std::string Scene() const { return eng::SceneManager::ActiveSceneName(); }
};

TEST_F(GameSceneTest, GameSceneOpensBehindTheObjectiveWithEveryManagerWired) {
  // The world is random in the game; one fixed draw keeps this run repeatable.
  const char* seed = std::getenv("BK_TEST_SEED");
  eng::Random::Seed(seed ? std::strtoull(seed, nullptr, 10) : 20261223u);
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Game"));
  RunFor(0.2f);
  ASSERT_NE(GameManager::instance, nullptr);
  ASSERT_NE(UIManager::Instance, nullptr);
  ASSERT_NE(Sorvelle_DialogueManager::Instance, nullptr);
  EXPECT_TRUE(GameManager::instance->world->activeSelf());
  ASSERT_TRUE(GameManager::instance->player);
  EXPECT_TRUE(GameManager::instance->player->gameObject()->CompareTag("Player"));
  EXPECT_TRUE(GameManager::instance->worldInteractor);
  EXPECT_TRUE(UIManager::Instance->objectivePanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_EQ(UIManager::Instance->blockAdGameobjects.size(), 20u);
  for (auto& t : UIManager::Instance->coinText) EXPECT_EQ(t->text, "0");  // a fresh save has no coins

  ASSERT_TRUE(Press("ObjectiveOkButton"));
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  RunFor(3.f);
  EXPECT_EQ(UIManager::Instance->blockAdGameobjects.size(), 20u);
  // The first two materials are unlocked in a fresh save; the others show their locked mark.
  auto locked = [](int i) {
    return UIManager::Instance->blockAdGameobjects[size_t(i)]->transform().GetChild(1)->gameObject()->activeSelf();
  };
  EXPECT_FALSE(locked(0));
  EXPECT_FALSE(locked(1));
  EXPECT_TRUE(locked(2));
  EXPECT_EQ(Sorvelle_DialogueManager::Instance->Dialogue->text, GameManager::kStartMessage);

  // The player and the animals were set onto the generated ground and stay there.
  auto* body = GameManager::instance->player->gameObject()->GetComponent<eng::CharacterController>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isGrounded());
  float feet = body->transform().position().y;
  EXPECT_GT(feet, 0.f);
  EXPECT_LT(feet, 30.f);
  int animals = 0;
  const uint32_t ground = eng::kDefaultRaycastLayers & ~eng::Layers::Mask(scenes::kAnimalLayer);
  std::vector<std::pair<eng::GameObject*, eng::Vec3>> rest;
  for (eng::GameObject* g : eng::AllGameObjects(false)) {
    if (g->layer() != scenes::kAnimalLayer || !g->GetComponent<eng::Rigidbody>()) continue;
    ++animals;
    eng::Vec3 p = g->transform().position();
    eng::RaycastHit far;
    bool anyGround = eng::Physics::Raycast(p + eng::kUp * 40.f, -eng::kUp, 120.f, far, ground);
    EXPECT_TRUE(eng::Physics::Raycast(p + eng::kUp * 0.5f, -eng::kUp, 1.5f, ground))
        << g->name << " is not on the ground: at " << p.x << "," << p.y << "," << p.z << "; ground below "
        << (anyGround ? std::to_string(far.point.y) + " (" + far.gameObject()->name + ")" : std::string("none"));
    EXPECT_LT(glm::length(eng::Vec2(p.x, p.z) - eng::Vec2(8.f, 8.f)), 16.f) << g->name;
    rest.push_back({g, p});
  }
  // Resting, not sliding or sinking: a body at rest may still report one step of gravity as its
  // velocity until it falls asleep, so judge by where it is a little later.
  RunFor(0.5f);
  for (auto& [g, p] : rest)
    EXPECT_LT(glm::length(g->transform().position() - p), 0.05f) << g->name << " is still moving";
  EXPECT_GE(animals, 3);
}

TEST_F(GameSceneTest, PauseThenHomeReturnsToTheMenuWithTimeRunning) {
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Game"));
  RunFor(0.2f);
  ASSERT_TRUE(Press("ObjectiveOkButton"));
  ASSERT_TRUE(Press("PauseButton"));
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  ASSERT_TRUE(Press("HomeButton"));
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_GT(RunUntil([&] { return Scene() == "MainMenu"; }, 4.f), 0.f);
}

}  // namespace
