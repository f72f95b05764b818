// A newcomer's first two minutes among the creatures, played through the real SDL pump: a player
// who fights back (turns to the nearest creature with the mouse, walks up with W, presses E,
// sidesteps between presses), looking afresh only every half second, is never shot down, while
// one who does nothing is. (scripts/fight-window.py plays the same in a real window.)
#include <cmath>
#include <string>

#include "creatures/actors/ai_jump_on_box.h"
#include "creatures/actors/target_health.h"
#include "platform/render/camera.h"
#include "player/controller/sc_fps_controller.h"
#include "real_input_fixture.h"

namespace {
using namespace game_test;
using namespace eng;

class SurvivalTest : public RealInputTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  TargetHealth* health = nullptr;
  SC_FPSController* fps = nullptr;
  int downs = 0, kills = 0;

  void StartGame(unsigned seed) {
    Random::Seed(seed);
    OpenGame();
    ClickOn("ObjectiveOkButton");
    ASSERT_EQ(Time::timeScale(), 1.f);
    GameObject* player = FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    health = player->GetComponent<TargetHealth>();
    fps = player->GetComponent<SC_FPSController>();
    ASSERT_TRUE(health && fps);
  }
  AIJumpOnBox* Nearest() const {
    AIJumpOnBox* best = nullptr;
    float d = 1e9f;
    const Vec3 p = fps->transform().position();
    for (GameObject* g : AllGameObjects(true))
      if (auto* c = g->GetComponent<AIJumpOnBox>(); c && g->activeInHierarchy())
        if (float e = glm::length(g->transform().position() - p); e < d) d = e, best = c;
    return best;
  }
  void Tap(SDL_Scancode key, float hold) {
    Key(true, key);
    RunFor(hold);
    Key(false, key);
    Frame();
  }
  // Plays `seconds` of game time, deciding every half second (a slow newcomer's reaction); a
  // fighter who is shot down presses Respawn and goes on (counted in `downs`).
  void Play(float seconds, bool fight) {
    int deaths0 = 0;
    for (AIJumpOnBox* c : Creatures()) deaths0 += c->deaths;
    const double end = Time::time() + seconds;
    SDL_Scancode side = SDL_SCANCODE_A;
    while (Time::time() < end) {
      RunFor(0.5f);
      if (health->failPanelShown()) {
        ++downs;
        if (!fight) return;
        RunFor(1.2f);
        ClickOn("RespawnButton");
        RunFor(3.f);
        continue;
      }
      AIJumpOnBox* c = fight ? Nearest() : nullptr;
      if (!c) continue;
      const Transform& body = fps->transform();
      const Vec3 eye = body.position() + Vec3(0, 1.1f, 0), d = c->transform().position() - eye;
      const float turn = std::remainder(std::atan2(d.x, d.z) * kRad2Deg - body.eulerAngles().y, 360.f);
      const float pitch = std::atan2(-(d.y - 0.5f), std::hypot(d.x, d.z)) * kRad2Deg - fps->rotationX;
      if (std::fabs(turn) > 4.f || std::fabs(pitch) > 8.f) {
        // 0.2 degrees a pixel of mouse motion, as the window run turns
        Look(std::fabs(turn) > 4.f ? int(std::lround(std::clamp(turn, -60.f, 60.f) / 0.2f)) : 0,
             std::fabs(pitch) > 8.f ? int(std::lround(std::clamp(pitch, -30.f, 30.f) / 0.2f)) : 0);
        continue;
      }
      const float distance = glm::length(d);
      if (distance > 6.f) {
        if (distance < 20.f) Tap(SDL_SCANCODE_W, 0.15f);
        continue;
      }
      Tap(SDL_SCANCODE_E, 0.f);
      Tap(side, 0.1f);
      side = side == SDL_SCANCODE_A ? SDL_SCANCODE_D : SDL_SCANCODE_A;
    }
    for (AIJumpOnBox* c : Creatures()) kills += c->deaths;
    kills -= deaths0;
  }
  static std::vector<AIJumpOnBox*> Creatures() {
    std::vector<AIJumpOnBox*> out;
    for (GameObject* g : AllGameObjects(true))
      if (auto* c = g->GetComponent<AIJumpOnBox>()) out.push_back(c);
    return out;
  }
};

TEST_P(SurvivalTest, AFighterLivesThroughTheFirstTwoMinutes) {
  StartGame(GetParam());
  Play(120.f, true);
  EXPECT_EQ(downs, 0) << "shot down; " << kills << " creatures killed";
  EXPECT_GE(kills, 3) << "the creatures came and were fought";
}

// The other side of the balance: standing still is no way to live (these starts die within
// half a minute).
TEST_P(SurvivalTest, APlayerWhoDoesNothingIsShotDown) {
  StartGame(GetParam());
  EXPECT_GT(RunUntil([&] { return health->failPanelShown(); }, 60.f), 0.f) << "the creatures left an idle player alone";
}

// Worlds where such a fighter was shot down while creatures could come out right beside them.
INSTANTIATE_TEST_SUITE_P(Seeds, SurvivalTest, ::testing::Values(5u, 7u));

}  // namespace
