// The physics moments come in an order fixed by what was created when, never by where the
// allocator put the objects: runs with the same inputs replay alike whatever the memory layout
// (address randomisation, a longer data folder path shifting every later allocation).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

class OrderTest : public PhysicsTest {
 protected:
  // Trigger boxes Zone0..Zone{n-1} around `centre`, created in that order, with heap blocks of
  // assorted sizes made between them so their addresses follow no simple rule.
  void Zones(int n, Vec3 centre) {
    std::vector<std::unique_ptr<char[]>> spread;
    for (int i = 0; i < n; ++i) {
      spread.emplace_back(new char[size_t(48 + (i * 7919) % 700)]);
      engine.BeginBuild();
      GameObject* g = Object("Zone" + std::to_string(i), centre);
      auto* box = g->AddComponent<BoxCollider>();
      box->size = Vec3(2.f + 0.1f * float(i));
      box->isTrigger = true;
      engine.EndBuild();
    }
  }
  static std::vector<std::string> Expected(const std::string& moment, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(moment + ":Zone" + std::to_string(i));
    return v;
  }
};

TEST_F(OrderTest, ABodyLeavingManyTriggersAtOnceHearsTheExitsInCreationOrder) {
  constexpr int kZones = 12;
  Zones(kZones, {0, 5, 0});
  engine.BeginBuild();
  GameObject* ball = Object("Ball", {0, 5, 0});
  ball->AddComponent<SphereCollider>()->radius = 0.25f;
  ball->AddComponent<Rigidbody>()->useGravity = false;
  auto* rec = ball->AddComponent<Recorder>();
  engine.EndBuild();
  Frames(2);
  ASSERT_EQ(rec->log.size(), size_t(kZones)) << "inside every zone";
  rec->log.clear();
  ball->transform().SetPosition({40, 5, 0});  // out of every zone in one step
  Frames(2);
  EXPECT_EQ(rec->log, Expected("trigger-exit", kZones));
}

}  // namespace
}  // namespace physics_test
