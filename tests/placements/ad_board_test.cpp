// Ad boards as a player meets them: a board in front of the camera, fingers through the SDL pump,
// the local ad-surface service and the device's link opener at the end of the road.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/placements/ad_surface_board.h"
#include "ads/placements/gad_customer_raycast.h"
#include "ads/placements/gadsme_manager.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/host/sdl_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/services/local_ad_surfaces.h"
#include "platform/services/services.h"
#include "player/props/custom_interaction.h"
#include "scenes/services/ad_surface_objects.h"
#include "tests/save/log_capture.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// Builds a creative whose picture is 2 by 1 pixels at four bytes each, so 2 * 1 * 4 = 8 bytes, all
// 200. The `link` is stored as given, which lets a test plant one that the service must refuse.
eng::AdSurfaceCreative Art(const std::string& name, const std::string& link) {
  return {name, link, 2, 1, std::vector<uint8_t>(8, 200)};
}

// SetUp installs the device, the ad-surface service and the input and physics systems, but builds
// no objects. `manager`, `camera` and `board` stay null until Rig() or the test itself creates
// them, so a test must do one or the other before using them.
class AdBoardTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  // `device` and `surfaces` are plain views of objects that eng::Services takes over in SetUp.
  // Each is read from its unique_ptr before the move, because the pointer is empty afterwards.
  eng::NullDevice* device = nullptr;
  eng::LocalAdSurfaces* surfaces = nullptr;
  GadsmeManager* manager = nullptr;
  eng::Camera* camera = nullptr;
  eng::GameObject* board = nullptr;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Drops events still queued from an earlier test, which the input system would otherwise read
    // as this test's fingers.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    auto d = std::make_unique<eng::NullDevice>();
    device = d.get();
    eng::Services::SetDevice(std::move(d));
    // The order matters: the first surface to ask is given "Pick" and the next new one "Coins",
    // and the expected links and names below rely on that.
    auto s = std::make_unique<eng::LocalAdSurfaces>(
        std::vector<eng::AdSurfaceCreative>{Art("Pick", "https://brikora.example.com/shop"),
                                            Art("Coins", "https://brikora.example.com/daily")});
    surfaces = s.get();
    eng::Services::SetAdSurfaces(std::move(s));
    engine.AddSystem(std::make_unique<eng::SdlInputSystem>());
    engine.AddSystem(std::make_unique<eng::PhysicsSystem>());
    // Must agree with the 1280 and 720 that Finger() divides by, or pushed fingers land away from
    // the pixel the test named.
    eng::Input::SetScreenSize({1280, 720});
  }
  void TearDown() override {
    // The engine goes first, while the SDL events its input system reads from are still up.
    engine.Shutdown();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  void Frame(float dt = 1.f / 60.f) { engine.RunFrame(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A manager (service started), a camera at the origin looking along +z and a board 5 units
  // ahead covering the screen's centre.
  void Rig() {
    engine.BeginBuild();
    manager = eng::CreateGameObject("GadsmeManager")->AddComponent<GadsmeManager>();
    // Replaces the default wait of about five seconds, so the few frames below are enough for the
    // service to start.
    manager->startDelay = 0.f;
    eng::GameObject* cam = eng::CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<eng::Camera>();
    board = eng::CreateGameObject("AdBoard");
    board->transform().SetPosition({0, 0, 5});
    board->AddComponent<eng::BoxCollider>()->size = {2.4f, 1.2f, 0.3f};
    board->AddComponent<CustomInteraction>()->surfaceId = "GameBoard_1";
    engine.EndBuild();
    Frames(3);
    // Handing the camera over is what puts the GADCustomerRaycast tap component on it; without
    // this call no finger would reach the board.
    manager->UpdateCameraAndRaycaster(camera);
  }
  // SDL copies the event into its queue, so passing a local is fine. A failed ASSERT leaves only
  // this function, and the calling test carries on.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // SDL finger positions run from 0 to 1 across the window, so pixel (640, 360) is sent as (0.5,
  // 0.5). The ids are fixed so that down, motion and up count as one finger.
  static void Finger(Uint32 type, Vec2 p) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 5;
    e.tfinger.fingerId = 2;
    e.tfinger.x = p.x / 1280.f;
    e.tfinger.y = p.y / 720.f;
    Push(e);
  }
};

TEST_F(AdBoardTest, AShortStillTapOnTheBoardOpensItsLinkAndLongOrMovedTapsDoNot) {
  Rig();
  const Vec2 centre{640, 360};
  struct Case {
    const char* what;
    int heldFrames;  // frames between the finger's down and up (1/60 s each)
    Vec2 up;         // where it lifts
    // Declared after `up`, so each row gives the lifting point first: "moved by a pixel" goes down
    // at x 640 and lifts at 641.
    Vec2 down = {640, 360};
    bool opens;
  };
  // Times come from heldFrames / 60: 18 frames are 0.3 s, right at the limit and still a tap,
  // while 24 are 0.4 s and too long. With 0, down and up are both queued before any frame runs.
  const Case cases[] = {
      {"short and still", 6, centre, centre, true},
      {"down and up between two frames", 0, centre, centre, true},
      {"0.3 s is still a tap", 18, centre, centre, true},
      {"longer than 0.3 s", 24, centre, centre, false},
      {"moved by a pixel", 6, {641, 360}, centre, false},
      {"short and still, but beside the board", 6, {60, 60}, {60, 60}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device->lastUrl.clear();
    // The service's count runs on through all the cases, so each one checks only its own increase.
    const int before = surfaces->opened();
    LogCapture log;
    Finger(SDL_FINGERDOWN, c.down);
    if (c.heldFrames > 0) {
      Frame();
      Frames(c.heldFrames - 1);
      // Queued after the held frames, so the move and the lift are read in the same pump.
      if (c.up != c.down) Finger(SDL_FINGERMOTION, c.up);
    }
    Finger(SDL_FINGERUP, c.up);
    Frames(2);
    EXPECT_EQ(surfaces->opened() - before, c.opens ? 1 : 0);
    EXPECT_EQ(device->lastUrl, c.opens ? "https://brikora.example.com/shop" : "");
    EXPECT_EQ(log.Has(eng::LogLevel::Log, "Touched object: AdBoard"), c.opens);
  }
}

// Stands in for the UI taking every finger that touches it, as a button over the board does.
struct UITakesFingers final : eng::EngineSystem {
  void PreUpdate() override {
    // Repeated every frame, so a finger is also taken on the frame it lifts, not only when it goes
    // down.
    for (const eng::Touch& t : eng::Input::touches()) eng::Input::ConsumePointer(t.fingerId);
  }
};

// Three frames (0.05 s) at the centre without moving would open the link in the test above, so
// only the UI's claim on the finger can explain a count of 0.
TEST_F(AdBoardTest, ATapThatTheUITookIsNotATapOnTheBoard) {
  Rig();
  engine.AddSystem(std::make_unique<UITakesFingers>());
  Finger(SDL_FINGERDOWN, {640, 360});
  Frames(3);
  Finger(SDL_FINGERUP, {640, 360});
  Frames(2);
  EXPECT_EQ(surfaces->opened(), 0);
}

TEST_F(AdBoardTest, ACancelledTouchOrAnEndWithoutABeginningOpensNothing) {
  Rig();
  auto* tap = camera->gameObject()->GetComponent<GADCustomerRaycast>();
  ASSERT_NE(tap, nullptr);
  eng::Touch t{1000, {640, 360}, Vec2(0.f), eng::TouchPhase::Began};
  // Touches are set directly, past the SDL pump, to give exact control over the phase seen in each
  // frame.
  eng::Input::SetTouches({t});
  Frame();
  t.phase = eng::TouchPhase::Canceled;
  eng::Input::SetTouches({t});
  Frame();
  // If the flag outlived the cancel, the Ended touch below, at the same spot, would complete a
  // tap.
  EXPECT_FALSE(tap->_touchBegan);
  t.phase = eng::TouchPhase::Ended;  // a lift nobody saw begin (and not pressed this frame)
  eng::Input::SetTouches({t});
  Frame();
  eng::Input::SetTouches({});
  Frame();
  EXPECT_EQ(surfaces->opened(), 0);
}

TEST_F(AdBoardTest, TheServiceStartsAfterFiveSecondsOfRealTimeAndOnlyThenShowsAndOpens) {
  engine.BeginBuild();
  manager = eng::CreateGameObject("GadsmeManager")->AddComponent<GadsmeManager>();
  engine.EndBuild();
  engine.SetTimeScale(0.f);  // real time runs on behind a paused game
  surfaces->Tap("GameBoard_1");
  EXPECT_EQ(surfaces->opened(), 0);
  for (int i = 0; i < 4 * 60; ++i) Frame();
  EXPECT_FALSE(surfaces->initialized());
  // 240 + 62 = 302 frames, about 5.03 s: two frames beyond the delay, leaving room for rounding in
  // the summed frame times.
  for (int i = 0; i < 62; ++i) Frame();
  EXPECT_TRUE(surfaces->initialized());
  // The fallback passed in is true, so false shows that the option was really set during the
  // start.
  EXPECT_FALSE(surfaces->option("debugOverlay", true));
  // Each surface keeps the creative it was first given; new surfaces take the next.
  EXPECT_EQ(surfaces->Creative("GameBoard_1")->name, "Pick");
  EXPECT_EQ(surfaces->Creative("GameBoard_2")->name, "Coins");
  EXPECT_EQ(surfaces->Creative("GameBoard_1")->name, "Pick");
  engine.SetTimeScale(1.f);
}

TEST_F(AdBoardTest, OnlyWebLinksAreOpened) {
  const char* links[] = {"file:///etc/passwd", "javascript:alert(1)", "https://a.example/x y", "https://a.example/\n-x",
                         "market://details?id=x", ""};
  for (const char* link : links) {
    SCOPED_TRACE(link);
    eng::LocalAdSurfaces s({Art("Bad", link)});
    // A service that has not started opens nothing for any link, so it is started first to make
    // the link itself the reason for the refusal.
    s.Initialize("k");
    LogCapture log;
    s.Tap("b");
    EXPECT_EQ(s.opened(), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  }
  EXPECT_TRUE(eng::IsWebLink("http://brikora.example.com/games?from=board"));
}

TEST_F(AdBoardTest, ListedScenesHandTheirMainCameraOverOnceAndOtherScenesChangeNothing) {
  eng::SceneManager::Register("Game", [] {
    eng::GameObject* cam = eng::CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>();
  });
  eng::SceneManager::Register("Menu", [] {
    eng::GameObject* cam = eng::CreateGameObject("Menu Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>();
  });
  eng::SceneManager::Register("Empty", [] { eng::CreateGameObject("Nothing"); });
  engine.BeginBuild();
  manager = eng::CreateGameObject("GadsmeManager")->AddComponent<GadsmeManager>();
  // "Empty" is listed but has no camera, which reaches the warning; "Menu" has a main camera but
  // is left out of the list.
  manager->sceneToDetectAds = {"Game", "Empty"};
  engine.EndBuild();
  // Keeps the manager alive through the scene loads below, which it has to respond to.
  eng::DontDestroyOnLoad(manager->gameObject());
  Frame();
  LogCapture log;
  eng::SceneManager::LoadScene("Empty");
  Frames(2);
  EXPECT_TRUE(log.Has(eng::LogLevel::Warning, "No Main Camera found in scene: Empty"));
  EXPECT_EQ(manager->cameraForDebug.get(), nullptr);
  eng::SceneManager::LoadScene("Game");
  Frames(2);
  eng::Camera* gameCam = manager->cameraForDebug.get();
  ASSERT_NE(gameCam, nullptr);
  EXPECT_EQ(surfaces->camera(), gameCam);
  manager->UpdateCameraAndRaycaster(gameCam);  // handed over again: still one tap component
  EXPECT_EQ(gameCam->gameObject()->GetComponents<GADCustomerRaycast>().size(), 1u);
  eng::SceneManager::LoadScene("Menu");
  Frames(2);
  // The service is not handed the menu's camera (the game's own went with its scene).
  EXPECT_EQ(surfaces->camera(), static_cast<void*>(gameCam)) << "an unlisted scene keeps the service's camera";
  EXPECT_EQ(manager->cameraForDebug.get(), nullptr);
}

TEST_F(AdBoardTest, ABoardShowsItsCreativeOnceTheServiceIsUp) {
  engine.BeginBuild();
  board = eng::CreateGameObject("AdBoard");
  board->AddComponent<CustomInteraction>()->surfaceId = "GameBoard_1";
  eng::GameObject* poster = eng::CreateGameObject("Poster", &board->transform());
  poster->AddComponent<eng::MeshFilter>(eng::CreateQuadMesh());
  auto* r = poster->AddComponent<eng::MeshRenderer>(
      std::vector<eng::MaterialPtr>{eng::Material::Create(eng::ShaderKind::Unlit)});
  auto* view = board->AddComponent<AdSurfaceBoard>();
  view->poster = eng::Ref<eng::MeshRenderer>(r);
  engine.EndBuild();
  Frames(3);
  EXPECT_TRUE(view->showing.empty());
  // There is no GadsmeManager in this test, so the service stays down until this call and the
  // frames before it show the board waiting.
  surfaces->Initialize("k");
  Frame();
  EXPECT_EQ(view->showing, "Pick");
  ASSERT_TRUE(r->sharedMaterial()->mainTexture);
  // Two pixels is the width Art() gives, so the texture was made from the creative's own picture.
  EXPECT_EQ(r->sharedMaterial()->mainTexture->width, 2);
}

TEST(HouseAds, EveryCreativeIsAWholePictureWithAWebLink) {
  const auto ads = scenes::HouseAdCreatives();
  ASSERT_GE(ads.size(), 3u);
  for (const auto& a : ads) {
    SCOPED_TRACE(a.name);
    EXPECT_TRUE(eng::IsWebLink(a.link));
    // Four bytes per pixel, with no row padding allowed for.
    EXPECT_EQ(a.rgba.size(), size_t(a.width) * size_t(a.height) * 4);
  }
}

}  // namespace
