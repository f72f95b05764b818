// Touch controls through the event system, and tweens driven by the engine's clocks.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/ui/shine.h"
#include "platform/ui/touch_controls.h"
#include "tests/ui/ui_fixture.h"

namespace eng {
namespace {

using testing_ui::UITest;

Touch T(int id, Vec2 p, TouchPhase ph) {
  Touch t;
  t.fingerId = id;
  t.position = p;
  t.phase = ph;
  return t;
}

class TouchTest : public UITest {
 protected:
  TouchControls* tc = nullptr;
  void SetUp() override {
    UITest::SetUp();
    Input::SetTouchScreen(true);
    tc = TouchControls::Create();
    Frame();
  }
  Vec2 CentreOf(Component* c) {
    UIRect r = c->gameObject()->GetComponent<RectTransform>()->screenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
};

TEST_F(TouchTest, StickAndLookAreaWorkWithTwoFingersAtOnce) {
  const Vec2 stick = CentreOf(tc->stick.get());
  EXPECT_LT(stick.x, 960.f);
  EXPECT_GT(stick.y, 540.f) << "the stick sits lower left";
  const Vec2 look{1400, 400};
  Frame([&] { Input::SetTouches({T(1, stick, TouchPhase::Began), T(2, look, TouchPhase::Began)}); });
  // Stick pushed fully right and up, look finger dragged 50 px left and 20 px up.
  Frame([&] {
    Input::SetTouches({T(1, stick + Vec2{300, -300}, TouchPhase::Moved), T(2, look + Vec2{-50, -20}, TouchPhase::Moved)});
  });
  EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), std::sqrt(0.5f), 1e-3f) << "up on screen is forward";
  EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), -5.f, 1e-3f);
  EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), 2.f, 1e-3f);
  // No movement: the stick holds, the look delta is per frame.
  Frame([&] { Input::SetTouches({T(1, stick + Vec2{300, -300}, TouchPhase::Stationary), T(2, look + Vec2{-50, -20}, TouchPhase::Stationary)}); });
  EXPECT_GT(Input::GetAxisRaw("Horizontal"), 0.5f);
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.f);
  Frame([&] { Input::SetTouches({T(1, stick, TouchPhase::Ended)}); });
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
  EXPECT_EQ(tc->stick->knob->anchoredPosition, Vec2(0, 0));
}

TEST_F(TouchTest, JumpButtonHoldsTheNamedButtonAndHudButtonsShadowTheLookArea) {
  const Vec2 jump = CentreOf(tc->jumpButton.get());
  int downs = 0, ups = 0;
  tc->jumpButton->onPointerDown.AddListener([&] { ++downs; });
  tc->jumpButton->onPointerUp.AddListener([&] { ++ups; });
  Frame([&] { Input::SetTouches({T(3, jump, TouchPhase::Began)}); });
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Frame([&] { Input::SetTouches({T(3, jump, TouchPhase::Stationary)}); });
  EXPECT_TRUE(Input::GetButton("Jump"));
  Frame([&] { Input::SetTouches({T(3, jump, TouchPhase::Ended)}); });
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);

  // A HUD button over the look area takes the finger: dragging on it does not look around.
  GameObject* hud = ui::CreateCanvas("HUD", 0);
  Button* b = ui::CreateButton(&hud->transform(), "Dig", ui::Fixed({0, 0}, {1300, 300}, {200, 200}), "Dig");
  Frame();
  Frame([&] { Input::SetTouches({T(4, {1400, 400}, TouchPhase::Began)}); });
  EXPECT_TRUE(b->pressed());
  Frame([&] { Input::SetTouches({T(4, {1350, 400}, TouchPhase::Moved)}); });
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.f);
  // A finger lifted without an end event (app lost focus) still releases the button.
  Frame([&] { Input::SetTouches({}); });
  EXPECT_FALSE(b->pressed());
}

TEST_F(TouchTest, HiddenWithoutATouchScreen) {
  EXPECT_TRUE(tc->shown());
  Input::SetTouchScreen(false);
  Frame();
  Frame();
  EXPECT_FALSE(tc->stick->gameObject()->activeInHierarchy());
  tc->alwaysShow = true;
  Frame();
  Frame();
  EXPECT_TRUE(tc->stick->gameObject()->activeInHierarchy());
}

class EngineTweens : public UITest {};

TEST_F(EngineTweens, FadeInOutInRealTimeWhileTheGameIsPaused) {
  // Cover the screen, run an action behind the cover, uncover it: all with time stopped.
  GameObject* canvas = ui::CreateCanvas("Canvas");
  Image* cover = ui::CreateImage(&canvas->transform(), "Fade", ui::Stretch(), {0, 0, 0, 0});
  Time::SetTimeScale(0.f);
  int actions = 0;
  bool hidden = false;
  float alphaAtAction = 0.f;
  Tweens::Fade(*cover, 1.f, 0.5f).SetEase(Ease::OutQuint).SetRealtime(true).OnComplete([&] {
    ++actions;
    alphaAtAction = cover->color.a;
    Tweens::Fade(*cover, 0.f, 0.5f).SetEase(Ease::OutQuint).SetRealtime(true).OnComplete([&] { hidden = true; });
  });
  for (int i = 0; i < 31; ++i) Frame();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(alphaAtAction, 1.f) << "the action runs behind a full cover";
  for (int i = 0; i < 31; ++i) Frame();
  EXPECT_TRUE(hidden);
  EXPECT_EQ(cover->color.a, 0.f);
  Time::SetTimeScale(1.f);
}

TEST_F(EngineTweens, PulseStopsAtOnceAndDiesWithItsObject) {
  GameObject* canvas = ui::CreateCanvas("Canvas");
  Button* b = ui::CreateButton(&canvas->transform(), "Reward", ui::Fixed({0.5f, 0.5f}, {0, 0}, {200, 100}), "Free");
  Transform& t = b->transform();
  Tweens::Scale(t, 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo);
  b->gameObject()->AddComponent<Shine>()->brightness = 0.5f;
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_TRUE(Tweens::IsTweening(&t));
  EXPECT_GT(t.localScale().x, 1.05f);
  // The drawn rect pulses about the button's pivot (its centre).
  UIRect r = b->gameObject()->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(r.x + r.w / 2, 960.f, 1e-2f);
  EXPECT_GT(r.w, 205.f);

  EXPECT_EQ(Tweens::Kill(&t), 1);
  t.SetLocalScale(Vec3(1.f));
  Frame();
  EXPECT_EQ(t.localScale().x, 1.f);
  EXPECT_FALSE(Tweens::IsTweening(&t));

  Tweens::Fade(*b->targetGraphic, 0.f, 1.f);
  Destroy(b->gameObject());
  for (int i = 0; i < 5; ++i) Frame();  // must not touch the destroyed image
  EXPECT_FALSE(Tweens::IsTweening(b));
}

}  // namespace
}  // namespace eng
