// Health and the fail panel: damage and its clamping, the bar that follows in game time, the
// fade that stops time only at its end, the revive through a rewarded video, and the respawn.
#include <gtest/gtest.h>

#include <vector>

#include "ads/controller/ads_manager_brikora.h"
#include "ads/controller/free_mode_ad_brikora.h"
#include "creature_fixture.h"
#include "creatures/actors/damage_flash.h"
#include "creatures/actors/health_recovery.h"
#include "creatures/actors/shooting_ai_spawner.h"
#include "meta/loading/loading.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "tests/game/game_fixture.h"

namespace creature_test {
namespace {

// Builds a player with health, a bar, a fail panel, a spawner and a counting ad controller in one
// scene, then drives them frame by frame. The fixture wires the health component to its partners
// by hand and runs one frame before each test. A test then calls TakeDamage, AddHealth or
// Player_Spown, advances time and reads health, bar, panel and time scale. Health and targetFill
// change within the call, while the bar and the fade need frames. The time scale is shared by all
// tests, so it is set back to 1 on both sides.
class HealthTest : public CreatureTest {
 protected:
  TargetHealth* health = nullptr;
  Image* bar = nullptr;
  GameObject* panel = nullptr;
  GameObject* player = nullptr;
  GameObject* spawnPoint = nullptr;
  ShootingAISpawner* spawner = nullptr;
  GameObject* creature = nullptr;
  game_test::CountingAdController* ads = nullptr;
  FreeModeAd_Brikora* offer = nullptr;

  void SetUp() override {
    CreatureTest::SetUp();
    Time::SetTimeScale(1.f);
    Build([&] {
      GameObject* adsObj = CreateGameObject("Ads");
      ads = adsObj->AddComponent<game_test::CountingAdController>();
      adsObj->AddComponent<AdsManager_Brikora>();
      offer = CreateGameObject("Offer")->AddComponent<FreeModeAd_Brikora>();
      FlatGround();
      player = CreateGameObject("Player");
      // Twenty units from the spawn point, so the respawn test sees a real move.
      player->transform().SetPosition({20, 0, 0});
      auto* cc = player->AddComponent<CharacterController>();
      cc->center = {0, 1, 0};
      spawnPoint = CreateGameObject("SpawnPoint");
      // The yaw of 90 lets the respawn test tell that the rotation is taken over as well as the
      // position.
      spawnPoint->transform().SetPositionAndRotation({0, 0, 0}, Euler(0, 90, 0));
      creature = CreateGameObject("Creature");
      creature->SetActive(false);
      GameObject* s = CreateGameObject("Spawner");
      spawner = s->AddComponent<ShootingAISpawner>();
      spawner->player = player;
      spawner->objectsToSpawn.push_back(creature);
      spawner->groundLayer = Layers::Mask(0);
      bar = CreateGameObject("Bar")->AddComponent<Image>();
      // The panel gets no CanvasGroup here; the first test expects the health component to add
      // one.
      panel = CreateGameObject("FailPanel");
      health = player->AddComponent<TargetHealth>();
      health->spawner = spawner;
      health->Player = player;
      health->Player_Spown_Point = spawnPoint;
      health->healthBarFill = bar;
      health->failPanel = panel;
    });
    Frames(1);
  }
  void TearDown() override {
    // A test may end with the fade finished and time at 0, which would otherwise carry over into
    // whatever runs next.
    Time::SetTimeScale(1.f);
    CreatureTest::TearDown();
  }
  // A missing group gives -1, which no real alpha equals, so a comparison fails instead of
  // following a null pointer.
  float Alpha() const { return health->failCanvasGroup ? health->failCanvasGroup->alpha : -1.f; }
};

TEST_F(HealthTest, StartsFullWithThePanelHiddenBehindAnAddedCanvasGroup) {
  EXPECT_FLOAT_EQ(health->currentHealth, 100.f);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
  ASSERT_NE(panel->GetComponent<CanvasGroup>(), nullptr);
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
  EXPECT_FALSE(panel->activeSelf());
  // The fixture never assigns this field, so the component must have found the controller itself.
  EXPECT_EQ(health->characterController.get(), player->GetComponent<CharacterController>());
}

TEST_F(HealthTest, DamageIsClampedAndIgnoredOnceDead) {
  struct Case {
    const char* name;
    std::vector<float> hits;
    float health;
  };
  const std::vector<Case> cases = {
      {"ten hits of 10 empty the bar, the eleventh is ignored", std::vector<float>(11, 10.f), 0.f},
      {"more than is left stops at exactly 0", {30.f, 500.f}, 0.f},
      {"negative damage heals, never beyond the maximum", {30.f, -10.f, -50.f}, 100.f},
      {"dead stays dead: a heal after death is ignored", {100.f, -40.f}, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one component and three of the four end at 0. Writing the field directly
    // brings it back to life without the respawn path.
    health->currentHealth = health->maxHealth;
    // The healing case runs 100 - 30 = 70, then 80, then 130, which is cut to 100.
    for (float h : c.hits) health->TakeDamage(h);
    EXPECT_FLOAT_EQ(health->currentHealth, c.health);
    EXPECT_FLOAT_EQ(health->targetFill, c.health / 100.f);
  }
}

TEST_F(HealthTest, TheBarClosesAShareOfTheGapEachFrameAndStandsStillWhileTimeIsStopped) {
  health->TakeDamage(50.f);
  Frames(1);
  // One frame closes kDt * 5 of the gap. With a kDt of 1/60 that is 1/12 of 0.5, so the bar stands
  // near 0.958.
  EXPECT_NEAR(bar->fillAmount, 1.f - 0.5f * kDt * 5.f, 1e-4f);
  Time::SetTimeScale(0.f);
  const float held = bar->fillAmount;
  Frames(30);
  EXPECT_FLOAT_EQ(bar->fillAmount, held);
  Time::SetTimeScale(1.f);
  // After two seconds about 0.5 * e^-10 of the gap is left, far inside the tolerance of 0.01.
  RunFor(2.f);
  EXPECT_NEAR(bar->fillAmount, 0.5f, 0.01f);
}

TEST_F(HealthTest, ThePanelFadesInOverOneSecondAndOnlyThenStopsTime) {
  health->TakeDamage(100.f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(health->failPanelShown());
  std::vector<float> alphas;
  // The loop ends on the frame that stops time, so the number of samples is the length of the fade
  // in frames. The cap of 70 keeps a fade that never stops time from looping forever; the time
  // scale check below then fails.
  for (int i = 0; i < 70 && Time::timeScale() > 0.f; ++i) {
    Frames(1);
    alphas.push_back(Alpha());
  }
  ASSERT_GE(alphas.size(), 60u);
  EXPECT_NEAR(alphas[29], 0.5f, 0.04f);  // halfway after half a second
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_GE(alphas[i], alphas[i - 1]);
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  // With a kDt of 1/60 the tolerance admits 58 to 62 frames, and the size check above narrows that
  // to 60 to 62.
  EXPECT_NEAR(float(alphas.size()) * kDt, 1.f, 2.5f * kDt);  // time stopped at the end, not before
}

TEST_F(HealthTest, ReviveNeedsARewardedVideoAndActsOnlyWhileDead) {
  health->TakeDamage(100.f);
  // Longer than the one-second fade, so time already stands still when the revive is tried.
  RunFor(1.2f);
  ASSERT_EQ(Time::timeScale(), 0.f);
  health->AddHealth(30.f);  // no video ready: nothing happens
  EXPECT_EQ(ads->rewardedShown, 0);
  EXPECT_FLOAT_EQ(health->currentHealth, 0.f);
  EXPECT_TRUE(panel->activeSelf());

  ads->rewardedReady = true;
  // Called before each paid revive, so that counting() afterwards shows what the reward did to the
  // offer.
  offer->HideAD();
  health->AddHealth(30.f);
  EXPECT_EQ(ads->rewardedShown, 1);
  EXPECT_FLOAT_EQ(health->currentHealth, 30.f);
  EXPECT_FLOAT_EQ(health->targetFill, 0.3f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(offer->counting());  // the reward restarts the free-reward offer
  // The bar moves in game time, so it can rise only because the revive set the scale back to 1.
  RunFor(2.f);
  EXPECT_NEAR(bar->fillAmount, 0.3f, 0.01f);  // the bar rose from empty to the new share

  // While alive a revive changes nothing but the offer's countdown.
  offer->HideAD();
  health->AddHealth(30.f);
  EXPECT_FLOAT_EQ(health->currentHealth, 30.f);
  EXPECT_TRUE(offer->counting());
}

TEST_F(HealthTest, RespawnRestoresTimeAtOnceMovesThePlayerAndPlacesTheCreatures) {
  health->TakeDamage(100.f);
  RunFor(1.2f);
  ASSERT_EQ(Time::timeScale(), 0.f);
  // Switched off and sent far away, so an active creature near the player can only be the
  // respawn's work.
  creature->SetActive(false);
  creature->transform().SetPosition({500, 0, 500});
  health->Player_Spown();
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
  EXPECT_FLOAT_EQ(health->currentHealth, 100.f);
  EXPECT_FLOAT_EQ(health->targetFill, 1.f);
  // The player is set down 0.2 above the spawn point, not exactly on it.
  EXPECT_NEAR(glm::length(player->transform().position() - Vec3(0, 0.2f, 0)), 0.f, 1e-4f);
  EXPECT_NEAR(player->transform().eulerAngles().y, 90.f, 0.01f);
  EXPECT_TRUE(player->GetComponent<CharacterController>()->enabled());
  // The creatures were placed around the player's new position.
  EXPECT_TRUE(creature->activeSelf());
  Vec3 c = creature->transform().position();
  // Height is left out. The player now stands over the origin, so this length is the creature's
  // horizontal distance from the player, at most 10.
  EXPECT_LE(glm::length(Vec2(c.x, c.z)), 10.f + 1e-3f);
}

TEST_F(HealthTest, ARespawnOrReviveDuringTheFadeNeverLeavesTimeStopped) {
  for (bool revive : {false, true}) {
    SCOPED_TRACE(revive ? "revive" : "respawn");
    health->currentHealth = 100.f;
    health->TakeDamage(100.f);
    RunFor(0.5f);  // mid-fade
    ads->rewardedReady = true;
    if (revive)
      health->AddHealth(50.f);
    else
      health->Player_Spown();
    // Half a second of the fade was left. Running well past that point would expose a fade that
    // was not cancelled and stopped time after all.
    RunFor(1.5f);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(panel->activeSelf());
  }
}

TEST_F(HealthTest, AHitFlashesTheViewRedAndTheFlashFadesInHalfASecond) {
  Image* flash = nullptr;
  DamageFlash* fx = nullptr;
  Build([&] {
    flash = CreateGameObject("Flash")->AddComponent<Image>();
    fx = CreateGameObject("Fx")->AddComponent<DamageFlash>();
    fx->health = health;
    fx->flash = flash;
  });
  Frames(2);
  EXPECT_FLOAT_EQ(flash->color.a, 0.f);
  health->TakeDamage(10.f);
  Frames(1);
  EXPECT_NEAR(flash->color.a, fx->peakAlpha, 0.02f);
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(flash->color.a, 0.f);
  // Health stands at 90, so this really raises it to 95; a change in health alone must not trigger
  // the flash.
  health->TakeDamage(-5.f);  // a heal does not flash
  Frames(1);
  EXPECT_FLOAT_EQ(flash->color.a, 0.f);
}

// Out of combat the player slowly recovers: only after a calm without hits, never beyond full,
// never from 0 (the fail panel's revive and respawn are the ways back), and each hit starts the
// calm over.
TEST_F(HealthTest, RecoveryAfterACalmWithoutHitsClimbsToFullButNeverRaisesTheDead) {
  HealthRecovery* rec = nullptr;
  Build([&] {
    rec = CreateGameObject("Recovery")->AddComponent<HealthRecovery>();
    rec->health = health;
  });
  Frames(1);
  health->TakeDamage(30.f);
  // Stops 0.2 s short of the calm, so not even the first step of recovery may show.
  RunFor(rec->calmSeconds - 0.2f);
  EXPECT_FLOAT_EQ(health->currentHealth, 70.f) << "no recovery before the calm";
  health->TakeDamage(10.f);  // a hit just before: the calm starts again
  // By now more than one full calm has passed since the first hit. Health still at 60 shows that
  // the second hit restarted the count.
  RunFor(rec->calmSeconds - 0.2f);
  EXPECT_FLOAT_EQ(health->currentHealth, 60.f);
  // The 0.2 s completes the calm and the 2 s are recovery, hence two times perSecond on top of 60.
  RunFor(0.2f + 2.f);
  EXPECT_NEAR(health->currentHealth, 60.f + 2.f * rec->perSecond, 1.f);
  RunFor(20.f);
  EXPECT_FLOAT_EQ(health->currentHealth, health->maxHealth);

  health->TakeDamage(200.f);
  RunFor(rec->calmSeconds + 3.f);
  EXPECT_EQ(health->currentHealth, 0.f) << "the dead do not recover";
}

}  // namespace
}  // namespace creature_test
