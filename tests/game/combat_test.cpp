// The player's defence in the assembled game scene, driven through the real SDL pump: E and the
// touch Action button (pressed by the mouse as a finger and by a real finger) reach the live
// creature or animal the player faces, and no damage lands while the respawn's loading screen,
// a full-screen ad or the fail panel takes the player's input.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ads/controller/ad_constants.h"
#include "creatures/actors/ai_jump_on_box.h"
#include "creatures/actors/target_health.h"
#include "meta/loading/loading.h"
#include "platform/core/report.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/selectable.h"
#include "player/controller/raycast_jump_controller.h"
#include "player/controller/sc_fps_controller.h"
#include "real_input_fixture.h"
#include "scenes/mainmenu/loading_panel.h"

namespace {
using namespace game_test;
using namespace eng;

class CombatTest : public RealInputTest {
 protected:
  GameObject* player = nullptr;
  TargetHealth* health = nullptr;

  // The game past its objective, started by a click (or a finger in touch mode) on OK.
  void StartGame() {
    OpenGame();
    auto ok = Centre("ObjectiveOkButton");
    ASSERT_TRUE(ok);
    if (Input::touchScreen()) {
      Finger(true, *ok);
      Finger(false, *ok);
    } else {
      Mouse(true, *ok);
      Mouse(false, *ok);
    }
    Frame();
    ASSERT_EQ(Time::timeScale(), 1.f);
    player = FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    health = player->GetComponent<TargetHealth>();
    ASSERT_NE(health, nullptr);
  }
  static std::vector<AIJumpOnBox*> Creatures() {
    std::vector<AIJumpOnBox*> out;
    for (GameObject* g : AllGameObjects(true))
      if (auto* c = g->GetComponent<AIJumpOnBox>()) out.push_back(c);
    return out;
  }
  // Waits until a creature has walked up to the player and stands there shooting.
  AIJumpOnBox* StandingCreature() {
    AIJumpOnBox* found = nullptr;
    RunUntil(
        [&] {
          for (AIJumpOnBox* c : Creatures())
            if (c->gameObject()->activeInHierarchy() && c->distanceToTarget > 0.f && c->distanceToTarget <= c->stopDistance)
              found = c;
          return found != nullptr;
        },
        40.f);
    return found;
  }
  // Turns the player on the spot to face `what`, the view level (as a player turning round does:
  // the crosshair on the horizon, the creature below or above it on uneven ground).
  void Face(const GameObject* what) {
    const Vec3 d = what->transform().position() - player->transform().position();
    player->transform().SetRotation(AngleAxis(std::atan2(d.x, d.z) * kRad2Deg, kUp));
    if (auto* fps = player->GetComponent<SC_FPSController>()) {
      fps->rotationX = 0.f;
      if (fps->playerCamera) fps->playerCamera->transform().SetLocalRotation(Identity());
    }
    Frame();
  }
  // Moves the player (feet) to `where`, facing +z, as a respawn does.
  void PutPlayer(Vec3 where) {
    auto* cc = player->GetComponent<CharacterController>();
    cc->SetEnabled(false);
    player->transform().SetPosition(where);
    cc->SetEnabled(true);
  }
  static int Actions() {
    const Json n = Report::Collect()["player"]["actions"];
    return n.is_number() ? n.get<int>() : -1;
  }
};

// One way of pressing the action: the E key, the mouse as a finger on Action, a finger on it.
struct ActionPress {
  const char* what;
  bool touch;
  int how;  // 0 the E key, 1 the mouse on Action, 2 a finger on Action
};
void PrintTo(const ActionPress& p, std::ostream* os) { *os << p.what; }

class CombatPressTest : public CombatTest, public ::testing::WithParamInterface<ActionPress> {};

// Through each input path a press kills the creature that walked up to the player and shoots,
// facing it on the spot, and counts as an action in the report.
TEST_P(CombatPressTest, KillsTheCreatureThePlayerFaces) {
  const ActionPress& c = GetParam();
  Input::SetTouchScreen(c.touch);
  StartGame();
  AIJumpOnBox* creature = StandingCreature();
  ASSERT_NE(creature, nullptr) << "no creature came to shoot";
  Face(creature->gameObject());
  const int deaths = creature->deaths, actions = Actions();
  if (c.how == 0) {
    Key(true, SDL_SCANCODE_E);
    Key(false, SDL_SCANCODE_E);
  } else {
    auto at = Centre("ActionButton");
    ASSERT_TRUE(at) << "the Action button shows on a touch screen";
    if (c.how == 1) {
      Mouse(true, *at);
      Mouse(false, *at);
    } else {
      Finger(true, *at);
      Finger(false, *at);
    }
  }
  Frame();
  EXPECT_EQ(creature->deaths, deaths + 1) << "the creature " << creature->distanceToTarget << " away lives on";
  EXPECT_EQ(Actions(), actions + 1);
}

INSTANTIATE_TEST_SUITE_P(Presses, CombatPressTest,
                         ::testing::Values(ActionPress{"E on a desktop", false, 0}, ActionPress{"E with touch on", true, 0},
                                           ActionPress{"the mouse on Action", true, 1},
                                           ActionPress{"a finger on Action", true, 2}),
                         [](const auto& info) { return std::string(info.param.how == 0 ? (info.param.touch ? "ETouch" : "EDesktop") : info.param.how == 1 ? "MouseOnAction" : "FingerOnAction"); });

// The animals answer E the same way: the pig hops, the sheep shrinks; a press at nothing is no
// action.
TEST_F(CombatTest, EMakesTheFacedAnimalHopOrShrink) {
  StartGame();
  RunFor(1.f);
  GameObject* pig = Find("Pig");
  GameObject* sheep = Find("Sheep");
  ASSERT_TRUE(pig && sheep);
  auto tapE = [&] {
    Key(true, SDL_SCANCODE_E);
    Key(false, SDL_SCANCODE_E);
    Frame();
  };
  Face(pig);
  player->transform().SetRotation(AngleAxis(180.f, kUp) * player->transform().rotation());  // turned away
  Frame();
  tapE();
  EXPECT_EQ(Actions(), 0) << "nothing ahead";

  // Three units short of each animal, on its ground, facing it.
  for (GameObject* animal : {pig, sheep}) {
    SCOPED_TRACE(animal->name);
    const Vec3 a = animal->transform().position();
    Vec3 from = player->transform().position() - a;
    from.y = 0.f;
    PutPlayer(a + glm::normalize(from) * 3.f + Vec3(0, 0.05f, 0));
    RunFor(0.3f);
    Face(animal);
    const float scale = animal->transform().localScale().x;
    const int actions = Actions();
    tapE();
    RunFor(0.3f);
    EXPECT_EQ(Actions(), actions + 1);
    if (animal == pig) {
      EXPECT_FALSE(animal->GetComponent<ButtonJumpRaycast>()->isGrounded) << "the pig hops";
    } else {
      EXPECT_LT(animal->transform().localScale().x, scale * 0.9f) << "the sheep shrinks";
    }
  }
}

// A respawn tapped on the fail panel runs its loading screen over the live game with the
// creatures placed anew around the player; a creature shooting from point-blank range lands
// nothing until the screen is gone, and then it does. A full-screen ad holds off damage the
// same way.
TEST_F(CombatTest, NoDamageLandsWhileAnOverlayTakesThePlayersInput) {
  StartGame();
  AIJumpOnBox* creature = StandingCreature();
  ASSERT_NE(creature, nullptr);
  health->TakeDamage(1000.f);
  RunFor(1.2f);
  ASSERT_EQ(Time::timeScale(), 0.f) << "the fail panel holds time";
  const float before = health->currentHealth;
  health->TakeDamage(10.f);
  EXPECT_EQ(health->currentHealth, before) << "behind the fail panel";

  ClickOn("RespawnButton");
  GameObject* loading = health->Loading->gameObject();
  ASSERT_TRUE(loading->activeInHierarchy());
  EXPECT_EQ(health->currentHealth, 100.f);
  // The creature held right in front of the player, shooting every second.
  const Vec3 p = player->transform().position();
  creature->rb->isKinematic = true;
  creature->transform().SetPosition(p + player->transform().forward() * 2.5f + Vec3(0, 0.6f, 0));
  creature->transform().SetRotation(AngleAxis(180.f, kUp) * player->transform().rotation());  // facing the player
  const int shots = creature->shotsFired;
  RunUntil([&] { return !loading->activeInHierarchy(); }, scenes::kLoadingPauseSeconds + scenes::kLoadingFillSeconds + 1.f);
  ASSERT_FALSE(loading->activeInHierarchy());
  EXPECT_GE(creature->shotsFired, shots + 2) << "the creature shot at the player under the loading screen";
  EXPECT_EQ(health->currentHealth, 100.f) << "hurt under the loading screen";
  // (A shot that struck stays a while and shields the player from the next ones.)
  EXPECT_GT(RunUntil([&] { return health->currentHealth < 100.f; }, AIJumpOnBox::kProjectileLife + 2.f), 0.f)
      << "its shots land in the open";
  health->currentHealth = 100.f;
  Frame();

  // An interstitial or rewarded video in front: no damage; once it closes, damage lands.
  AdConstants::resumeFromAds = true;
  health->TakeDamage(10.f);
  Frame();
  EXPECT_EQ(health->currentHealth, 100.f) << "hurt behind a full-screen ad";
  AdConstants::resumeFromAds = false;
  health->TakeDamage(10.f);
  Frame();
  EXPECT_EQ(health->currentHealth, 90.f);
  EXPECT_EQ(Report::Collect()["player"]["hurt_while_covered"], 0.0);

  // The report's watch counts health lost behind a cover by any path.
  AdConstants::resumeFromAds = true;
  Frame();
  health->currentHealth -= 5.f;
  Frame();
  AdConstants::resumeFromAds = false;
  EXPECT_EQ(Report::Collect()["player"]["hurt_while_covered"], 5.0);
}

}  // namespace
