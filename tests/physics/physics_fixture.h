// Shared physics test fixture: an engine with a PhysicsSystem, small mesh builders and a
// component that records the contact and trigger moments it receives.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace physics_test {

using namespace eng;

// Axis-aligned box from `lo` to `hi` as triangle data: 4 vertices and 2 outward triangles per
// face, like a chunk's faces.
inline std::shared_ptr<TriangleData> BoxMesh(Vec3 lo = Vec3(0.f), Vec3 hi = Vec3(1.f)) {
  auto m = std::make_shared<TriangleData>();
  std::vector<uint32_t>& tris = m->indices;
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {  // counter-clockwise seen from outside
    uint32_t base = uint32_t(m->positions.size());
    m->positions.insert(m->positions.end(), {a, b, c, d});
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  Vec3 l = lo, h = hi;
  quad({l.x, l.y, l.z}, {l.x, h.y, l.z}, {h.x, h.y, l.z}, {h.x, l.y, l.z});  // -z
  quad({h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}, {l.x, l.y, h.z});  // +z
  quad({l.x, l.y, h.z}, {l.x, h.y, h.z}, {l.x, h.y, l.z}, {l.x, l.y, l.z});  // -x
  quad({h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {h.x, l.y, h.z});  // +x
  quad({l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, l.y, h.z}, {l.x, l.y, h.z});  // -y
  quad({l.x, h.y, l.z}, {l.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, l.z});  // +y
  m->RecalculateBounds();
  return m;
}

// Records every physics moment with the other side's object name.
struct Recorder : Component {
  std::vector<std::string> log;
  std::vector<Collision> collisions;
  void OnCollisionEnter(const Collision& c) override {
    log.push_back("enter:" + c.gameObject->name);
    collisions.push_back(c);
  }
  void OnCollisionExit(const Collision& c) override { log.push_back("exit:" + c.gameObject->name); }
  void OnTriggerEnter(Collider& o) override { log.push_back("trigger-enter:" + o.gameObject()->name); }
  void OnTriggerExit(Collider& o) override { log.push_back("trigger-exit:" + o.gameObject()->name); }
  int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsSystem* physics = engine.AddSystem(std::make_unique<PhysicsSystem>());

  GameObject* Object(const std::string& name, Vec3 pos = Vec3(0.f)) {
    GameObject* g = CreateGameObject(name);
    g->transform().SetPosition(pos);
    return g;
  }
  // A static mesh collider of the box [lo, hi] on an object at `pos`.
  GameObject* MeshBox(const std::string& name, Vec3 pos, Vec3 lo = Vec3(0.f), Vec3 hi = Vec3(1.f)) {
    GameObject* g = Object(name, pos);
    g->AddComponent<MeshCollider>()->SetTriangles(BoxMesh(lo, hi));
    return g;
  }
  // Runs frames of `dt` real seconds.
  void Frames(int n, float dt = PhysicsSystem::kFixedStep) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
};

}  // namespace physics_test
