// Camera: screen-point rays against the renderer's own projection, conversions both ways,
// which camera is main.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/render/camera.h"

namespace eng {
namespace {

// Places cameras in a fresh engine for each test and checks pixel-to-world mapping by going round
// the loop. A pixel becomes a ray, points along it are projected back through the camera's
// matrices and its own conversion calls, and both must land on the starting pixel. The literals
// 1280, 720 and 640, 360 depend on the screen size set before each test.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::SetScreenSize({1280, 720}); }
  Camera* MakeCamera(Vec3 pos, Quat rot, const char* tag = "MainCamera") {
    GameObject* g = CreateGameObject("Camera");
    g->tag = tag;
    g->transform().SetPositionAndRotation(pos, rot);
    return g->AddComponent<Camera>();
  }
  Engine engine;
};

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, ScreenPointToRayMatchesTheRenderersProjection) {
  struct Case {
    Vec3 pos;
    Quat rot;
    Vec2 pixel;
  };
  const Case cases[] = {
      {{0, 0, 0}, Identity(), {640, 360}},
      {{0, 0, 0}, Identity(), {0, 0}},
      {{3, 5, -2}, Euler(30, 0, 0), {100, 650}},
      {{-4, 1, 7}, Euler(-20, 135, 10), {1200, 40}},
  };
  for (const Case& c : cases) {
    Camera* cam = MakeCamera(c.pos, c.rot);
    Ray ray = cam->ScreenPointToRay(c.pixel);
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
    // The ray starts on the near plane and every point on it draws at the same pixel.
    EXPECT_NEAR(glm::dot(ray.origin - c.pos, Forward(c.rot)), cam->nearClipPlane, 1e-4f);
    for (float d : {1.f, 10.f, 200.f}) {
      Vec3 p = ray.GetPoint(d);
      Vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * Vec4(p, 1.f);
      Vec2 ndc = Vec2(clip) / clip.w;
      // NDC y points up while pixel y points down, hence the minus sign. Pixel (100, 650)
      // corresponds to NDC of about (-0.844, -0.806), which maps back to 100 and 650.
      Vec2 drawn((ndc.x * 0.5f + 0.5f) * 1280.f, (0.5f - ndc.y * 0.5f) * 720.f);  // top-left origin
      EXPECT_NEAR(drawn.x, c.pixel.x, 0.05f);
      EXPECT_NEAR(drawn.y, c.pixel.y, 0.05f);
      Vec3 back = cam->WorldToScreenPoint(p);
      EXPECT_NEAR(back.x, c.pixel.x, 0.05f);
      EXPECT_NEAR(back.y, c.pixel.y, 0.05f);
      // The z in back carries the depth needed to undo the projection. The tolerance grows with
      // distance, from 0.002 at 1 unit to 0.4 at 200.
      ExpectNear(cam->ScreenToWorldPoint(back), p, 2e-3f * d);
    }
    Destroy(cam->gameObject());
    // Running a frame after Destroy lets the removal finish before the next case makes its camera.
    engine.RunFrame(0.f);
  }
}

TEST_F(CameraTest, RayDirectionsFollowTheScreenAxes) {
  Camera* cam = MakeCamera({0, 0, 0}, Identity());
  ExpectNear(cam->ScreenPointToRay({640, 360}).direction, {0, 0, 1});
  Vec3 topLeft = cam->ScreenPointToRay({0, 0}).direction;
  EXPECT_LT(topLeft.x, 0.f);
  EXPECT_GT(topLeft.y, 0.f);
  // The top edge is half the vertical field of view above forward.
  Vec3 top = cam->ScreenPointToRay({640, 0}).direction;
  EXPECT_NEAR(std::atan2(top.y, top.z) * kRad2Deg, cam->fieldOfView / 2.f, 1e-3f);
  // A point behind the camera reports a negative depth.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.f);
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, 5}).x, 0.5f, 1e-6f);
}

// The untagged camera is a fallback, used when no enabled tagged one exists. The tagged camera is
// enabled again before Destroy, so the last null result comes from its removal and not from its
// being disabled.
TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* other = MakeCamera({}, Identity(), "Untagged");
  EXPECT_EQ(Camera::main(), other);
  Camera* tagged = MakeCamera({}, Identity(), "MainCamera");
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), other);
  other->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  tagged->SetEnabled(true);
  Destroy(tagged->gameObject());
  engine.RunFrame(0.f);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace eng
