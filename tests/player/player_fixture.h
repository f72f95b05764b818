// Shared fixture of the player tests: an engine with physics, flat ground and box obstacles,
// and the player body (capsule, controller, camera) built the way the game scene builds it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "meta/save/gdata.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "player/controller/sc_fps_controller.h"
#include "tests/storage/temp_dir.h"

namespace player_test {

using namespace eng;

// Per-frame input (look deltas) must be fed after the frame clears the last one, as the
// input backends do: this system runs `feed` at the start of each frame's PreUpdate.
struct FeedSystem : EngineSystem {
  std::function<void()> feed;
  void PreUpdate() override {
    if (feed) feed();
  }
};

class PlayerTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;
  Engine engine;
  FeedSystem* input = engine.AddSystem(std::make_unique<FeedSystem>());
  PhysicsSystem* physics = engine.AddSystem(std::make_unique<PhysicsSystem>());

  TempDir dataDir;

  void SetUp() override {
    SetDataDir(dataDir.path());
  }
  void TearDown() override {
    engine.Shutdown();
  }

  // The game data, saving into this test's own folder.
  GData* GameData() { return CreateGameObject("GameData")->AddComponent<GData>(); }

  // A static box with its lower corner at lo and upper corner at hi (world units).
  GameObject* StaticBox(const std::string& name, Vec3 lo, Vec3 hi) {
    GameObject* g = CreateGameObject(name);
    g->transform().SetPosition((lo + hi) * 0.5f);
    g->AddComponent<BoxCollider>()->size = hi - lo;
    return g;
  }
  // Ground whose top face is y = 0.
  GameObject* FlatGround() { return StaticBox("Ground", {-50, -1, -50}, {50, 0, 50}); }

  struct Body {
    GameObject* obj;
    SC_FPSController* fps;
    CharacterController* cc;
    Camera* cam;
  };
  // The player: origin at the feet, capsule 1.8 high, camera at eye height looking along +z.
  Body Player(Vec3 feet) {
    engine.BeginBuild();
    GameObject* p = CreateGameObject("Player");
    p->tag = "Player";
    p->transform().SetPosition(feet);
    auto* cc = p->AddComponent<CharacterController>();
    cc->height = 1.8f;
    cc->radius = 0.4f;
    cc->center = Vec3(0, 0.9f, 0);
    GameObject* camObj = CreateGameObject("Main Camera", &p->transform());
    camObj->tag = "MainCamera";
    camObj->transform().SetLocalPosition({0, 1.6f, 0});
    auto* cam = camObj->AddComponent<Camera>();
    auto* fps = p->AddComponent<SC_FPSController>();
    fps->playerCamera = cam;
    engine.EndBuild();
    return {p, fps, cc, cam};
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kDt);
  }
  // Lets the body settle onto what is under it.
  void Settle(int n = 20) { Frames(n); }
};

}  // namespace player_test
