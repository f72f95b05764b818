// LimboTeleport: an object at or below the limit is brought back above the terrain in the same
// frame, a whole number of units to the side within [-16, 15]; above the limit, or with no
// world in the scene, nothing moves.
#include "player/props/limbo_teleport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/random.h"
#include "tests/player/player_fixture.h"
#include "world/voxels/world.h"

namespace player_test {
namespace {

class LimboTest : public PlayerTest {
 protected:
  World* MakeWorld() {
    World* w = CreateGameObject("World")->AddComponent<World>();
    w->initialFOVMultiplier = 0;
    w->playerFOV = {0, 0, 0};
    w->chunkSize = {16, 28, 16};
    BlockDef air;
    air.name = "Air";
    w->blockDefs = {air};
    w->InitWorld();
    return w;
  }
};

TEST_F(LimboTest, BringsBackWhatReachesTheLimitInThatFrame) {
  struct Case {
    float y;
    bool moved;
  };
  Random::Seed(3);
  engine.BeginBuild();
  MakeWorld();
  engine.EndBuild();
  for (Case c : {Case{-31.9f, false}, Case{-32.f, true}, Case{-500.f, true}, Case{10.f, false}}) {
    SCOPED_TRACE(c.y);
    engine.BeginBuild();
    GameObject* o = CreateGameObject("Falling");
    o->transform().SetPosition({5.f, c.y, -7.f});
    auto* limbo = o->AddComponent<LimboTeleport>();
    limbo->bPointOffset = 4;
    engine.EndBuild();
    Frames(1);
    Vec3 p = o->transform().position();
    if (c.moved) {
      EXPECT_FLOAT_EQ(p.y, 28.f + 4.f);
      const float a = p.x - 5.f, b = p.z + 7.f;
      EXPECT_EQ(a, std::floor(a));
      EXPECT_EQ(b, std::floor(b));
      EXPECT_GE(a, -16.f);
      EXPECT_LE(a, 15.f);
      EXPECT_GE(b, -16.f);
      EXPECT_LE(b, 15.f);
    } else {
      EXPECT_EQ(p, Vec3(5.f, c.y, -7.f));
    }
    Destroy(o);
    Frames(1);
  }
}

TEST_F(LimboTest, AFallingBodyComesBackAndWithoutAWorldNothingHappens) {
  engine.BeginBuild();
  GameObject* ball = CreateGameObject("Ball");
  ball->transform().SetPosition({0, -20, 0});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<LimboTeleport>();
  engine.EndBuild();
  Frames(120);  // no world: it falls on
  EXPECT_LT(ball->transform().position().y, -32.f);

  engine.BeginBuild();
  MakeWorld();
  engine.EndBuild();
  Frames(1);  // the world appeared after the object started: it is found and used
  EXPECT_FLOAT_EQ(ball->transform().position().y, 28.f);
}

}  // namespace
}  // namespace player_test
