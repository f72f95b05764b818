// The coordinate and rotation conventions every game number relies on.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/math.h"

using namespace eng;

namespace {
// Checks the axis, rotation order and parenting rules with worked cases. Most checks compare where
// a vector ends up instead of raw quaternion numbers, since q and -q are the same rotation. The
// helper compares component by component with an absolute tolerance.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Conventions, EulerAxesAndOrder) {
  ExpectNear(Forward(Euler(0, 90, 0)), {1, 0, 0});    // yaw turns +z towards +x
  ExpectNear(Forward(Euler(90, 0, 0)), {0, -1, 0});   // positive pitch looks down
  ExpectNear(Right(Euler(0, 0, 90)), {0, 1, 0});      // roll lifts +x to +y
  // z first, then x, then y: roll then pitch then yaw.
  Quat q = Euler(30, 60, 45);
  Quat manual = AngleAxis(60, kUp) * AngleAxis(30, kRight) * AngleAxis(45, kForward);
  ExpectNear(q * Vec3(0.3f, 0.5f, 0.7f), manual * Vec3(0.3f, 0.5f, 0.7f));
}

TEST(Conventions, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(300, 100, 5), Vec3(0, 359, 0), Vec3(45, 0, 0)}) {
    Vec3 back = EulerAngles(Euler(e));
    // The angles may come back as a different triple for the same rotation, so both are applied to
    // a vector instead of being compared directly.
    ExpectNear(Euler(back) * Vec3(1, 2, 3), Euler(e) * Vec3(1, 2, 3));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(back[i] >= 0 && back[i] < 360);
  }
}

TEST(Conventions, LookRotationSlerpAndMoveTowards) {
  Quat q = LookRotation({1, 0, 1}, kUp);
  ExpectNear(Forward(q), glm::normalize(Vec3(1, 0, 1)));
  ExpectNear(Up(q), kUp);
  ExpectNear(Forward(LookRotation({0, 1, 0}, kUp)), {0, 1, 0});  // degenerate up still valid
  ExpectNear(Forward(Slerp(Identity(), Euler(0, 90, 0), 0.5f)), Forward(Euler(0, 45, 0)));
  EXPECT_FLOAT_EQ(MoveTowards(0.f, 1.f, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(MoveTowards(0.9f, 1.f, 0.3f), 1.f);
  ExpectNear(MoveTowards(Vec3(0), Vec3(0, 0, 10), 4.f), {0, 0, 4});
}

TEST(Conventions, HierarchyLocalAndWorldSpaces) {
  Engine engine;
  GameObject* parent = CreateGameObject("p");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetRotation(Euler(0, 90, 0));
  parent->transform().SetLocalScale(Vec3(2));
  GameObject* child = CreateGameObject("c", &parent->transform());
  child->transform().SetLocalPosition({0, 0, 1});
  // The parent's scale doubles the local z of 1, its yaw turns that towards +x, and 10 + 2 gives
  // 12.
  ExpectNear(child->transform().position(), {12, 0, 0});
  ExpectNear(child->transform().forward(), {1, 0, 0});
  child->transform().SetParent(nullptr, true);
  ExpectNear(child->transform().position(), {12, 0, 0});
  ExpectNear(child->transform().localScale(), Vec3(2));
  // Rotating about local versus world axes.
  Transform& t = parent->transform();
  t.SetRotation(Euler(0, 90, 0));
  t.Rotate(Vec3(90, 0, 0), Space::Self);
  // About the world's x axis the forward, then at +x, would not have moved; about its own it tips
  // down.
  ExpectNear(t.forward(), {0, -1, 0});
  t.SetRotation(Euler(90, 0, 0));
  t.Rotate(Vec3(0, 90, 0), Space::World);
  // Straight down lies on the world's y axis, so this yaw leaves it alone; a yaw about its own
  // axis would give +x.
  ExpectNear(t.forward(), {0, -1, 0});
  ExpectNear(t.right(), {0, 0, -1});
}
