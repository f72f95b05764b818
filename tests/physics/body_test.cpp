// Rigid bodies: falling and landing with one contact-begin, the fixed step under time scale,
// impulses, kinematic bodies and teleports by transform.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

struct FallingBox {
  GameObject* obj;
  Rigidbody* rb;
  Recorder* rec;
};

class BodyTest : public PhysicsTest {
 protected:
  // A 1 m box at `pos` with a recorder, built inside one build so fields are set before it wakes.
  FallingBox Box(Vec3 pos, float mass = 1.f) {
    engine.BeginBuild();
    GameObject* g = Object("Box", pos);
    g->AddComponent<BoxCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = mass;
    auto* rec = g->AddComponent<Recorder>();
    engine.EndBuild();
    return {g, rb, rec};
  }
};

TEST_F(BodyTest, FallingBoxLandsOnMeshWithOneContactBegin) {
  GameObject* ground = MeshBox("Ground", {-5, -1, -5}, Vec3(0.f), Vec3(10, 1, 10));  // top face at y = 0
  ground->tag = "Chunk";
  auto* groundRec = ground->AddComponent<Recorder>();
  FallingBox box = Box({0, 3, 0});

  Frames(60);  // falls 2.5 m in about 0.7 s, then settles
  EXPECT_EQ(physics->world().testedPairs(), 1u) << "the settling box against the ground";
  Frames(90);

  EXPECT_NEAR(box.obj->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box.obj->transform().position().x, 0.f, 0.01f);
  EXPECT_EQ(box.rec->log, std::vector<std::string>{"enter:Ground"});
  EXPECT_EQ(groundRec->log, std::vector<std::string>{"enter:Box"});
  ASSERT_EQ(box.rec->collisions.size(), 1u);
  const Collision& c = box.rec->collisions[0];
  EXPECT_TRUE(c.gameObject->CompareTag("Chunk"));
  EXPECT_EQ(c.collider, ground->GetComponent<MeshCollider>());
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 1e-3f);  // from the ground towards the box
  EXPECT_NEAR(c.contacts[0].point.y, 0.f, 0.05f);
  EXPECT_GT(c.relativeVelocity.y, 5.f);  // the ground rises towards the falling box at ~7 m/s
  const Collision& g = groundRec->collisions.at(0);
  EXPECT_EQ(g.rigidbody, box.rb);
  EXPECT_NEAR(g.contacts.at(0).normal.y, -1.f, 1e-3f);

  // At rest the body goes to sleep and its speed is exactly zero; asleep on still ground it is
  // no longer tested against it every step, yet it still counts as touching it.
  Frames(150);
  EXPECT_TRUE(box.rb->IsSleeping());
  EXPECT_EQ(box.rb->speed(), 0.f);
  EXPECT_EQ(physics->world().testedPairs(), 0u);
  EXPECT_EQ(box.rec->Count("exit:Ground"), 0);

  // Removing the ground wakes it and lets it fall again; no exit is reported for a removed
  // collider.
  ground->SetActive(false);
  Frames(10);
  EXPECT_LT(box.obj->transform().position().y, 0.4f);
  EXPECT_EQ(box.rec->Count("exit:Ground"), 0);
}

TEST_F(BodyTest, TimeScaleFreezesAndSlowsTheFixedStep) {
  FallingBox box = Box({0, 10, 0});
  Frames(5);
  Vec3 v = box.rb->velocity();
  float y = box.obj->transform().position().y;
  EXPECT_NEAR(v.y, -9.81f * 0.1f, 1e-3f);  // five 20 ms steps

  engine.SetTimeScale(0.f);
  int steps = physics->stepCount();
  Frames(200);
  EXPECT_EQ(physics->stepCount(), steps);
  EXPECT_EQ(box.obj->transform().position().y, y);
  EXPECT_EQ(box.rb->velocity(), v);  // frozen, not stopped

  engine.SetTimeScale(0.001f);
  Frames(900);  // 18 s of real time = 18 ms of game time: no step yet
  EXPECT_EQ(physics->stepCount(), steps);
  EXPECT_EQ(box.obj->transform().position().y, y);
  Frames(200);  // 22 ms of game time: one step
  EXPECT_EQ(physics->stepCount(), steps + 1);
  EXPECT_LT(box.obj->transform().position().y, y);

  // A long frame takes at most the capped number of steps.
  engine.SetTimeScale(1.f);
  steps = physics->stepCount();
  Frames(1, 0.3f);
  EXPECT_EQ(physics->stepCount() - steps, PhysicsSystem::kMaxStepsPerFrame);
}

TEST_F(BodyTest, ForcesImpulsesAndSettings) {
  FallingBox box = Box({0, 50, 0}, 2.f);
  box.rb->useGravity = false;
  Frames(1);
  box.rb->AddForce({0, 4, 0}, ForceMode::Impulse);  // 4 N·s on 2 kg
  EXPECT_NEAR(box.rb->velocity().y, 2.f, 1e-5f);
  box.rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(box.rb->velocity().x, 1.f, 1e-5f);
  box.rb->SetVelocity({0, 0, 0});
  box.rb->AddForce({0, 0, 100}, ForceMode::Force);  // 100 N for one 20 ms step on 2 kg: +1 m/s
  Frames(1);
  EXPECT_NEAR(box.rb->velocity().z, 1.f, 1e-4f);
  Frames(1);
  EXPECT_NEAR(box.rb->velocity().z, 1.f, 1e-4f);  // a force lasts one step

  box.rb->drag = 1.f;
  Frames(50);  // 1 s of 1/(1 + 0.02) per step
  EXPECT_NEAR(box.rb->velocity().z, std::pow(1.f / 1.02f, 50.f), 1e-3f);

  // Kinematic: no gravity, no forces, follows its transform.
  box.rb->useGravity = true;
  box.rb->isKinematic = true;
  Frames(1);
  box.obj->transform().SetPosition({3, 3, 3});
  Frames(5);
  EXPECT_EQ(box.obj->transform().position(), Vec3(3, 3, 3));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 10, 3}, {0, -1, 0}, 20.f, hit));
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);

  // Dynamic again: falls from where it stands.
  box.rb->isKinematic = false;
  Frames(5);
  EXPECT_LT(box.obj->transform().position().y, 3.f);
}

TEST_F(BodyTest, SettingTheTransformTeleportsADynamicBody) {
  FallingBox box = Box({0, 10, 0});
  Frames(10);
  Vec3 v = box.rb->velocity();
  box.obj->transform().SetPosition({20, 30, 0});
  Frames(1);
  Vec3 p = box.obj->transform().position();
  EXPECT_NEAR(p.x, 20.f, 1e-4f);
  EXPECT_NEAR(p.y, 30.f + (v.y - 9.81f * 0.02f) * 0.02f, 1e-3f);  // velocity kept
  // A deactivated body keeps its velocity for when it comes back.
  box.obj->SetActive(false);
  box.obj->SetActive(true);
  EXPECT_NEAR(box.rb->velocity().y, v.y - 9.81f * 0.02f, 1e-3f);
}

TEST_F(BodyTest, ColliderAddedBeforeItsBodyMovesWithIt) {
  // Common order in code: collider first, rigid body second; and a collider on a child.
  GameObject* g = Object("Parent", {0, 5, 0});
  GameObject* child = CreateGameObject("Child", &g->transform());
  child->transform().SetLocalPosition({2, 0, 0});
  child->AddComponent<SphereCollider>();
  auto* rb = g->AddComponent<Rigidbody>();
  EXPECT_EQ(child->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
  Frames(10);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2, 20, 0}, {0, -1, 0}, 40.f, hit));
  EXPECT_NEAR(hit.point.y, g->transform().position().y + 0.5f, 1e-3f);
  EXPECT_LT(hit.point.y, 5.4f);
  EXPECT_EQ(hit.rigidbody(), rb);
  // Without its body the collider is static where it stands.
  rb->SetEnabled(false);
  float y = g->transform().position().y;
  Frames(10);
  EXPECT_EQ(g->transform().position().y, y);
  EXPECT_EQ(child->GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
  EXPECT_TRUE(Physics::Raycast({2, 20, 0}, {0, -1, 0}, 40.f));
}

}  // namespace
}  // namespace physics_test
