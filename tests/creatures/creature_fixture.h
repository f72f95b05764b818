// Shared set-up of the creature tests: an engine with physics and tweens, flat ground tagged as
// terrain, a creature built the way the game scene builds one, and a target with health.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "creatures/actors/ai_jump_on_box.h"
#include "creatures/actors/target_health.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/ui/tween_system.h"

namespace creature_test {

using namespace eng;

class CreatureTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;
  Engine engine;
  PhysicsSystem* physics = engine.AddSystem(std::make_unique<PhysicsSystem>());

  void SetUp() override {
    engine.AddSystem(std::make_unique<TweenSystem>());
  }
  void TearDown() override {
    engine.Shutdown();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kDt);
  }
  void RunFor(float seconds) { Frames(int(seconds / kDt + 0.5f)); }
  void Build(const std::function<void()>& fn) {
    engine.BeginBuild();
    fn();
    engine.EndBuild();
  }

  // A static box tagged "Chunk" (terrain) with its lower corner at lo and upper corner at hi.
  static GameObject* Terrain(const std::string& name, Vec3 lo, Vec3 hi) {
    GameObject* g = CreateGameObject(name);
    g->tag = "Chunk";
    g->transform().SetPosition((lo + hi) * 0.5f);
    g->AddComponent<BoxCollider>()->size = hi - lo;
    return g;
  }
  // Ground whose top face is y = 0, on the default layer.
  static GameObject* FlatGround() { return Terrain("Ground", {-60, -1, -60}, {60, 0, 60}); }

  // A template whose instances count themselves; with `body` they fly as the creature's shots do.
  static Template Shot(int& count, bool body = true) {
    return {"Shot", [&count, body](GameObject& root) {
              ++count;
              root.AddComponent<SphereCollider>()->radius = 0.15f;
              if (body) {
                auto* rb = root.AddComponent<Rigidbody>();
                rb->mass = 0.2f;
                rb->useGravity = false;
              }
              root.AddComponent<AIProjectile>();
            }};
  }

  struct Creature {
    GameObject* obj;
    AIJumpOnBox* ai;
    Rigidbody* rb;
  };
  // The creature: a 1 x 0.9 x 1 box body whose origin is its centre, a feeler ahead of it clear
  // of flat ground, a fire point ahead. `physicsBody` false leaves the rigid body out (the walk
  // alone, no gravity).
  static Creature MakeCreature(Vec3 pos, GameObject* target, const Template& shot, bool physicsBody = true) {
    GameObject* c = CreateGameObject("Creature");
    c->SetLayer(9);
    c->transform().SetPosition(pos);
    auto* box = c->AddComponent<BoxCollider>();
    box->size = {1.f, 0.9f, 1.f};
    box->center = {0.f, -0.05f, 0.f};
    Rigidbody* rb = nullptr;
    if (physicsBody) {
      rb = c->AddComponent<Rigidbody>();
      rb->constraints = kFreezeRotation;
    }
    GameObject* feeler = CreateGameObject("Feeler", &c->transform());
    feeler->transform().SetLocalPosition({0.f, 0.f, 0.75f});
    auto* trigger = feeler->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {0.8f, 0.5f, 0.4f};
    GameObject* fire = CreateGameObject("FirePoint", &c->transform());
    fire->transform().SetLocalPosition({0.f, 0.1f, 0.85f});
    auto* ai = c->AddComponent<AIJumpOnBox>();
    ai->targetPoint = target;
    ai->projectilePrefab = shot;
    ai->firePoint = fire;
    ai->groundLayer = Layers::Mask(0);
    return {c, ai, rb};
  }

  // A target the shots can strike: a box on the "Ignore Raycast" layer carrying health.
  static TargetHealth* HealthTarget(Vec3 pos, GameObject** obj = nullptr) {
    GameObject* t = CreateGameObject("Target");
    t->SetLayer(2);
    t->transform().SetPosition(pos);
    t->AddComponent<BoxCollider>()->size = {0.8f, 1.8f, 0.8f};
    if (obj) *obj = t;
    return t->AddComponent<TargetHealth>();
  }
};

}  // namespace creature_test
