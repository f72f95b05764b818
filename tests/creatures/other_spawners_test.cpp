// The one-shot spawn pad, the random one-at-a-time activator and the rewarded black hole.
#include <gtest/gtest.h>

#include "ads/controller/ads_manager_brikora.h"
#include "ads/controller/free_mode_ad_brikora.h"
#include "creature_fixture.h"
#include "creatures/actors/black_hole_spawner.h"
#include "creatures/actors/character_spawner.h"
#include "creatures/actors/random_object_activator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/selectable.h"
#include "tests/game/game_fixture.h"

namespace creature_test {
namespace {

using SpawnPad = CreatureTest;

// The pad is a 2-unit trigger cube at the origin and the player starts 8 units away, so nothing
// fires until the test moves it inside. The null entry between the two points must be skipped
// without ending the search.
TEST_F(SpawnPad, SendsThePlayerToTheFarthestPointOnceWithItsRotation) {
  GameObject *player = nullptr, *pad = nullptr, *near = nullptr, *far = nullptr;
  Build([&] {
    pad = CreateGameObject("Pad");
    auto* zone = pad->AddComponent<BoxCollider>();
    zone->isTrigger = true;
    zone->size = Vec3(2.f);
    auto* cs = pad->AddComponent<CharacterSpawner>();
    cs->parent = pad;
    near = CreateGameObject("Near");
    near->transform().SetPosition({20, 0, 0});
    far = CreateGameObject("Far");
    far->transform().SetPositionAndRotation({0, 0, -35}, Euler(0, 135, 0));
    cs->spawnPoints = {near, nullptr, far};
    player = CreateGameObject("Player");
    player->tag = "Player";
    player->transform().SetPosition({0, 0, 8});
    player->AddComponent<CharacterController>();
  });
  Frames(2);
  player->transform().SetPosition({0, -0.5f, 0});
  Frames(2);
  // Measured from where it entered (about the pad's centre): 20 and 35 units.
  EXPECT_NEAR(glm::length(player->transform().position() - far->transform().position()), 0.f, 0.05f);
  // The player takes the point's yaw as well as its position.
  EXPECT_NEAR(player->transform().eulerAngles().y, 135.f, 0.01f);
  EXPECT_TRUE(player->GetComponent<CharacterController>()->enabled());
  EXPECT_FALSE(pad->activeSelf());  // used up
}

// The first half calls the search directly, with no trigger involved; the second drops a physics
// body into the pad to cover the path where there is no controller to move.
TEST_F(SpawnPad, TiesGoToTheEarliestPointAndAPlayerWithoutAControllerOnlyUsesItUp) {
  CharacterSpawner* cs = nullptr;
  GameObject *a = nullptr, *b = nullptr, *pad = nullptr, *ghost = nullptr;
  Build([&] {
    pad = CreateGameObject("Pad");
    auto* zone = pad->AddComponent<BoxCollider>();
    zone->isTrigger = true;
    cs = pad->AddComponent<CharacterSpawner>();
    cs->parent = pad;
    a = CreateGameObject("A");
    a->transform().SetPosition({10, 0, 0});
    b = CreateGameObject("B");
    b->transform().SetPosition({-10, 0, 0});
    cs->spawnPoints = {a, b};
    ghost = CreateGameObject("Ghost");  // tagged "Player" but moved by physics, not a controller
    ghost->tag = "Player";
    ghost->transform().SetPosition({0, 6, 0});
    ghost->AddComponent<SphereCollider>()->radius = 0.3f;
    ghost->AddComponent<Rigidbody>();
  });
  EXPECT_EQ(cs->GetFarthestSpawnPoint({0, 0, 0}), a);
  // From x = -1 the distances are 11 to A and 9 to B; from x = 1 they are 9 and 11, so B wins
  // although it is listed second.
  EXPECT_EQ(cs->GetFarthestSpawnPoint({-1, 0, 0}), a);
  EXPECT_EQ(cs->GetFarthestSpawnPoint({1, 0, 0}), b);
  // A spawner with no points and no game object behind it: the search must return null without
  // touching its owner.
  CharacterSpawner lonely;
  EXPECT_EQ(lonely.GetFarthestSpawnPoint({0, 0, 0}), nullptr);

  const int warnings = Log::Counts()[1];
  RunFor(1.5f);  // the body falls into the pad
  // Exactly one warning: the pad is switched off by the first contact, so the falling body cannot
  // set it off again.
  EXPECT_EQ(Log::Counts()[1], warnings + 1);
  EXPECT_FALSE(pad->activeSelf());
  // Only the horizontal offset is checked, because the body is still falling. Being sent to A or B
  // would put it 10 units to the side.
  EXPECT_LT(glm::length(Vec2(ghost->transform().position().x, ghost->transform().position().z)), 0.5f);
}

using Activator = CreatureTest;

TEST_F(Activator, ShowsOneObjectAtATimeAfterARandomPause) {
  // The seed fixes the pauses, and the average at the end depends on them: a show still running
  // when the loop stops counts as a whole one, so another seed or loop length can pull the average
  // below 178 frames.
  Random::Seed(5);
  RandomObjectActivator* act = nullptr;
  std::vector<GameObject*> objs;
  Build([&] {
    act = CreateGameObject("Activator")->AddComponent<RandomObjectActivator>();
    for (int i = 0; i < 3; ++i) {
      objs.push_back(CreateGameObject("Wisp" + std::to_string(i)));
      act->objects.push_back(objs.back());
    }
  });
  int shownFrames = 0, longestHidden = 0, shortestHidden = 1 << 30, hidden = 0, shows = 0;
  bool wasShown = false;
  Frames(1);
  // 40 seconds. A cycle is a pause of 2 to 5 seconds plus 3 seconds shown, so even with the
  // longest pauses the fifth show begins by second 37, which is why at least five are required.
  for (int f = 0; f < 60 * 40; ++f) {
    Frames(1);
    int active = 0;
    for (GameObject* o : objs) active += o->activeSelf() ? 1 : 0;
    ASSERT_LE(active, 1) << "never two at once";
    if (active) {
      ++shownFrames;
      if (!wasShown) {
        ++shows;
        // The first pause is left out of the minimum because a frame has already run before
        // counting starts, so its count may come out short.
        if (shows > 1) shortestHidden = std::min(shortestHidden, hidden);
        longestHidden = std::max(longestHidden, hidden);
        hidden = 0;
      }
    } else {
      ++hidden;
    }
    wasShown = active > 0;
  }
  ASSERT_GE(shows, 5);
  // Two frames of slack on either side of the 120 to 300 frame range absorb rounding to whole
  // frames.
  EXPECT_GE(shortestHidden, 2 * 60 - 2);
  EXPECT_LE(longestHidden, 5 * 60 + 2);
  EXPECT_NEAR(float(shownFrames) / float(shows), 3.f * 60.f, 2.f);  // 3 seconds each
}

// Wires the whole chain from button to hole: the press asks for a rewarded video, the counting
// controller stands in for the ad service, and the reward places the hole. The player faces +x, so
// in front and behind differ only in x.
class BlackHole : public CreatureTest {
 protected:
  game_test::CountingAdController* ads = nullptr;
  FreeModeAd_Brikora* offer = nullptr;
  BlackHoleSpawner* spawner = nullptr;
  GameObject *hole = nullptr, *player = nullptr;
  Button* button = nullptr;

  void SetUp() override {
    CreatureTest::SetUp();
    Build([&] {
      GameObject* adsObj = CreateGameObject("Ads");
      ads = adsObj->AddComponent<game_test::CountingAdController>();
      adsObj->AddComponent<AdsManager_Brikora>();
      offer = CreateGameObject("Offer")->AddComponent<FreeModeAd_Brikora>();
      hole = CreateGameObject("BlackHole");
      player = CreateGameObject("Player");
      player->transform().SetPositionAndRotation({3, 1, 4}, Euler(0, 90, 0));  // facing +x
      button = CreateGameObject("BlackHoleButton")->AddComponent<Button>();
      spawner = CreateGameObject("Spawner")->AddComponent<BlackHoleSpawner>();
      spawner->blackHoleObject = hole;
      spawner->player = player;
      spawner->spawnButton = button;
    });
    Frames(1);
  }
};

// No frame runs between a press and its checks, so the video, the reward and the placement must
// all complete inside Press().
TEST_F(BlackHole, AppearsInFrontThenBehindAfterEachCompletedVideo) {
  EXPECT_FALSE(hole->activeSelf());
  button->Press();  // no video ready: nothing
  EXPECT_EQ(ads->rewardedShown, 0);
  EXPECT_FALSE(hole->activeSelf());

  ads->rewardedReady = true;
  button->Press();
  EXPECT_TRUE(hole->activeSelf());
  // From the player at (3, 1, 4) the hole goes 5 units ahead and 1.5 up: (8, 2.5, 4). The next one
  // goes 5 units behind, to x = -2, and in both places it faces away from the player.
  EXPECT_NEAR(glm::length(hole->transform().position() - Vec3(8, 2.5f, 4)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::dot(hole->transform().forward(), kRight), 1.f, 1e-4f);
  EXPECT_TRUE(offer->counting());
  button->Press();
  EXPECT_NEAR(glm::length(hole->transform().position() - Vec3(-2, 2.5f, 4)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::dot(hole->transform().forward(), -kRight), 1.f, 1e-4f);

  // A video closed before its reward places nothing and leaves the offer stopped.
  ads->payReward = false;
  button->Press();
  // A third placement would have gone in front, at x = 8, so an unchanged x shows that nothing was
  // placed.
  EXPECT_NEAR(hole->transform().position().x, -2.f, 1e-4f);
  EXPECT_FALSE(offer->counting());
  // The side flips only with a placement. Two placements brought it back to the front, and the
  // unrewarded video must not use up that turn.
  EXPECT_TRUE(spawner->spawnInFront);
}

}  // namespace
}  // namespace creature_test
