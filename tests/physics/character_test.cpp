// The character controller: landing, walking into a low step (climbed) and into a wall or a
// ledge above the step offset (blocked), sliding along walls, and teleports while switched off.
#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

class CharacterTest : public PhysicsTest {
 protected:
  GameObject* player = nullptr;
  CharacterController* cc = nullptr;

  void SetUp() override {
    MeshBox("Ground", {-10, -1, -10}, Vec3(0.f), Vec3(20, 1, 20));  // top face at y = 0
    engine.BeginBuild();
    player = Object("Player", {0, 1.5f, 0});
    player->tag = "Player";
    cc = player->AddComponent<CharacterController>();
    cc->height = 2.f;
    cc->radius = 0.5f;
    cc->center = {0, 1, 0};  // origin at the feet
    cc->stepOffset = 0.3f;
    engine.EndBuild();
  }
  float Feet() const { return player->transform().position().y; }
  // Walks along +x at 5 m/s with gravity for `frames` frames of 20 ms.
  void Walk(int frames, Vec3 dir = {1, 0, 0}) {
    for (int i = 0; i < frames; ++i) {
      cc->Move(dir * (5.f * 0.02f) + Vec3(0, -0.2f, 0));
      Frames(1);
    }
  }
};

TEST_F(CharacterTest, FallsOntoGroundAndIsGrounded) {
  uint32_t flags = cc->Move({0, -3, 0});
  EXPECT_TRUE(flags & kCollisionBelow);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet(), 0.f, 0.05f);
  EXPECT_GE(Feet(), 0.f);
  // A tiny downward move while standing still keeps it grounded.
  cc->Move({0, -0.001f, 0});
  EXPECT_TRUE(cc->isGrounded());
  // Jumping up leaves the ground.
  cc->Move({0, 0.5f, 0});
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_NEAR(Feet(), 0.5f, 0.05f);
}

TEST_F(CharacterTest, StepsAndWalls) {
  struct Case {
    const char* name;
    float obstacleHeight;
    bool climbed;
  } cases[] = {
      {"step 0.3", 0.3f, true},
      {"ledge 0.45", 0.45f, false},
      {"wall 2", 2.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* block = MeshBox("Block", {2, 0, -5}, Vec3(0.f), Vec3(3, c.obstacleHeight, 10));
    player->transform().SetPosition({0, 0.1f, 0});
    cc->Move({0, -1, 0});
    Walk(40);  // 4 m: far enough to reach x = 3 on top of the block
    float x = player->transform().position().x;
    if (c.climbed) {
      EXPECT_NEAR(Feet(), c.obstacleHeight, 0.05f);
      EXPECT_GT(x, 3.f);
      EXPECT_TRUE(cc->isGrounded());
    } else {
      EXPECT_NEAR(Feet(), 0.f, 0.05f);
      EXPECT_NEAR(x, 1.5f, 0.05f);  // the capsule's side rests against the face at x = 2
      EXPECT_TRUE(cc->collisionFlags() & kCollisionSides);
      EXPECT_TRUE(cc->isGrounded());
    }
    block->SetActive(false);
  }
}

TEST_F(CharacterTest, SlopesUpToTheLimitAreWalkedAtFullPace) {
  struct Case {
    float degrees;
    bool climbed;
  } cases[] = {{20, true}, {40, true}, {50, false}, {70, false}};  // slopeLimit 45
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // A plane rising along +x from x = 2.
    auto ramp = std::make_shared<TriangleData>();
    float rise = 6.f * std::tan(c.degrees * kDeg2Rad);
    ramp->positions = {{2, 0, -10}, {2, 0, 10}, {8, rise, 10}, {8, rise, -10}};
    ramp->indices = {0, 1, 2, 0, 2, 3};
    ramp->RecalculateBounds();
    GameObject* r = Object("Ramp");
    r->AddComponent<MeshCollider>()->SetTriangles(ramp);
    player->transform().SetPosition({0, 0.1f, 0});
    cc->Move({0, -1, 0});
    Walk(30);  // 3 m of horizontal motion
    Vec3 p = player->transform().position();
    if (c.climbed) {
      EXPECT_NEAR(p.x, 3.f, 0.02f);
      EXPECT_GT(p.y, 0.9f * std::tan(c.degrees * kDeg2Rad));  // on the slope at x = 3
    } else {
      EXPECT_LT(p.x, 2.f);
      EXPECT_LT(p.y, 0.35f);  // no higher than the step offset lets it perch
    }
    EXPECT_TRUE(cc->isGrounded());
    r->SetActive(false);
  }
}

TEST_F(CharacterTest, SlidesAlongAWallItMeetsAtAnAngle) {
  MeshBox("Wall", {2, 0, -10}, Vec3(0.f), Vec3(1, 3, 20));
  player->transform().SetPosition({0, 0.05f, 0});
  Walk(30, glm::normalize(Vec3(1, 0, 1)));  // 3 m diagonally: x is stopped at 1.5, z keeps going
  Vec3 p = player->transform().position();
  EXPECT_NEAR(p.x, 1.5f, 0.05f);
  EXPECT_GT(p.z, 1.8f);
}

TEST_F(CharacterTest, SwitchedOffItIgnoresMoveAndTakesItsTransformAtOnce) {
  cc->Move({0, -3, 0});
  cc->SetEnabled(false);
  EXPECT_EQ(cc->Move({1, 0, 0}), kCollisionNone);
  EXPECT_NEAR(player->transform().position().x, 0.f, 1e-6f);
  EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, 10.f));  // off: not in the world

  player->transform().SetPosition({5, 0.2f, 5});
  cc->SetEnabled(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 1.2f, 0}, {0, 0, 1}, 10.f, hit));
  EXPECT_EQ(hit.collider, cc);
  EXPECT_NEAR(hit.point.z, 4.5f, 0.01f);
  cc->Move({0, -1, 0});
  EXPECT_NEAR(player->transform().position().x, 5.f, 1e-4f);
  EXPECT_NEAR(Feet(), 0.f, 0.05f);
}

TEST_F(CharacterTest, DoesNotWalkIntoItsOwnChildren) {
  GameObject* tool = CreateGameObject("Tool", &player->transform());
  tool->transform().SetLocalPosition({0.6f, 1, 0});
  tool->AddComponent<BoxCollider>()->size = Vec3(0.3f);
  player->transform().SetPosition({0, 0.05f, 0});
  Walk(10);
  EXPECT_NEAR(player->transform().position().x, 1.f, 0.05f);
}


// A shot without gravity flies into the standing capsule: the strike is one contact begin, whether
// the shot hangs against the side, the player moves away, or runs on into it (the capsule keeps
// losing and regaining its contact points with the shot it pushes).
TEST_F(CharacterTest, AShotStrikingTheCapsuleBeginsOneContact) {
  struct Case {
    const char* name;
    Vec3 walk;  // per frame of 20 ms after the strike
  } cases[] = {{"standing", Vec3(0.f)}, {"walking into it", {0.1f, 0, 0}}, {"backing away", {-0.05f, 0, 0}}, {"strafing", {0, 0, 0.1f}},
      {"running into it", {0.2f, 0, 0.02f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->transform().SetPosition({0, 0.05f, 0});
    cc->Move({0, -1, 0});
    engine.BeginBuild();
    GameObject* shot = Object("Shot", {3, 1.1f, 0});
    shot->AddComponent<SphereCollider>()->radius = 0.15f;
    auto* rb = shot->AddComponent<Rigidbody>();
    rb->mass = 0.2f;
    rb->useGravity = false;
    auto* rec = shot->AddComponent<Recorder>();
    engine.EndBuild();
    rb->SetVelocity({-10, 0, 0});
    for (int i = 0; i < 250; ++i) {
      bool struck = rec->Count("enter:Player") > 0;
      cc->Move((struck ? c.walk : Vec3(0.f)) + Vec3(0, -0.2f, 0));
      Frames(1);
    }
    EXPECT_EQ(rec->Count("enter:Player"), 1) << ::testing::PrintToString(rec->log);
    Destroy(shot);
    Frames(1);
  }
}

}  // namespace
}  // namespace physics_test
