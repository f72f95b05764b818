// The hostile creature: walking speeds by distance and its smooth turn, the shooting period and
// the hits, the hop that needs ground, the spin after a long terrain contact, and its deaths.
#include <gtest/gtest.h>

#include "creature_fixture.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/selectable.h"
#include "player/controller/raycast_jump_controller.h"

namespace creature_test {
namespace {

using CreatureWalk = CreatureTest;

TEST_F(CreatureWalk, SpeedDependsOnDistanceToTheTarget) {
  struct Case {
    float distance, speed;
  };
  for (Case c : {Case{60.f, 8.f}, Case{30.f, 2.f}, Case{5.f, 0.f}, Case{4.f, 0.f}}) {
    SCOPED_TRACE(c.distance);
    GameObject* target = nullptr;
    Creature cr{};
    Build([&] {
      target = CreateGameObject("Target");
      target->transform().SetPosition({0, 0, c.distance});
      cr = MakeCreature({0, 0, 0}, target, Template{}, false);
    });
    RunFor(0.5f);
    EXPECT_NEAR(cr.obj->transform().position().z / 0.5f, c.speed, 0.05f);
    EXPECT_NEAR(cr.ai->distanceToTarget, c.distance - c.speed * 0.5f, 0.1f);
    Destroy(target);
    Destroy(cr.obj);
    Frames(1);
  }
}

TEST_F(CreatureWalk, TurnsSmoothlyAndCurvesTowardsATargetToItsSide) {
  GameObject* target = nullptr;
  Creature cr{};
  Build([&] {
    target = CreateGameObject("Target");
    target->transform().SetPosition({30, 0, 0});
    cr = MakeCreature({0, 0, 0}, target, Template{}, false);
  });
  Frames(1);
  // One frame turns by the share frame time x 5 of the remaining 90 degrees.
  EXPECT_NEAR(cr.obj->transform().eulerAngles().y, 90.f * 5.f * kDt, 0.2f);
  RunFor(2.f);
  EXPECT_NEAR(cr.obj->transform().eulerAngles().y, 90.f, 2.f);
  // It walked where it faced: forward first, then over towards the target, never sideways.
  EXPECT_GT(cr.obj->transform().position().z, 0.1f);
  EXPECT_GT(cr.obj->transform().position().x, 2.f);
}

using CreatureShooting = CreatureTest;

TEST_F(CreatureShooting, ShootsOncePerPeriodWithinRangeAndEachHitCostsTen) {
  int shots = 0;
  TargetHealth* health = nullptr;
  Creature cr{};
  Build([&] {
    FlatGround();
    GameObject* t = nullptr;
    health = HealthTarget({0, 0.9f, 4.f}, &t);
    cr = MakeCreature({0, 0.5f, 0}, t, Shot(shots));
  });
  RunFor(0.99f);
  EXPECT_EQ(shots, 0);  // the first shot waits a whole period
  RunFor(2.1f);
  EXPECT_EQ(shots, 3);
  EXPECT_EQ(cr.ai->shotsFired, 3);
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(health->currentHealth, 70.f);
}

TEST_F(CreatureShooting, KeepsItsTimerOutOfRangeAndNeverShootsWithoutAFirePoint) {
  int shots = 0;
  GameObject* target = nullptr;
  Creature cr{};
  Build([&] {
    target = CreateGameObject("Target");
    target->transform().SetPosition({0, 0, 4});
    cr = MakeCreature({0, 0, 0}, target, Shot(shots, false), false);
  });
  RunFor(0.6f);
  target->transform().SetPosition({0, 0, 40});  // out of range: the timer keeps 0.6 s
  RunFor(1.f);
  EXPECT_EQ(shots, 0);
  target->transform().SetPosition(cr.obj->transform().position() + Vec3(0, 0, 3));
  RunFor(0.45f);
  EXPECT_EQ(shots, 1);  // 0.6 + 0.4 s in range
  cr.ai->firePoint = nullptr;
  RunFor(2.f);
  EXPECT_EQ(shots, 1);
}

using CreatureTerrain = CreatureTest;

TEST_F(CreatureTerrain, HopsOverTerrainItBumpsOnlyWhenGrounded) {
  struct Case {
    const char* name;
    float height;  // of the creature's centre above the ground
    bool hops;
  };
  for (Case c : {Case{"standing", 0.5f, true}, Case{"airborne", 6.f, false}}) {
    SCOPED_TRACE(c.name);
    Creature cr{};
    GameObject* ground = nullptr;
    Build([&] {
      ground = FlatGround();
      cr = MakeCreature({0, c.height, 0}, nullptr, Template{});
    });
    if (!c.hops) cr.rb->useGravity = false;  // hangs in the air, far above the ground ray
    RunFor(0.5f);
    EXPECT_FALSE(cr.ai->isInsideTrigger);  // flat ground does not touch the feeler
    EXPECT_EQ(cr.ai->isGrounded, c.hops);
    // A block ahead of the feeler.
    GameObject* step = Terrain("Step", {-1, c.height - 0.5f, 0.6f}, {1, c.height + 0.5f, 1.6f});
    Frames(3);
    EXPECT_TRUE(cr.ai->isInsideTrigger);
    if (c.hops)
      EXPECT_GT(cr.rb->velocity().y, 3.f);
    else
      EXPECT_NEAR(cr.rb->velocity().y, 0.f, 0.01f);
    Destroy(step);
    Destroy(ground);
    Destroy(cr.obj);
    Frames(1);
  }
}

TEST_F(CreatureTerrain, SpinsAfterFiveSecondsOfContactAndStillShoots) {
  int shots = 0;
  Creature cr{};
  Build([&] {
    GameObject* target = CreateGameObject("Target");
    target->transform().SetPosition({0, 0.1f, 4.f});
    cr = MakeCreature({0, 0, 0}, target, Shot(shots, false));
    // A slab around the feeler whatever way it turns; the kinematic creature is not pushed.
    Terrain("Slab", {-3, -0.3f, -3}, {3, -0.05f, 3});
  });
  cr.rb->isKinematic = true;
  RunFor(4.9f);
  EXPECT_TRUE(cr.ai->isInsideTrigger);
  EXPECT_FALSE(cr.ai->shouldRotate);
  EXPECT_NEAR(cr.obj->transform().eulerAngles().y, 0.f, 0.01f);
  const int before = shots;
  RunFor(0.2f);
  EXPECT_TRUE(cr.ai->shouldRotate);
  const float yaw0 = cr.obj->transform().eulerAngles().y;
  RunFor(0.5f);
  EXPECT_NEAR(DeltaAngle(yaw0, cr.obj->transform().eulerAngles().y), 60.f, 1.f);  // 120 degrees a second
  RunFor(1.f);
  EXPECT_GT(shots, before);  // spinning, it still shoots the target in range
  EXPECT_TRUE(cr.ai->shouldRotate);
}

using CreatureDeath = CreatureTest;

TEST_F(CreatureDeath, TheActionButtonKillsItAtFullHealth) {
  Creature cr{};
  RaycastJumpController* ray = nullptr;
  Button* button = nullptr;
  Build([&] {
    cr = MakeCreature({0, 0.5f, 3}, nullptr, Template{});
    GameObject* eye = CreateGameObject("Eye");
    eye->transform().SetPosition({0, 0.5f, 0});
    ray = eye->AddComponent<RaycastJumpController>();
    ray->animalLayer = Layers::Mask(9);
    button = CreateGameObject("ActionButton")->AddComponent<Button>();
    ray->jumpButton = button;
  });
  cr.rb->useGravity = false;
  Frames(2);
  button->Press();
  EXPECT_FALSE(cr.obj->activeSelf());
  EXPECT_FLOAT_EQ(cr.ai->currentHealth, 100.f);
  EXPECT_TRUE(cr.rb->isKinematic);
  EXPECT_FALSE(cr.obj->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(cr.ai->deaths, 1);
  Frames(2);
  button->Press();  // nothing ahead now: the button does nothing
  EXPECT_EQ(cr.ai->deaths, 1);
}

TEST_F(CreatureDeath, DamageKillsAtZeroAndACreatureBroughtBackHasItsHealthAgain) {
  Creature cr{};
  int effects = 0;
  Build([&] { cr = MakeCreature({0, 0.5f, 0}, nullptr, Template{}, false); });
  cr.ai->deathParticles = Template{"Poof", [&effects](GameObject&) { ++effects; }};
  Frames(1);
  cr.ai->TakeDamage(60.f);
  EXPECT_TRUE(cr.obj->activeSelf());
  cr.ai->TakeDamage(60.f);
  EXPECT_FALSE(cr.obj->activeSelf());
  EXPECT_FLOAT_EQ(cr.ai->currentHealth, -20.f);  // not clamped
  EXPECT_EQ(effects, 1);
  cr.ai->TakeDamage(10.f);  // dead: ignored
  EXPECT_FLOAT_EQ(cr.ai->currentHealth, -20.f);
  // Reactivated (as the spawner does), it is a whole creature again rather than a frozen one.
  cr.obj->SetActive(true);
  EXPECT_FLOAT_EQ(cr.ai->currentHealth, 100.f);
}

}  // namespace
}  // namespace creature_test
