// The held tool (stored choice, equip, swing, rewarded unlock) and the animals on the action
// button (hop once per landing, shrink and respawn, the forward ray that binds the button).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/core/time.h"
#include "platform/ui/selectable.h"
#include "player/controller/mini_player.h"
#include "player/controller/raycast_jump_controller.h"
#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

// The tests that need a saved choice create and fill the save first and call Tools() afterwards,
// because the stored tool is picked up while the player is being built and run for its first
// frame.
class ToolTest : public PlayerTest {
 protected:
  // A MiniPlayer with n tool objects under a pivot that rests at a 10-degree yaw.
  MiniPlayer* Tools(int n) {
    engine.BeginBuild();
    GameObject* p = CreateGameObject("Player");
    GameObject* pivot = CreateGameObject("ToolPivot", &p->transform());
    // A rest pose other than identity tells a swing added to the rest rotation apart from one that
    // overwrites it.
    pivot->transform().SetLocalRotation(AngleAxis(10.f, kUp));
    auto* mp = p->AddComponent<MiniPlayer>();
    mp->toolParent = pivot;
    for (int i = 0; i < n; ++i) mp->tools.push_back(CreateGameObject("Tool" + std::to_string(i), &pivot->transform()));
    engine.EndBuild();
    // The start-up choice of tool has been made by the end of this frame, so callers can check the
    // visible tool at once.
    Frames(1);
    return mp;
  }
  static std::vector<bool> Shown(const MiniPlayer* mp) {
    std::vector<bool> out;
    for (auto& t : mp->tools) out.push_back(t->activeSelf());
    return out;
  }
};

TEST_F(ToolTest, ShowsTheStoredToolAndEquipStoresOnlyValidChoices) {
  GData* data = GameData();
  data->Current_Gun.SetValue(2);
  MiniPlayer* mp = Tools(4);
  EXPECT_EQ(mp->currentTool, 2);
  EXPECT_EQ(Shown(mp), (std::vector<bool>{false, false, true, false}));

  mp->EquipTool(1);
  EXPECT_EQ(Shown(mp), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(data->Current_Gun.Value(), 1);

  // The two values sit just outside the valid range 0 to 3: one below the first index, and one
  // equal to the tool count.
  for (int bad : {-1, 4}) {
    mp->EquipTool(bad);
    EXPECT_EQ(mp->currentTool, 1);
    EXPECT_EQ(data->Current_Gun.Value(), 1) << "a bad index is not stored";
    EXPECT_EQ(Shown(mp), (std::vector<bool>{false, true, false, false}));
  }
}

TEST_F(ToolTest, StoredToolOutsideTheListShowsTheFirstWithoutRewritingTheSave) {
  GData* data = GameData();
  // With three tools the valid indexes are 0 to 2, so 9 falls back to tool 0 on screen while the
  // save keeps 9.
  data->Current_Gun.SetValue(9);
  MiniPlayer* mp = Tools(3);
  EXPECT_EQ(Shown(mp), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(data->Current_Gun.Value(), 9);
}

TEST_F(ToolTest, SwingRocksAboutTheRestPoseAndResetReturnsToIt) {
  MiniPlayer* mp = Tools(1);
  Transform& pivot = mp->toolParent->transform();
  const Quat rest = pivot.localRotation();
  Frames(7);  // t is past 0, so the swing angle is not zero
  mp->UpdateToolAnimation(0.3f);
  // No frame runs between the update and this line, so both read the same clock. The 0.3 passed
  // above does not scale the swing, whose amplitude is the full 45 degrees.
  const float expected = 45.f * std::sin(Time::time() * 10.f);
  // Angle() gives an unsigned size, hence fabs. The dot product below also checks the direction
  // and the axis, which this line cannot.
  EXPECT_NEAR(Angle(pivot.localRotation(), rest), std::fabs(expected), 1e-2f);
  EXPECT_NEAR(glm::dot(pivot.localRotation(), rest * AngleAxis(expected, kRight)), 1.f, 1e-5f)
      << "a pitch about the pivot's own x axis, after its rest rotation";
  mp->UpdateToolAnimation(0.f);
  EXPECT_NEAR(Angle(pivot.localRotation(), rest), 0.f, 1e-3f);
  // Swing again first: the pivot is already at rest here, so a reset that did nothing would
  // otherwise pass.
  mp->UpdateToolAnimation(1.f);
  mp->ResetToolAnimation();
  EXPECT_NEAR(Angle(pivot.localRotation(), rest), 0.f, 1e-3f);
}

TEST_F(ToolTest, UnlockRewardTakesTheFirstLockedToolElseAnotherOne) {
  GData* data = GameData();
  // The first zero is at index 2, so that one flag changes and the later zeros at 3 and 4 stay
  // locked.
  data->Tools.SetValue({1, 1, 0, 0, 0});
  MiniPlayer* mp = Tools(5);
  mp->UnlockReward();
  EXPECT_EQ(data->Tools.Value(), (GData::IntArray{1, 1, 1, 0, 0}));
  EXPECT_EQ(mp->currentTool, 2);
  EXPECT_EQ(data->Current_Gun.Value(), 2);

  // Everything unlocked: three tool objects, holding tool 1, the reward equips 0 or 2.
  data->Tools.SetValue({1, 1, 1, 1, 1});
  MiniPlayer* three = Tools(3);
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    // Each round holds tool 1 again, since the reward changes the held tool and the exclusion
    // applies to whichever is held. If 0 and 2 are equally likely, 40 rounds miss one of them with
    // a chance of 2 * 0.5^40, about 2 in a trillion.
    three->EquipTool(1);
    three->UnlockReward();
    seen.insert(three->currentTool);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 2}));
}

TEST_F(ToolTest, UnlockControlWithoutAdsChangesNothing) {
  GData* data = GameData();
  MiniPlayer* mp = Tools(5);
  // Unlike UnlockReward(), which grants directly, this call has to go through an ad first. With
  // none available, all five flags stay 0 and tool 0 stays in hand.
  mp->UnlockAndEquipFirstAvailableTool();
  EXPECT_EQ(data->Tools.Value(), GData::IntArray(5, 0));
  EXPECT_EQ(mp->currentTool, 0);
}

class AnimalTest : public PlayerTest {};

TEST_F(AnimalTest, HopsOncePerLandingOnTerrain) {
  GameObject* ground = FlatGround();
  ground->tag = "Chunk";
  engine.BeginBuild();
  GameObject* pig = CreateGameObject("Pig");
  // A unit box centred at 0.5 has its bottom face on the ground at y = 0.
  pig->transform().SetPosition({0, 0.5f, 0});
  pig->AddComponent<BoxCollider>();
  auto* rb = pig->AddComponent<Rigidbody>();
  // Keeps the animal upright and facing +z, which the forward velocity check relies on.
  rb->constraints = kFreezeRotation;
  auto* hop = pig->AddComponent<ButtonJumpRaycast>();
  hop->rb = rb;
  engine.EndBuild();
  Frames(10);

  hop->Jump();
  Frames(1);
  EXPECT_GT(rb->velocity().y, 3.f);
  EXPECT_GT(rb->velocity().z, 1.f) << "forward along the animal's own forward";
  EXPECT_FALSE(hop->isGrounded);
  // Gravity alone must lower this speed in the next frame; a second impulse in the air would raise
  // it.
  const float vy = rb->velocity().y;
  hop->Jump();  // in the air: nothing
  Frames(1);
  EXPECT_LT(rb->velocity().y, vy);
  // 1.5 s leaves time for the whole flight and the landing that allows the next hop.
  Frames(90);
  EXPECT_TRUE(hop->isGrounded) << "landing on a \"Chunk\" object";
  hop->Jump();
  Frames(1);
  EXPECT_GT(rb->velocity().y, 3.f);
}

TEST_F(AnimalTest, ShrinksFivePressesThenRespawnsAtTheNextPointAtFullSize) {
  engine.BeginBuild();
  GameObject* sheep = CreateGameObject("Sheep");
  auto* s = sheep->AddComponent<ScaleDownOnClick>();
  s->targetObject = sheep;
  GameObject* a = CreateGameObject("SpawnA");
  GameObject* b = CreateGameObject("SpawnB");
  b->transform().SetPosition({4, 0, 9});
  // The index starts at 0, so the first respawn moves on to SpawnB rather than using SpawnA.
  s->spawnPoints = {a, b};
  engine.EndBuild();
  Frames(1);
  auto press = [&] {
    s->ScaleDown();
    Frames(20);  // 0.33 s > duration
  };
  // Five presses give 0.8^5 = 0.32768. The sixth respawns the animal instead of shrinking it to
  // 0.8^6, about 0.26.
  for (int i = 0; i < 5; ++i) press();
  EXPECT_NEAR(sheep->transform().localScale().x, std::pow(0.8f, 5.f), 1e-4f);
  EXPECT_EQ(s->currentSpawnIndex, 0);
  press();
  EXPECT_EQ(s->currentSpawnIndex, 1);
  EXPECT_FLOAT_EQ(sheep->transform().localScale().x, 1.f);
  EXPECT_EQ(sheep->transform().position(), Vec3(4, 0, 9));
  EXPECT_TRUE(sheep->activeSelf());

  // A press during a running shrink restarts from the partly shrunk scale.
  s->ScaleDown();
  Frames(6);  // 0.1 s: halfway
  const float mid = sheep->transform().localScale().x;
  EXPECT_GT(mid, 0.8f);
  EXPECT_LT(mid, 1.f);
  press();
  // With mid near 0.9 the result is near 0.72. Had the new shrink started from the unfinished
  // target of 0.8, it would end at 0.64.
  EXPECT_NEAR(sheep->transform().localScale().x, mid * 0.8f, 1e-4f);
}

TEST_F(AnimalTest, ActionButtonIsBoundToTheAnimalAheadOnTheAnimalLayer) {
  constexpr int kAnimalLayer = 9;
  engine.BeginBuild();
  GameObject* eye = CreateGameObject("Eye");
  auto* ray = eye->AddComponent<RaycastJumpController>();
  GameObject* buttonObj = CreateGameObject("ActionButton");
  auto* button = buttonObj->AddComponent<Button>();
  ray->jumpButton = button;
  ray->animalLayer = Layers::Mask(kAnimalLayer);
  GameObject* sheep = CreateGameObject("Sheep");
  sheep->transform().SetPosition({0, 0, 3});
  sheep->SetLayer(kAnimalLayer);
  sheep->AddComponent<BoxCollider>();
  auto* shrink = sheep->AddComponent<ScaleDownOnClick>();
  shrink->targetObject = sheep;
  engine.EndBuild();
  // The ray has to find the sheep and bind the button before the press can reach it.
  Frames(2);

  button->Press();
  Frames(20);
  EXPECT_NEAR(sheep->transform().localScale().x, 0.8f, 1e-4f);

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // The changes build on each other. Each later case first undoes the previous one, so a single
  // condition (layer, distance or direction) is broken at a time.
  for (const Case& c : {Case{"animal on another layer", [&] { sheep->SetLayer(0); }},
                        Case{"animal out of reach", [&] {
                               sheep->SetLayer(kAnimalLayer);
                               sheep->transform().SetPosition({0, 0, 6});
                             }},
                        Case{"looking away", [&] {
                               sheep->transform().SetPosition({0, 0, 3});
                               eye->transform().SetRotation(AngleAxis(180.f, kUp));
                             }}}) {
    SCOPED_TRACE(c.name);
    c.change();
    Frames(2);
    const float before = sheep->transform().localScale().x;
    button->Press();
    Frames(20);
    EXPECT_FLOAT_EQ(sheep->transform().localScale().x, before);
  }
}

// The aim help looks up and down the line the player faces, nearest angle first, within its
// angle, and not through what hides the animal.
TEST_F(AnimalTest, AimHelpFindsTheAnimalBelowOrAboveTheCrosshairButNotThroughAWall) {
  constexpr int kAnimalLayer = 9;
  engine.BeginBuild();
  GameObject* eye = CreateGameObject("Eye");
  auto* ray = eye->AddComponent<RaycastJumpController>();
  ray->jumpButton = CreateGameObject("ActionButton")->AddComponent<Button>();
  ray->animalLayer = Layers::Mask(kAnimalLayer);
  // The animals are about 4.7, 5.0 and 5.0 units away, all within reach, so only angle and sight
  // decide the cases below.
  ray->rayDistance = 6.5f;
  ray->aimAssistAngle = 30.f;
  ray->sightLayers = Layers::Mask(0);
  auto animal = [&](const char* name, Vec3 at) {
    GameObject* g = CreateGameObject(name);
    g->transform().SetPosition(at);
    g->SetLayer(kAnimalLayer);
    g->AddComponent<BoxCollider>()->size = {1.f, 0.9f, 1.f};
    return g;
  };
  GameObject* low = animal("Low", {0, -1.2f, 4.5f});     // 15 degrees down
  GameObject* high = animal("High", {0, 2.2f, 4.5f});    // 26 degrees up
  GameObject* deep = animal("Deep", {0, -4.f, 3.f});     // 53 degrees down: beyond the help
  engine.EndBuild();
  Frames(2);

  // Order matters: each arrangement starts from the state the previous case left.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    GameObject* expected;
  } cases[] = {
      {"the lower one is nearer the crosshair", [] {}, low},
      {"the other when it is gone", [&] { low->SetActive(false); }, high},
      {"none when the rest is out of the fan", [&] { high->SetActive(false); }, nullptr},
      {"the crosshair's own ray reaches any angle", [&] {
         // atan(4 / 3) is 53.13 degrees, so this pitch points the crosshair straight at Deep while
         // the other two are inactive.
         eye->transform().SetRotation(AngleAxis(53.13f, kRight));
       }, deep},
      {"a wall hides the fan's finds", [&] {
         // Restores the first case, with Low active and a level view, so the wall is what changes
         // the result.
         deep->SetActive(false);
         low->SetActive(true);
         eye->transform().SetRotation(Identity());
         // The line from the eye to Low crosses z = 2 at y = -0.53, well inside the wall's height
         // of -3 to 3.
         StaticBox("Wall", {-2, -3, 2}, {2, 3, 2.5f});
       }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    Frames(1);
    EXPECT_EQ(ray->FindTarget(), c.expected);
  }
  // Low is still active and the wall is removed below, so the zero angle alone must rule it out.
  // Its top is at y = -0.75, under the level ray.
  ray->aimAssistAngle = 0.f;  // without the help only the crosshair's ray counts
  eye->transform().SetRotation(Identity());
  Destroy(Find("Wall"));
  Frames(1);
  EXPECT_EQ(ray->FindTarget(), nullptr);
}

}  // namespace
}  // namespace player_test
