// Ray casts: points and face normals on mesh colliders, layer masks, triggers, rays that start
// inside a shape, and mesh collider rebuilds.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(PhysicsTest, RayHitsEachFaceOfUnitCubeMesh) {
  // Cube [0,1]^3 on an object at (2, 0, 3): world box [2,3] x [0,1] x [3,4].
  GameObject* cube = MeshBox("Cube", {2, 0, 3});
  struct Case {
    const char* face;
    Vec3 origin, direction, point, normal;
  } cases[] = {
      {"-x", {0, 0.25f, 3.5f}, {1, 0, 0}, {2, 0.25f, 3.5f}, {-1, 0, 0}},
      {"+x", {5, 0.5f, 3.75f}, {-1, 0, 0}, {3, 0.5f, 3.75f}, {1, 0, 0}},
      {"-y", {2.3f, -2, 3.6f}, {0, 1, 0}, {2.3f, 0, 3.6f}, {0, -1, 0}},
      {"+y", {2.5f, 4, 3.5f}, {0, -1, 0}, {2.5f, 1, 3.5f}, {0, 1, 0}},
      {"-z", {2.7f, 0.4f, 1}, {0, 0, 1}, {2.7f, 0.4f, 3}, {0, 0, -1}},
      {"+z", {2.2f, 0.9f, 6}, {0, 0, -2}, {2.2f, 0.9f, 4}, {0, 0, 1}},  // direction need not be unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, 10.f, hit));
    ExpectNear(hit.point, c.point);
    ExpectNear(hit.normal, c.normal);
    EXPECT_NEAR(hit.distance, glm::length(c.point - c.origin), 1e-4f);
    EXPECT_EQ(hit.gameObject(), cube);
    EXPECT_EQ(hit.transform(), &cube->transform());
    EXPECT_GE(hit.triangleIndex, 0);
  }
  // Too short, pointing away, or with no direction: no hit.
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 3.5f}, {1, 0, 0}, 1.9f));
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 3.5f}, {-1, 0, 0}, 10.f));
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 3.5f}, {0, 0, 0}, 10.f));
}

TEST_F(PhysicsTest, LayerMasksAndTriggersFilterHits) {
  GameObject* near = MeshBox("Near", {0, 0, 2});
  near->SetLayer(2);  // "Ignore Raycast"
  GameObject* trigger = Object("Trigger", {0.5f, 0.5f, 5.5f});
  trigger->AddComponent<BoxCollider>()->isTrigger = true;
  GameObject* far = Object("Far", {0.5f, 0.5f, 8.5f});
  far->AddComponent<SphereCollider>();
  far->SetLayer(9);

  auto first = [](uint32_t mask, bool triggers) -> std::string {
    RaycastHit hit;
    return Physics::Raycast({0.5f, 0.5f, 0}, {0, 0, 1}, 100.f, hit, mask, triggers) ? hit.gameObject()->name : "none";
  };
  EXPECT_EQ(first(kDefaultRaycastLayers, false), "Far");
  EXPECT_EQ(first(kAllLayers, false), "Near");
  EXPECT_EQ(first(kDefaultRaycastLayers, true), "Trigger");
  EXPECT_EQ(first(Layers::Mask(0), false), "none");
  EXPECT_EQ(first(Layers::Mask(9), false), "Far");

  auto all = Physics::RaycastAll({0.5f, 0.5f, 0}, {0, 0, 1}, 100.f, kAllLayers, true);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].gameObject(), near);
  EXPECT_EQ(all[1].gameObject(), trigger);
  EXPECT_EQ(all[2].gameObject(), far);
  EXPECT_NEAR(all[2].distance, 8.0f, 1e-3f);
}

// A body's colliders may sit on objects of different layers: a ray sees the parts on its layers
// and passes the rest, and an object with no part on them is passed whole.
TEST_F(PhysicsTest, LayerMasksPickTheMatchingPartsOfABody) {
  GameObject* body = Object("Body", {0.5f, 0.5f, 5.5f});
  body->AddComponent<BoxCollider>();
  auto* rb = body->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  GameObject* part = Object("Part");
  part->transform().SetParent(&body->transform());
  part->transform().SetLocalPosition({0, 0, 3});
  part->AddComponent<SphereCollider>();
  part->SetLayer(9);
  Frames(1);

  struct Case {
    uint32_t mask;
    const char* first;
    float distance;
  };
  for (const Case& c : {Case{Layers::Mask(0), "Body", 5.f}, Case{Layers::Mask(9), "Part", 8.f},
                        Case{Layers::Mask(0) | Layers::Mask(9), "Body", 5.f}, Case{Layers::Mask(5), "none", 0.f}}) {
    RaycastHit hit;
    const bool got = Physics::Raycast({0.5f, 0.5f, 0}, {0, 0, 1}, 100.f, hit, c.mask);
    EXPECT_EQ(got ? hit.gameObject()->name : std::string("none"), c.first) << "mask " << c.mask;
    if (got) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << "mask " << c.mask;
    }
  }
}

TEST_F(PhysicsTest, RayStartingInsideAShapeSkipsIt) {
  Object("Box", {0, 0, 0})->AddComponent<BoxCollider>()->size = Vec3(2.f);
  Object("Capsule", {0, 0, 5})->AddComponent<CapsuleCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.f, hit));
  EXPECT_EQ(hit.gameObject()->name, "Capsule");
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, -1}, 10.f, hit));
  EXPECT_EQ(hit.gameObject()->name, "Box");
  EXPECT_NEAR(hit.point.z, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, MeshColliderRebuildIsSeenAtOnce) {
  GameObject* chunk = MeshBox("Chunk", {0, 0, 0});
  auto* mc = chunk->GetComponent<MeshCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f, hit));
  EXPECT_NEAR(hit.point.y, 1.f, 1e-4f);

  // New triangle data (a dug chunk): assigning it rebuilds.
  mc->SetTriangles(BoxMesh({0, 0, 0}, {1, 3, 1}));
  ASSERT_TRUE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f, hit));
  EXPECT_NEAR(hit.point.y, 3.f, 1e-4f);

  // No triangles: nothing to hit, and no crash.
  mc->SetTriangles(std::make_shared<TriangleData>());
  EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f));
  mc->SetTriangles(nullptr);
  EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f));

  // Damaged index data: the bad triangles are dropped with a warning, the rest still collide.
  auto bad = BoxMesh();
  bad->indices.insert(bad->indices.end(), {0, 1, 999});
  mc->SetTriangles(bad);
  EXPECT_TRUE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f));

  // Bounds left unset by whoever filled the data: found from the positions.
  auto unbounded = BoxMesh({0, 0, 0}, {1, 4, 1});
  unbounded->boundsMin = unbounded->boundsMax = Vec3(0.f);
  mc->SetTriangles(unbounded);
  ASSERT_TRUE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f, hit));
  EXPECT_NEAR(hit.point.y, 4.f, 1e-4f);
  mc->SetTriangles(bad);

  // Disabled: gone from the world; enabled again: back.
  mc->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f));
  mc->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f));
  chunk->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f));
  chunk->SetActive(true);  // shown again from the kept tree
  ASSERT_TRUE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f, hit));
  EXPECT_NEAR(hit.point.y, 1.f, 1e-4f);

  // Assigned while hidden: shown with the new shape.
  chunk->SetActive(false);
  mc->SetTriangles(BoxMesh({0, 0, 0}, {1, 2, 1}));
  chunk->SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10.f, hit));
  EXPECT_NEAR(hit.point.y, 2.f, 1e-4f);
}

// A large triangle takes rays exactly to its edges, as a small one does: a ray grazing 1 mm past
// the edge of a 16-unit face misses it (Bullet's own test would take it), one just inside hits.
TEST_F(PhysicsTest, RaysGrazingALargeFaceMissPastItsEdge) {
  auto quad = std::make_shared<TriangleData>();
  // The face, and a small triangle well away from the rays that widens the shape's bounds
  // beyond the face's edge (as the rest of a chunk would).
  quad->positions = {{0, 0, 0}, {16, 0, 0}, {0, 0, 16}, {16, 0, 16}, {17, 3, 0}, {17.1f, 3, 0}, {17, 3, 0.1f}};
  quad->indices = {0, 1, 2, 3, 2, 1, 4, 5, 6};
  quad->RecalculateBounds();
  Object("Floor")->AddComponent<MeshCollider>()->SetTriangles(quad);
  const Vec3 dir = glm::normalize(Vec3(1, -1, 0.3f));
  for (float edgeX : {16.001f, 15.9999f, 16.0005f}) {
    SCOPED_TRACE(edgeX);
    const Vec3 aim(edgeX, 0, 7.3f);
    const bool inside = edgeX > 0.f && edgeX < 16.f;
    RaycastHit hit;
    EXPECT_EQ(Physics::Raycast(aim - dir * 5.f, dir, 10.f, hit), inside);
  }
}

TEST_F(PhysicsTest, StaticColliderFollowsItsTransformAtTheStep) {
  GameObject* box = Object("Box", {0, 0, 0});
  box->AddComponent<BoxCollider>();
  box->transform().SetPosition({10, 0, 0});
  box->transform().SetLocalScale({1, 4, 1});
  Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, 20.f, hit));
  EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20.f));
}

}  // namespace
}  // namespace physics_test
