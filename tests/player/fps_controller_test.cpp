// The first-person body: walking and running speeds, the jump arc, the pitch limit, and the step
// probe climbing a low step but not a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/report.h"
#include "platform/core/time.h"
#include "player/controller/player_sounds.h"
#include "tests/player/player_fixture.h"

namespace player_test {
namespace {

class FpsControllerTest : public PlayerTest {};

TEST_F(FpsControllerTest, StickForwardForOneSecondCoversTheSpeed) {
  struct Case {
    bool shift;
    float expected;
  };
  for (Case c : {Case{false, 7.5f}, Case{true, 11.5f}}) {
    SCOPED_TRACE(c.shift ? "running" : "walking");
    Input::Reset();
    FlatGround();
    Body b = Player({0, 0.05f, 0});
    Settle();
    const Vec3 start = b.obj->transform().position();
    Input::SetKey(Key::LeftShift, c.shift);
    Input::SetVirtualAxis("Vertical", 1.f);
    Frames(60);
    Input::SetVirtualAxis("Vertical", 0.f);
    const Vec3 end = b.obj->transform().position();
    EXPECT_NEAR(end.z - start.z, c.expected, 0.15f);
    EXPECT_NEAR(end.x, start.x, 1e-3f);
    EXPECT_NEAR(end.y, start.y, 0.05f) << "stays on the ground";
    Destroy(b.obj);
    Frames(1);
  }
}

TEST_F(FpsControllerTest, JumpPeaksAboutOnePointSixUpAfterAboutPointFourSeconds) {
  FlatGround();
  Body b = Player({0, 0.05f, 0});
  Settle();
  ASSERT_TRUE(b.cc->isGrounded());
  const float ground = b.obj->transform().position().y;
  Input::SetVirtualButton("Jump", true);
  Frames(1);
  Input::SetVirtualButton("Jump", false);
  float peak = ground, peakTime = 0.f;
  for (int i = 1; i < 90; ++i) {
    Frames(1);
    const float y = b.obj->transform().position().y;
    if (y > peak) {
      peak = y;
      peakTime = i * kDt;
    }
  }
  EXPECT_NEAR(peak - ground, 1.6f, 0.12f);
  EXPECT_NEAR(peakTime, 0.4f, 0.05f);
  EXPECT_TRUE(b.cc->isGrounded()) << "lands again";
  EXPECT_NEAR(b.obj->transform().position().y, ground, 0.05f);
}

TEST_F(FpsControllerTest, PitchStopsAtTheLimitWhileTheBodyOnlyYaws) {
  FlatGround();
  Body b = Player({0, 0.05f, 0});
  Settle(2);
  for (float look : {-10.f, 10.f}) {  // "Mouse Y" negative looks down, positive up
    input->feed = [look] { Input::AddVirtualAxisDelta("Mouse Y", look); };
    Frames(60);
    const float expected = look < 0 ? 45.f : -45.f;
    EXPECT_FLOAT_EQ(b.fps->rotationX, expected);
    // A positive pitch tilts the view down.
    const Vec3 f = b.cam->transform().forward();
    EXPECT_NEAR(f.y, -std::sin(expected * kDeg2Rad), 1e-4f);
  }
  input->feed = [] { Input::AddVirtualAxisDelta("Mouse X", 45.f); };  // 90 degrees in one frame
  Frames(1);
  input->feed = nullptr;
  const Vec3 bodyForward = b.obj->transform().forward();
  EXPECT_NEAR(bodyForward.x, 1.f, 1e-4f);
  EXPECT_NEAR(bodyForward.y, 0.f, 1e-4f) << "the body never pitches";
}

TEST_F(FpsControllerTest, LowStepIsClimbedAndWallIsNot) {
  // In the probe-only cases the mover's own step offset is off and the capsule is thin enough
  // (radius under the probe length) for the probe to reach the obstacle: the probe alone must
  // lift the body. The game's capsule is wider and relies on the mover's step offset.
  struct Case {
    const char* name;
    float height;
    float moverStep;
    float radius;
    bool climbed;
  };
  for (Case c : {Case{"step", 0.3f, 0.3f, 0.4f, true}, Case{"step, probe only", 0.3f, 0.f, 0.2f, true},
                 Case{"wall", 2.f, 0.3f, 0.4f, false}, Case{"wall, probe only", 2.f, 0.f, 0.2f, false}}) {
    SCOPED_TRACE(c.name);
    GameObject* ground = FlatGround();
    GameObject* obstacle = StaticBox("Obstacle", {-5, 0, 2}, {5, c.height, 8});
    Body b = Player({0, 0.05f, 0});
    b.cc->stepOffset = c.moverStep;
    b.cc->radius = c.radius;
    Settle();
    Input::SetVirtualAxis("Vertical", 1.f);
    Frames(60);
    Input::SetVirtualAxis("Vertical", 0.f);
    const Vec3 p = b.obj->transform().position();
    if (c.climbed) {
      EXPECT_GT(p.z, 4.f);
      EXPECT_NEAR(p.y, c.height, 0.06f);
    } else {
      EXPECT_LT(p.z, 2.f - c.radius + 0.05f) << "stopped by the wall";
      EXPECT_LT(p.y, 0.1f);
    }
    for (GameObject* g : {ground, obstacle, b.obj}) Destroy(g);
    Frames(1);
  }
}

TEST_F(FpsControllerTest, AutoJumpTakesOneBlockStepsByJumpingAndNothingElse) {
  // The game's capsule (radius 0.4, mover step 0.3) walks along +z from a flat floor towards
  // what each case puts at z = 2 (a roof lies over the step only); "ledge" starts on a raised
  // floor whose edge is at z = 2.
  struct Case {
    const char* name;
    bool autoJump;
    float height;           // of the block in front (0: none)
    float ceiling;          // underside of a roof over the step (0: none)
    bool ledge;
    bool climbed;
  };
  const Case cases[] = {
      {"one block", true, 1.f, 0.f, false, true},
      {"one block, auto-jump off", false, 1.f, 0.f, false, false},
      {"two blocks", true, 2.f, 0.f, false, false},
      {"one block with one block of room over it", true, 1.f, 2.f, false, false},
      {"ledge", true, 0.f, 0.f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input::Reset();
    std::vector<GameObject*> made{FlatGround()};
    if (c.height > 0.f) made.push_back(StaticBox("Step", {-5, 0, 2}, {5, c.height, 20}));
    if (c.ceiling > 0.f) made.push_back(StaticBox("Roof", {-5, c.ceiling, 2}, {5, c.ceiling + 1.f, 20}));
    if (c.ledge) made.push_back(StaticBox("Floor", {-5, 0, -5}, {5, 1.f, 2}));
    const float floor = c.ledge ? 1.f : 0.f;
    Body b = Player({0, floor + 0.05f, 0});
    made.push_back(b.obj);
    b.fps->autoJump = c.autoJump;
    Settle();
    Input::SetVirtualAxis("Vertical", 1.f);
    float highest = b.obj->transform().position().y, biggestRise = 0.f;
    for (int i = 0; i < 90; ++i) {
      const float y = b.obj->transform().position().y;
      Frames(1);
      const float now = b.obj->transform().position().y;
      highest = std::max(highest, now);
      biggestRise = std::max(biggestRise, now - y);
    }
    Input::SetVirtualAxis("Vertical", 0.f);
    const Vec3 p = b.obj->transform().position();
    if (c.climbed) {
      EXPECT_GT(p.z, 3.f) << "walks on over the step";
      EXPECT_NEAR(p.y, c.height, 0.06f);
      EXPECT_GT(highest, c.height + 0.2f) << "over the edge in an arc";
      EXPECT_LE(biggestRise, b.fps->jumpSpeed * kDt + 0.02f) << "rises at the jump's speed, never at once";
    } else {
      EXPECT_LT(highest, floor + 0.35f) << "no jump";
      if (!c.ledge) { EXPECT_LT(p.z, 2.f) << "stopped in front"; }
    }
    for (GameObject* g : made) Destroy(g);
    Frames(1);
  }
}

TEST_F(FpsControllerTest, FootstepsKeepThePaceAndAJumpSoundsOnceUpAndOnceDown) {
  FlatGround();
  Body b = Player({0, 0.05f, -45});  // room for both runs on the ground
  auto* sounds = b.obj->AddComponent<PlayerSounds>();
  Settle();
  struct Case {
    bool run;
    float perSecond;
  };
  for (Case c : {Case{false, 1.f / 0.45f}, Case{true, 1.f / 0.32f}}) {
    SCOPED_TRACE(c.run ? "running" : "walking");
    Input::SetKey(Key::LeftShift, c.run);
    Input::SetVirtualAxis("Vertical", 1.f);
    Frames(6);  // set off
    const int before = sounds->steps;
    Frames(120);
    EXPECT_NEAR(float(sounds->steps - before) / 2.f, c.perSecond, 0.5f);
    Input::SetVirtualAxis("Vertical", 0.f);
    Input::SetKey(Key::LeftShift, false);
    Frames(10);
  }
  const int standing = sounds->steps;
  Frames(60);
  EXPECT_EQ(sounds->steps, standing) << "no steps standing still";
  EXPECT_EQ(sounds->lastStep, "StepStone") << "no world: the stone default";

  Input::SetVirtualButton("Jump", true);
  Frames(1);
  Input::SetVirtualButton("Jump", false);
  Frames(60);
  EXPECT_EQ(sounds->jumps, 1);
  EXPECT_EQ(sounds->landings, 1);
  EXPECT_EQ(sounds->steps, standing) << "a jump on the spot is no step";
}

TEST_F(FpsControllerTest, RunReportCarriesThePose) {
  FlatGround();
  Body b = Player({1, 0.05f, 2});
  Settle(2);
  const Json r = Report::Collect();
  ASSERT_TRUE(r.contains("player")) << r.dump();
  const Json& p = r["player"];
  EXPECT_NEAR(p["position"][0].get<float>(), 1.f, 1e-3f);
  EXPECT_NEAR(p["position"][2].get<float>(), 2.f, 1e-3f);
  EXPECT_EQ(p["rotation"].size(), 3u);
  EXPECT_TRUE(p["looked_at_cell"].is_null()) << "no world";
  EXPECT_TRUE(p["coins"].is_null()) << "no game data";
  EXPECT_FLOAT_EQ(p["time_scale"].get<float>(), 1.f);
  Destroy(b.obj);
  Frames(1);
  EXPECT_FALSE(Report::Collect().contains("player")) << "the section leaves with the body";
}

}  // namespace
}  // namespace player_test
