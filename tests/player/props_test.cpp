// Interaction triggers and props: focus by the camera ray within 3 units, one focus at a time and
// one listener on the shared button, the three event lists at 0, 1 and 2 s, the ad surface tap,
// hiding offline, the revolving gate, wheels that spin while their cart moves, and the spinner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/services.h"
#include "platform/ui/selectable.h"
#include "player/managers/game_manager.h"
#include "player/props/custom_interaction.h"
#include "player/props/focus_triggers.h"
#include "player/props/moving_props.h"
#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

class PropsTest : public PlayerTest {
 protected:
  Camera* cam = nullptr;
  PlayerRaycaster* raycaster = nullptr;
  Button* action = nullptr;

  // The eye at the origin looking along +z, the scene's shared action button, and the raycaster.
  void Rig(bool withButton = true) {
    engine.BeginBuild();
    GameObject* eye = CreateGameObject("Eye");
    cam = eye->AddComponent<Camera>();
    GameObject* managers = CreateGameObject("Managers");
    auto* gm = managers->AddComponent<GameManager>();
    if (withButton) {
      action = CreateGameObject("ActionButton")->AddComponent<Button>();
      gm->ActionButton = action;
    }
    raycaster = eye->AddComponent<PlayerRaycaster>();
    raycaster->cam = cam;
    engine.EndBuild();
  }
  // An interactive unit box centred at `pos` that logs its three lists into `log`.
  Pellmar_RaycastTriggerEvent* Prop(const std::string& name, Vec3 pos, std::vector<std::string>* log = nullptr) {
    engine.BeginBuild();
    GameObject* g = CreateGameObject(name);
    g->transform().SetPosition(pos);
    g->AddComponent<BoxCollider>();
    g->AddComponent<Outline>();
    auto* t = g->AddComponent<Pellmar_RaycastTriggerEvent>();
    if (log) {
      t->TriggerEvents.push_back([log, this] { log->push_back("first@" + Stamp()); });
      t->MidEvent.push_back([log, this] { log->push_back("mid@" + Stamp()); });
      t->WaitEvent.push_back([log, this] { log->push_back("last@" + Stamp()); });
    }
    engine.EndBuild();
    return t;
  }
  std::string Stamp() const { return std::to_string(int(Time::time() * 10.f + 0.5f)); }
  void RunFrames(float seconds) { Frames(int(seconds / kDt + 0.5f)); }
  static bool OutlineOn(Pellmar_RaycastTriggerEvent* t) { return t->gameObject()->GetComponent<Outline>()->enabled(); }
};

TEST_F(PropsTest, FocusReachesThreeUnitsAndFollowsTheView) {
  Rig();
  // The near face of a unit box at z = d + 0.5 lies d units from the eye.
  struct Case {
    float face;
    bool focused;
  };
  for (Case c : {Case{2.9f, true}, Case{3.1f, false}}) {
    SCOPED_TRACE(c.face);
    auto* t = Prop("Box", {0, 0, c.face + 0.5f});
    Frames(2);
    EXPECT_EQ(raycaster->current.get() == t, c.focused);
    EXPECT_EQ(OutlineOn(t), c.focused);
    EXPECT_EQ(action->gameObject()->activeSelf(), c.focused);
    EXPECT_EQ(action->onClick.listenerCount(), c.focused ? 1 : 0);
    Destroy(t->gameObject());
    Frames(2);
  }
  EXPECT_FALSE(raycaster->current);
}

TEST_F(PropsTest, SweepingFromOnePropToAnotherMovesTheFocusInOneFrame) {
  Rig();
  auto* a = Prop("A", {0, 0, 2});
  auto* b = Prop("B", {2, 0, 0});
  Frames(2);
  ASSERT_EQ(raycaster->current.get(), a);
  cam->transform().SetRotation(Euler(0, 90, 0));  // now looking along +x
  Frames(1);
  EXPECT_EQ(raycaster->current.get(), b);
  EXPECT_FALSE(OutlineOn(a));
  EXPECT_TRUE(OutlineOn(b));
  EXPECT_EQ(action->onClick.listenerCount(), 1);
  cam->transform().SetRotation(Euler(0, 180, 0));  // at nothing
  Frames(1);
  EXPECT_FALSE(raycaster->current);
  EXPECT_FALSE(OutlineOn(b));
  EXPECT_FALSE(action->gameObject()->activeSelf());
}

TEST_F(PropsTest, UsingRunsTheThreeListsAtZeroOneAndTwoSecondsAndLeavesTheFocusOff) {
  Rig();
  std::vector<std::string> log;
  auto* t = Prop("Chest", {0, 0, 2}, &log);
  Frames(2);
  const std::string start = Stamp();
  action->Press();  // through the shared button, bound by the focus
  RunFrames(2.5f);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "first@" + start);
  EXPECT_EQ(log[1], "mid@" + std::to_string(std::stoi(start) + 10));
  EXPECT_EQ(log[2], "last@" + std::to_string(std::stoi(start) + 20));
  // Still looked at, but unfocused by the use: no outline, no button until the view moves.
  EXPECT_EQ(raycaster->current.get(), t);
  EXPECT_FALSE(OutlineOn(t));
  EXPECT_FALSE(action->gameObject()->activeSelf());
}

TEST_F(PropsTest, WithoutAnActionButtonAPropStillOutlinesAndIsUsedThroughTheRaycaster) {
  Rig(false);
  std::vector<std::string> log;
  auto* t = Prop("Lever", {0, 0, 2}, &log);
  Frames(2);
  EXPECT_TRUE(OutlineOn(t));
  raycaster->Interact();
  EXPECT_EQ(log.size(), 1u);
}

// Records the taps handed to the in-game ad service.
struct RecordingSurfaces final : IAdSurfaces {
  std::vector<std::string>* taps;
  explicit RecordingSurfaces(std::vector<std::string>* t) : taps(t) {}
  void Initialize(const std::string&) override {}
  void SetCamera(void*) override {}
  void Tap(const std::string& id) override { taps->push_back(id); }
};

TEST_F(PropsTest, AdSurfaceTapsGoToTheServiceAndOfflineTheSurfaceHides) {
  std::vector<std::string> taps;
  Services::SetAdSurfaces(std::make_unique<RecordingSurfaces>(&taps));
  auto device = std::make_unique<NullDevice>();
  NullDevice* dev = device.get();
  Services::SetDevice(std::move(device));
  engine.BeginBuild();
  GameObject* board = CreateGameObject("AdBoard");
  auto* ci = board->AddComponent<CustomInteraction>();
  ci->surfaceId = "board-1";
  board->AddComponent<MeshHide>();
  engine.EndBuild();
  Frames(1);
  ci->TriggerInteraction();
  EXPECT_EQ(taps, std::vector<std::string>{"board-1"});
  EXPECT_TRUE(board->activeSelf());  // online
  dev->online = false;
  board->SetActive(false);
  board->SetActive(true);
  EXPECT_FALSE(board->activeSelf());
}

TEST_F(PropsTest, AGateTurnsOnceByNinetyDegreesForTwoEntriesCloseTogether) {
  engine.BeginBuild();
  GameObject* gate = CreateGameObject("Gate");
  auto* zone = gate->AddComponent<BoxCollider>();
  zone->isTrigger = true;
  zone->size = Vec3(2.f);
  auto* turn = gate->AddComponent<TriggerRotateY>();
  std::vector<GameObject*> bodies;
  for (int i = 0; i < 2; ++i) {
    GameObject* b = CreateGameObject("Body" + std::to_string(i));
    b->transform().SetPosition({0, 10, 0});
    b->AddComponent<SphereCollider>()->radius = 0.2f;
    b->AddComponent<Rigidbody>()->isKinematic = true;
    bodies.push_back(b);
  }
  engine.EndBuild();
  Frames(2);
  bodies[0]->transform().SetPosition({0, 0, 0});
  Frames(6);  // 0.1 s
  bodies[1]->transform().SetPosition({0.5f, 0, 0});
  EXPECT_TRUE(turn->isRotating);
  RunFrames(0.3f);
  EXPECT_FALSE(turn->isRotating);
  EXPECT_NEAR(gate->transform().eulerAngles().y, 90.f, 0.01f);
  RunFrames(0.5f);
  EXPECT_NEAR(gate->transform().eulerAngles().y, 90.f, 0.01f);
}

TEST_F(PropsTest, WheelsSpinAtAConstantRateWhileTheCartMovesAndTheSpinnerTurnsAboutItsAxis) {
  engine.BeginBuild();
  GameObject* cart = CreateGameObject("Cart");
  GameObject* wheel = CreateGameObject("Wheel", &cart->transform());
  auto* rom = CreateGameObject("Wheels")->AddComponent<RotateObjectsOnMove>();
  rom->mainObject = cart;
  rom->objectsToRotate = {nullptr, wheel};  // an empty entry is skipped
  GameObject* fan = CreateGameObject("Fan");
  auto* spin = fan->AddComponent<RotatorTool>();
  spin->rotationAxis = {0, 1, 0};
  spin->rotationSpeed = 90.f;
  engine.EndBuild();
  Frames(1);
  for (float step : {0.005f, 0.5f}) {  // slower and faster than 0.01 units per frame
    SCOPED_TRACE(step);
    const Quat before = wheel->transform().localRotation();
    for (int i = 0; i < 30; ++i) {
      cart->transform().SetPosition(cart->transform().position() + Vec3(step, 0, 0));
      Frames(1);
    }
    const float turned = Angle(before, wheel->transform().localRotation());
    EXPECT_NEAR(turned, step > 0.01f ? 50.f : 0.f, 0.5f);  // 100 degrees a second for half a second
  }
  EXPECT_NEAR(fan->transform().eulerAngles().y, 0.f, 1e-3f);  // rotateOnn is off by default
  spin->rotateOnn = true;
  RunFrames(1.f);
  EXPECT_NEAR(fan->transform().eulerAngles().y, 90.f, 0.5f);
}

}  // namespace
}  // namespace player_test
