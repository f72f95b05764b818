// The portal set pieces: the rune stone's guarded toggles, its runes' alpha that stops at 0.7,
// its rocks lowered from wherever they are, the portal's glow 2.5 s after its toggle, and the
// demo's timetable.
#include <gtest/gtest.h>

#include "creature_fixture.h"
#include "creatures/portals/demo_controller.h"
#include "creatures/portals/portal_controllers.h"
#include "creatures/portals/runestone_controller.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

namespace creature_test {
namespace {

// Builds a rune stone whose body and rocks start on one shared material, then steps game time
// around its toggles. The tests read fadeFloat, the progress from 0 asleep to 1 awake, and check
// that the glow, the runes' alpha and the rocks' descent keep to it. The references are wired
// before the first frame, in which the controller makes its own material and finds its rocks. The
// portal and demo tests add their own controllers on top.
class PortalTest : public CreatureTest {
 protected:
  Runestone_Controller* stone = nullptr;
  MeshRenderer* stoneRenderer = nullptr;
  MaterialPtr shared = Material::Create(ShaderKind::Lit);
  GameObject* rocksBase = nullptr;
  std::vector<SpriteRenderer*> runes;

  void SetUp() override {
    CreatureTest::SetUp();
    Build([&] {
      GameObject* root = CreateGameObject("RuneStone");
      GameObject* body = CreateGameObject("Stone", &root->transform());
      stoneRenderer = body->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{shared});
      rocksBase = CreateGameObject("Rocks", &root->transform());
      for (int i = 0; i < 4; ++i)
        CreateGameObject("Rock", &rocksBase->transform())->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{shared});
      std::vector<Ref<GameObject>> runeObjs;
      for (int i = 0; i < 2; ++i) {
        GameObject* r = CreateGameObject("Rune", &root->transform());
        runes.push_back(r->AddComponent<SpriteRenderer>());
        runeObjs.push_back(r);
      }
      stone = root->AddComponent<Runestone_Controller>();
      stone->runeStoneRenderer = stoneRenderer;
      stone->rocksBaseTF = rocksBase;
      stone->runes = runeObjs;
      stone->effectsParticles = {CreateGameObject("Core", &root->transform())->AddComponent<ParticleSystem>()};
      stone->portalLight = CreateGameObject("Light", &root->transform())->AddComponent<Light>(LightType::Point);
    });
    Frames(1);
  }
  // The fallback of -1 tells a property that was never set from a glow of 0.
  float Glow() const { return stone->matInstance->GetFloat("_EmissionStrength", -1.f); }
};

TEST_F(PortalTest, TheStoneGlowsOnItsOwnMaterialSharedOnlyWithItsRocks) {
  ASSERT_TRUE(stone->matInstance);
  EXPECT_NE(stone->matInstance, shared);
  // The test never fills this list; the controller collects the four rocks from under rocksBaseTF.
  EXPECT_EQ(stone->rocks.size(), 4u);
  for (auto& r : stone->rocks) EXPECT_EQ(r->GetComponent<MeshRenderer>()->sharedMaterial(), stone->matInstance);
  EXPECT_FLOAT_EQ(Glow(), 0.f);
  // A glow written to the shared material would light up whatever else uses it.
  EXPECT_FALSE(shared->HasProperty("_EmissionStrength"));
  for (auto* r : runes) EXPECT_FLOAT_EQ(r->color.a, 0.f);
}

TEST_F(PortalTest, TogglesAreGuardedAndRunesStopAtSevenTenths) {
  stone->ToggleRuneStone(true);
  RunFor(0.5f);
  stone->ToggleRuneStone(true);   // again: the same transition goes on
  stone->ToggleRuneStone(false);  // during the activation: ignored
  EXPECT_TRUE(stone->activated);
  // 0.5 s of a 2 s transition is 0.25, so neither of the extra toggles may have restarted or
  // reversed it.
  EXPECT_NEAR(stone->fadeFloat, 0.25f, 0.02f);
  EXPECT_NEAR(runes[0]->color.a, stone->fadeFloat, 0.01f);
  RunFor(1.6f);  // a full transition takes 2 s
  EXPECT_FALSE(stone->inTransition);
  EXPECT_TRUE(stone->animating);
  EXPECT_FLOAT_EQ(stone->fadeFloat, 1.f);
  EXPECT_FLOAT_EQ(Glow(), 1.f);
  for (auto* r : runes) {
    EXPECT_LE(r->color.a, 0.7f);
    // A frame adds about 0.0083 to the fade, so the last alpha that does not pass 0.7 lies above
    // 0.69.
    EXPECT_GT(r->color.a, 0.68f);
  }
}

TEST_F(PortalTest, PuttingItToSleepLowersTheRocksFromWhereTheyBob) {
  stone->rockAnimCurve = [](float t) { return 0.2f * t; };
  stone->ToggleRuneStone(true);
  RunFor(2.1f + 3.f);  // awake and bobbing
  // Read before the toggle, because the descent is measured from this height and not from a fixed
  // one.
  const float high = rocksBase->transform().localPosition().y;
  EXPECT_GT(high, 1.5f);
  stone->ToggleRuneStone(false);
  EXPECT_FALSE(stone->animating);
  Frames(1);
  // The height is now the starting height times the fade, so the curve no longer has a say: from
  // 1.6 a fade of 0.5 would give 0.8. Continuing to bob, or jumping to a set height first, would
  // break this.
  EXPECT_NEAR(rocksBase->transform().localPosition().y, stone->fadeFloat * high, 0.02f);
  RunFor(1.f);
  EXPECT_NEAR(rocksBase->transform().localPosition().y, stone->fadeFloat * high, 0.02f);
  RunFor(1.5f);
  EXPECT_FLOAT_EQ(stone->fadeFloat, 0.f);
  EXPECT_NEAR(rocksBase->transform().localPosition().y, 0.f, 1e-5f);
  EXPECT_FALSE(stone->inTransition);
}

TEST_F(PortalTest, ThePortalsGlowStartsAfterTwoAndAHalfSecondsAndTakesAboutThreeMore) {
  Portal_Controller* portal = nullptr;
  MeshRenderer* r = nullptr;
  Build([&] {
    GameObject* g = CreateGameObject("Portal");
    r = g->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{Material::Create(ShaderKind::Lit),
                                                               Material::Create(ShaderKind::LitTranslucent)});
    portal = g->AddComponent<Portal_Controller>();
    portal->portalRenderer = r;
  });
  Frames(1);
  portal->TogglePortal(true);
  RunFor(2.45f);
  EXPECT_FLOAT_EQ(portal->fadeFloat, 0.f);
  EXPECT_FLOAT_EQ(portal->surfaceMat->GetFloat("_PortalFade", -1.f), 0.f);
  RunFor(0.2f);
  EXPECT_GT(portal->fadeFloat, 0.f);
  RunFor(3.0f);
  // This is 5.65 s after the toggle and 3.15 s into the fade. The fade must be unfinished here and
  // done 0.3 s later, which holds its length between 3.15 and 3.45 s.
  EXPECT_LT(portal->fadeFloat, 1.f);
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(portal->fadeFloat, 1.f);
  EXPECT_FLOAT_EQ(portal->frameMat->GetFloat("_EmissionStrength", -1.f), 1.f);
  EXPECT_FALSE(portal->inTransition);
}

TEST_F(PortalTest, TheDemoWakesTheStoneAtOneSecondAndPutsItToSleepAt92) {
  Demo_Controller* demo = nullptr;
  Light* main = nullptr;
  Build([&] {
    main = CreateGameObject("Main")->AddComponent<Light>();
    demo = CreateGameObject("Demo")->AddComponent<Demo_Controller>();
    // The demo drives the fixture's own stone, so its timetable goes through the same guarded
    // toggle as the tests above.
    demo->runeStone = stone;
    demo->mainLight = main;
    demo->cameraBase = CreateGameObject("Base");
  });
  Frames(1);
  EXPECT_FLOAT_EQ(main->intensity, 0.f);
  RunFor(0.9f);
  EXPECT_FALSE(stone->activated);
  RunFor(0.2f);
  EXPECT_TRUE(stone->activated);
  RunFor(3.f);
  EXPECT_TRUE(demo->cameraTurning());
  RunFor(40.f);  // 44 s: the light has risen 5 s at 0.02 a second
  // 5 s x 0.02 = 0.1, and the tolerance of 0.01 allows half a second either way.
  EXPECT_NEAR(main->intensity, 0.1f, 0.01f);
  RunFor(48.5f);  // 92.6 s
  // The activation from the first second took 2 s and is long over, so the guard lets this toggle
  // through.
  EXPECT_FALSE(stone->activated);
}

}  // namespace
}  // namespace creature_test
