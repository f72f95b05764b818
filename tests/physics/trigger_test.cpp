// Trigger overlaps: bodies and character controllers entering and leaving trigger volumes,
// triggers riding on bodies against static terrain, and what switches them off.
#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

class TriggerTest : public PhysicsTest {
 protected:
  // A static trigger box of `size` centred at `pos`, with a recorder.
  Recorder* TriggerBox(const std::string& name, Vec3 pos, Vec3 size) {
    engine.BeginBuild();
    GameObject* g = Object(name, pos);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    auto* rec = g->AddComponent<Recorder>();
    engine.EndBuild();
    return rec;
  }
};

TEST_F(TriggerTest, FallingBodyEntersAndLeavesATrigger) {
  Recorder* zone = TriggerBox("Zone", {0, 5, 0}, Vec3(4, 1, 4));
  engine.BeginBuild();
  GameObject* ball = Object("Ball", {0, 8, 0});
  ball->AddComponent<SphereCollider>()->radius = 0.25f;
  ball->AddComponent<Rigidbody>();
  auto* ballRec = ball->AddComponent<Recorder>();
  engine.EndBuild();

  Frames(100);  // 2 s: falls through the zone (y 4.5 to 5.5) and on below it
  EXPECT_LT(ball->transform().position().y, 0.f);
  EXPECT_EQ(zone->log, (std::vector<std::string>{"trigger-enter:Ball", "trigger-exit:Ball"}));
  EXPECT_EQ(ballRec->log, (std::vector<std::string>{"trigger-enter:Zone", "trigger-exit:Zone"}));
  // A trigger does not slow what passes through it.
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().y, -9.81f * 2.f, 0.05f);
}

TEST_F(TriggerTest, CharacterControllerWalksThroughATrigger) {
  Recorder* zone = TriggerBox("Spawner", {3, 1, 0}, Vec3(1, 2, 4));
  engine.BeginBuild();
  GameObject* player = Object("Player", {0, 0, 0});
  auto* cc = player->AddComponent<CharacterController>();
  cc->center = {0, 1, 0};
  engine.EndBuild();

  for (int i = 0; i < 30; ++i) {  // 6 m along +x at 0.2 m per frame, no ground needed
    cc->Move({0.2f, 0, 0});
    Frames(1);
    if (i == 12) { EXPECT_EQ(zone->log, std::vector<std::string>{"trigger-enter:Player"}); }
  }
  EXPECT_NEAR(player->transform().position().x, 6.f, 1e-3f);  // triggers never block the mover
  EXPECT_EQ(zone->log, (std::vector<std::string>{"trigger-enter:Player", "trigger-exit:Player"}));
}

TEST_F(TriggerTest, TriggerRidingOnABodyOverlapsStaticTerrain) {
  // A creature: a solid box body with a larger trigger volume on it, resting on a chunk.
  GameObject* chunk = MeshBox("Chunk", {-5, -1, -5}, Vec3(0.f), Vec3(10, 1, 10));
  chunk->tag = "Chunk";
  engine.BeginBuild();
  GameObject* creature = Object("Creature", {0, 1, 0});
  creature->AddComponent<BoxCollider>();
  auto* feeler = creature->AddComponent<SphereCollider>();
  feeler->radius = 0.8f;
  feeler->isTrigger = true;
  creature->AddComponent<Rigidbody>();
  auto* rec = creature->AddComponent<Recorder>();
  engine.EndBuild();
  EXPECT_EQ(feeler->attachedRigidbody(), creature->GetComponent<Rigidbody>());

  Frames(50);
  EXPECT_NEAR(creature->transform().position().y, 0.5f, 0.02f);  // the trigger does not hold it up
  EXPECT_EQ(rec->Count("trigger-enter:Chunk"), 1);
  EXPECT_EQ(rec->Count("enter:Chunk"), 1);

  // Lifted away (moved by its transform): the overlap ends.
  creature->GetComponent<Rigidbody>()->isKinematic = true;
  creature->transform().SetPosition({0, 5, 0});
  Frames(2);
  EXPECT_EQ(rec->Count("trigger-exit:Chunk"), 1);
}

TEST_F(TriggerTest, DisabledTriggerReportsNothing) {
  Recorder* zone = TriggerBox("Zone", {0, 5, 0}, Vec3(4, 1, 4));
  zone->gameObject()->GetComponent<BoxCollider>()->SetEnabled(false);
  engine.BeginBuild();
  GameObject* ball = Object("Ball", {0, 8, 0});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  engine.EndBuild();
  Frames(100);
  EXPECT_TRUE(zone->log.empty());
}

}  // namespace
}  // namespace physics_test
