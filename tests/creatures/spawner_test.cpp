// The two spawners around the player: grounded placement inside the disc, the candidate limits
// (21 and 20), the spacing, the relocation distance, and what each does with inactive objects,
// colliders and bodies.
#include <gtest/gtest.h>

#include "creature_fixture.h"
#include "creatures/actors/shooting_ai_spawner.h"
#include "creatures/actors/spawn_existing_objects_with_ground_check.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"

namespace creature_test {
namespace {

// Counts the candidates it draws.
template <class Base>
class Counting : public Base {
 public:
  // Mutable because the override below is const, as the base's virtual is, and still has to count.
  mutable int draws = 0;
  Vec3 GetRandomPositionAroundPlayer() const override {
    ++draws;
    return Base::GetRandomPositionAroundPlayer();
  }
};

// The helpers and tests share player and objs. Make appends to objs and overwrites player, so a
// test that calls Make again must clear objs first, or its indexes would still name the earlier
// objects.
class SpawnerTest : public CreatureTest {
 protected:
  GameObject* player = nullptr;
  std::vector<GameObject*> objs;

  void SetUp() override {
    CreatureTest::SetUp();
    // A fixed seed makes the drawn candidates the same on each run, so a failure can be repeated.
    Random::Seed(7);
  }
  // The player at `at` and n managed objects (with a collider and a body), and a spawner of
  // type S over them (inactive objects stay so until the spawner acts).
  template <class S>
  S* Make(Vec3 at, int n, bool groundSlab = true, bool withEmpty = false) {
    S* s = nullptr;
    Build([&] {
      if (groundSlab) Terrain("Slab", {-100, 2, -100}, {100, 3, 100});  // top at y = 3
      player = CreateGameObject("Player");
      player->transform().SetPosition(at);
      GameObject* so = CreateGameObject("Spawner");
      s = so->AddComponent<S>();
      s->player = player;
      s->groundLayer = Layers::Mask(0);
      // The null goes in front of the real objects, so the spawner has to get past it before it
      // places anything. It is not added to objs, which keeps the checks over objs free of null
      // tests.
      if (withEmpty) s->objectsToSpawn.push_back(nullptr);
      for (int i = 0; i < n; ++i) {
        GameObject* o = CreateGameObject("Obj" + std::to_string(i));
        // Layer 9 lies outside groundLayer, whose mask holds layer 0 alone, so an object's
        // collider does not count as ground for the next one.
        o->SetLayer(9);
        // Starting far outside the disc means that an object found near the player must have been
        // moved there by the spawner.
        o->transform().SetPosition({1000, 0, 1000});
        o->AddComponent<BoxCollider>()->size = Vec3(0.5f);
        auto* rb = o->AddComponent<Rigidbody>();
        // Without gravity the bodies do not fall between the placement and the checks, which
        // matters most in the passes without a slab.
        rb->useGravity = false;
        objs.push_back(o);
        s->objectsToSpawn.push_back(o);
      }
    });
    return s;
  }
  // Height is left out because the disc is horizontal: a player at y = 7 over ground at y = 3
  // would otherwise add 4 units of drop to the distance.
  float Horizontal(GameObject* o) const {
    Vec3 d = o->transform().position() - player->transform().position();
    return glm::length(Vec2(d.x, d.z));
  }
};

TEST_F(SpawnerTest, EveryObjectLandsInTheDiscOnTheGroundOrAtThePlayersHeightWithoutGround) {
  for (bool ground : {true, false}) {
    SCOPED_TRACE(ground ? "ground" : "no ground");
    auto* s = Make<ShootingAISpawner>({5, 7, -3}, 5, ground, true);  // an empty entry is skipped
    Frames(1);
    for (GameObject* o : objs) {
      EXPECT_TRUE(o->activeSelf());
      EXPECT_LE(Horizontal(o), s->spawnRadius + 1e-3f);
      // With the slab the height is its top, 3. Without it there is nothing to hit, and the
      // player's own height, 7, is used.
      EXPECT_NEAR(o->transform().position().y, ground ? 3.f : 7.f, 1e-3f);
    }
    // The scene is taken down by hand because both passes run in one test. A slab left from the
    // first pass would give the second pass ground that it must not have.
    for (GameObject* o : objs) Destroy(o);
    Destroy(s->gameObject());
    Destroy(player);
    if (GameObject* slab = Find("Slab")) Destroy(slab);
    objs.clear();
    Frames(1);
  }
}

// With a least distance from the player, candidates come from the ring: none beside the player,
// all within the radius, and spread over the ring (not bunched at either edge).
TEST_F(SpawnerTest, ALeastDistanceFromThePlayerDrawsFromTheRing) {
  auto* s = Make<ShootingAISpawner>({5, 7, -3}, 1);
  s->spawnRadius = 16.f;
  s->minSpawnRadius = 8.f;
  int inner = 0;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    const Vec3 c = s->GetRandomPositionAroundPlayer();
    const float r = glm::length(Vec2(c.x - 5.f, c.z + 3.f));
    ASSERT_GE(r, 8.f - 1e-3f);
    ASSERT_LE(r, 16.f + 1e-3f);
    if (r < 12.f) ++inner;
  }
  // Uniform over the area: (12² − 8²) / (16² − 8²) = 5/12 of the draws fall inside radius 12.
  EXPECT_NEAR(float(inner) / n, 5.f / 12.f, 0.04f);
}

TEST_F(SpawnerTest, CandidateLimitsAre21And20AndTheLastCandidateIsUsed) {
  auto* shooting = Make<Counting<ShootingAISpawner>>({0, 5, 0}, 2);
  // Two points in a disc of radius 10 are at most 20 apart horizontally, so a spacing of 1000
  // turns down each candidate for the second object and drives the search to its limit.
  shooting->minDistanceBetweenObjects = 1000.f;  // no second place can be valid
  Frames(1);
  // The first object has no neighbour and takes its first candidate, 1 draw. The second uses up
  // its whole allowance of 21.
  EXPECT_EQ(shooting->draws, 1 + 21);
  EXPECT_TRUE(objs[1]->activeSelf());  // placed anyway, too close
  // The first pair stays in the scene; clearing objs just makes the indexes start again for the
  // second spawner.
  objs.clear();

  auto* existing = Make<Counting<SpawnExistingObjectsWithGroundCheck>>({0, 5, 0}, 2);
  existing->minDistanceBetweenObjects = 1000.f;
  Frames(1);
  // The same count as above, but this spawner gives up one candidate earlier: 1 + 20 = 21 draws in
  // total.
  EXPECT_EQ(existing->draws, 1 + 20);
}

TEST_F(SpawnerTest, ObjectsKeepTheirDistanceWhenThereIsRoom) {
  // One lucky layout would prove little, so the three objects are placed anew for twenty seeds and
  // their three pairs measured each time.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Random::Seed(seed);
    auto* s = Make<ShootingAISpawner>({0, 5, 0}, 3);
    Frames(1);
    for (size_t i = 0; i < objs.size(); ++i)
      for (size_t j = i + 1; j < objs.size(); ++j)
        EXPECT_GE(glm::length(objs[i]->transform().position() - objs[j]->transform().position()),
                  s->minDistanceBetweenObjects)
            << "seed " << seed;
    for (GameObject* o : objs) Destroy(o);
    Destroy(s->gameObject());
    Destroy(player);
    Destroy(Find("Slab"));
    objs.clear();
    Frames(1);
  }
}

TEST_F(SpawnerTest, ADeadCreatureIsBackByTheNextFrameWithItsBodyRestored) {
  Make<ShootingAISpawner>({0, 5, 0}, 2);
  Frames(1);
  GameObject* dead = objs[0];
  dead->GetComponent<Rigidbody>()->isKinematic = true;  // as a creature's death leaves it
  dead->GetComponent<BoxCollider>()->SetEnabled(false);
  dead->SetActive(false);
  Frames(1);
  EXPECT_TRUE(dead->activeSelf());
  // The spawner pointer was not kept, so the radius of 10 and, below, the spacing of 2 are written
  // as numbers.
  EXPECT_LE(Horizontal(dead), 10.f + 1e-3f);
  EXPECT_FALSE(dead->GetComponent<Rigidbody>()->isKinematic);
  EXPECT_TRUE(dead->GetComponent<BoxCollider>()->enabled());
  EXPECT_GE(glm::length(dead->transform().position() - objs[1]->transform().position()), 2.f);
}

TEST_F(SpawnerTest, TheOtherSpawnerLeavesInactiveObjectsAndBodiesAloneUntilItRelocates) {
  Make<SpawnExistingObjectsWithGroundCheck>({0, 5, 0}, 2);
  Frames(1);
  GameObject* hidden = objs[0];
  hidden->GetComponent<Rigidbody>()->isKinematic = true;
  hidden->GetComponent<BoxCollider>()->SetEnabled(false);
  hidden->SetActive(false);
  // The player stands still for this second, so nothing but a relocation is left to bring the
  // object back.
  RunFor(1.f);
  EXPECT_FALSE(hidden->activeSelf());
  // From x = 0 to x = 15 is just far enough to trigger a relocation.
  player->transform().SetPosition({15, 5, 0});
  Frames(1);
  EXPECT_TRUE(hidden->activeSelf());
  // Relocating activates the object but leaves its body kinematic and its collider off, where
  // ShootingAISpawner resets both.
  EXPECT_TRUE(hidden->GetComponent<Rigidbody>()->isKinematic);
  EXPECT_FALSE(hidden->GetComponent<BoxCollider>()->enabled());
}

TEST_F(SpawnerTest, RelocationNeedsFifteenUnitsOfTravel) {
  struct Case {
    const char* name;
    bool shooting;
    float travel;
    bool moves;
  };
  // The limit is inclusive and shared by both spawners: 15 moves the objects, 14.9 does not.
  for (Case c : {Case{"creatures 14.9", true, 14.9f, false}, Case{"creatures 15", true, 15.f, true},
                 Case{"props 14.9", false, 14.9f, false}, Case{"props 15", false, 15.f, true}}) {
    SCOPED_TRACE(c.name);
    // The cast gives both branches a common type; the second pointer then converts to the base by
    // itself.
    AroundPlayerSpawner* s = c.shooting ? static_cast<AroundPlayerSpawner*>(Make<ShootingAISpawner>({0, 5, 0}, 2))
                                        : Make<SpawnExistingObjectsWithGroundCheck>({0, 5, 0}, 2);
    Frames(1);
    // Taken after the first placement, so the difference below holds nothing but what the player's
    // travel caused.
    const Vec3 before = objs[0]->transform().position();
    player->transform().SetPosition({0, 5, c.travel});
    Frames(1);
    // (The bodies settle out of the ground a little; a relocation moves them across the disc.)
    const Vec3 d = objs[0]->transform().position() - before;
    EXPECT_EQ(glm::length(Vec2(d.x, d.z)) > 0.01f, c.moves);
    if (c.moves) {
      EXPECT_LE(Horizontal(objs[0]), 10.f + 1e-3f);
      EXPECT_EQ(s->lastPlayerPosition, player->transform().position());
    }
    for (GameObject* o : objs) Destroy(o);
    Destroy(s->gameObject());
    Destroy(player);
    Destroy(Find("Slab"));
    objs.clear();
    Frames(1);
  }
}

}  // namespace
}  // namespace creature_test
