// The frame round the aimed block: it follows the aim onto the cell a dig would empty, shows
// nothing beyond the look ray's reach or when aimed past the terrain, and is plain mesh data
// (twelve edge boxes round the unit cell) handed to the renderer.
#include "platform/render/mesh_renderer.h"
#include "tests/player/interaction_fixture.h"
#include "world/interaction/block_outline.h"

namespace player_test {
namespace {

class BlockOutlineTest : public InteractionTest {
 protected:
  BlockOutline* outline = nullptr;
  MeshRenderer* renderer = nullptr;
  void SetUp() override {
    InteractionTest::SetUp();
    outline = CreateGameObject("BlockOutline")->AddComponent<BlockOutline>();
    outline->interactor = wi;
    renderer = outline->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
  }
};

TEST_F(BlockOutlineTest, FollowsTheAimWithinReachOnly) {
  struct Case {
    const char* name;
    Vec3 eye, dir;
    bool shown;
    Vec3i cell;
  };
  const Case cases[] = {
      {"straight down from 2 above", {3.5f, kSurface + 2.f, 5.5f}, {0, -1, 0}, true, {3, kSurface - 1, 5}},
      // Closer than placing allows: the frame still shows what a dig would take.
      {"from 1 above", {7.5f, kSurface + 1.f, 9.5f}, {0, -1, 0}, true, {7, kSurface - 1, 9}},
      {"a side face across the chunk edge", {-1.5f, kSurface - 0.5f, 2.5f}, {1, 0, 0}, true, {0, kSurface - 1, 2}},
      {"beyond the 5-unit reach", {3.5f, kSurface + 6.f, 5.5f}, {0, -1, 0}, false, {}},
      {"up into the sky", {3.5f, kSurface + 1.f, 5.5f}, {0, 1, 0}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Look(c.eye, c.dir);
    Frames(1);
    EXPECT_EQ(renderer->enabled(), c.shown);
    Vec3i looked;
    EXPECT_EQ(wi->LookedAtCell(looked), c.shown);
    if (c.shown) {
      EXPECT_EQ(looked, c.cell);
      EXPECT_EQ(outline->transform().position(), Vec3(c.cell));
    }
  }
  // The dig takes the framed block, and the frame moves to the one below it.
  LookDownAt(3, 5, 2.f);
  Frames(1);
  Hold(dig, 125);
  Frames(2);
  EXPECT_EQ(Cell(3, kSurface - 1, 5), 0);
  EXPECT_EQ(outline->transform().position(), Vec3(3, kSurface - 2, 5));
  EXPECT_TRUE(renderer->enabled());
}

TEST_F(BlockOutlineTest, WithoutAnInteractorNothingShows) {
  outline->interactor = nullptr;
  LookDownAt(3, 5, 2.f);
  Frames(2);
  EXPECT_FALSE(renderer->enabled());
}

TEST(BlockOutlineMesh, TwelveThinBoxesHugTheCell) {
  auto m = BlockOutline::BuildFrameMesh(0.02f, 0.004f);
  ASSERT_EQ(m->submeshes.size(), 1u);
  EXPECT_EQ(m->vertices.size(), 12u * 8u);
  EXPECT_EQ(m->TriangleCount(), 12u * 12u);
  EXPECT_TRUE(m->uv.empty());
  const float out = 0.004f + 0.01f;
  EXPECT_NEAR(m->bounds.min.x, -out, 1e-6f);
  EXPECT_NEAR(m->bounds.max.y, 1.f + out, 1e-6f);
  // Thin: no vertex lies deep inside the cell's faces (every one is within the line's reach of
  // at least two of the cell's planes, i.e. on an edge).
  for (Vec3 v : m->vertices) {
    int nearPlanes = 0;
    for (int a = 0; a < 3; ++a) nearPlanes += std::min(std::fabs(v[a]), std::fabs(v[a] - 1.f)) <= out + 1e-6f;
    EXPECT_GE(nearPlanes, 2) << v.x << "," << v.y << "," << v.z;
  }
}

}  // namespace
}  // namespace player_test
