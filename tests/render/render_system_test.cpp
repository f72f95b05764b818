// RenderSystem on the null backend: what reaches the frame from the scene (activation,
// enabling, culling, materials per sub-mesh, private copies, lights and settings), and the
// particle system's life cycle in game time.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"

namespace eng {
namespace {

class RenderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    render = engine.AddSystem(std::make_unique<RenderSystem>(RenderHost{}, Vec2i{640, 360}));
    GameObject* cam = CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
  }
  GameObject* Cube(Vec3 pos, std::vector<MaterialPtr> mats) {
    GameObject* g = CreateGameObject("Cube");
    g->transform().SetPosition(pos);
    g->AddComponent<MeshFilter>(CreateCubeMesh());
    g->AddComponent<MeshRenderer>(std::move(mats));
    return g;
  }
  const RenderFrame& Frame(float dt = 1.f / 60.f) {
    engine.RunFrame(dt);
    return render->lastFrame();
  }
  Engine engine;
  RenderSystem* render = nullptr;
};

TEST_F(RenderSystemTest, OnlyActiveEnabledVisibleRenderersAreDrawn) {
  auto lit = Material::Create(ShaderKind::Lit), water = Material::Create(ShaderKind::LitTranslucent);
  GameObject* shown = Cube({0, 0, 5}, {lit});
  GameObject* inactive = Cube({1, 0, 5}, {lit});
  inactive->SetActive(false);
  Cube({-1, 0, 5}, {lit})->GetComponent<MeshRenderer>()->SetEnabled(false);
  Cube({0, 0, -5}, {lit});     // behind the camera
  Cube({0, 0, 5000}, {lit});   // past the far plane
  GameObject* child = Cube({0, 0, 0}, {water});
  child->transform().SetParent(&shown->transform(), false);
  child->transform().SetLocalPosition({0, 1, 0});
  const RenderFrame& f = Frame();
  ASSERT_TRUE(f.hasCamera);
  ASSERT_EQ(f.items.size(), 2u);
  EXPECT_EQ(f.items[0].pass, RenderPass::Opaque);
  EXPECT_EQ(f.items[1].pass, RenderPass::Translucent);
  EXPECT_NEAR(f.items[1].model[3].y, 1.f, 1e-5f);  // world matrix includes the parent's
  EXPECT_EQ(render->backend().Stats().items, 2);
  shown->SetActive(false);  // hides the child too
  EXPECT_TRUE(Frame().items.empty());
}

// Culling tests the object's world box, not the sphere around it: a flat slab (16 x 1 x 2)
// just above the view is dropped though its sphere reaches well into it; rotated to stand on
// its end, or lowered into the view, it is drawn.
TEST_F(RenderSystemTest, FlatObjectsJustOutsideTheViewAreDropped) {
  auto lit = Material::Create(ShaderKind::Lit);
  struct Case {
    Vec3 position;
    Quat rotation;
    bool drawn;
  };
  for (Case c : {Case{{0, 6.5f, 3}, Identity(), false}, Case{{0, 0, 3}, Identity(), true},
                 Case{{0, 6.5f, 3}, AngleAxis(90.f, {0, 0, 1}), true}, Case{{0, 0, -3}, Identity(), false}}) {
    GameObject* slab = Cube(c.position, {lit});
    slab->transform().SetRotation(c.rotation);
    slab->transform().SetLocalScale({16, 1, 2});
    EXPECT_EQ(Frame().items.size(), c.drawn ? 1u : 0u) << c.position.y << " " << c.position.z;
    Destroy(slab);
  }
}

TEST_F(RenderSystemTest, SubMeshesPairWithMaterialsByIndex) {
  auto mesh = CreateCubeMesh();
  auto& s = mesh->submeshes;
  s.push_back(std::vector<uint32_t>(s[0].begin(), s[0].begin() + 6));  // sub-mesh 1
  s.push_back(std::vector<uint32_t>(s[0].begin(), s[0].begin() + 6));  // sub-mesh 2, no material
  GameObject* g = CreateGameObject("Two");
  g->transform().SetPosition({0, 0, 5});
  g->AddComponent<MeshFilter>(mesh);
  auto a = Material::Create(ShaderKind::Lit), b = Material::Create(ShaderKind::LitCutout);
  g->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{a, b});
  const RenderFrame& f = Frame();
  ASSERT_EQ(f.items.size(), 2u);
  EXPECT_EQ(f.items[0].material, a);
  EXPECT_EQ(f.items[1].submesh, 1);
  EXPECT_EQ(f.items[1].pass, RenderPass::AlphaTest);
}

TEST_F(RenderSystemTest, PrivateMaterialIsMadeOnceAndLeavesTheSharedOneAlone) {
  auto shared = Material::Create(ShaderKind::Lit);
  shared->SetFloat("_EmissionStrength", 0.f);
  auto* r1 = Cube({0, 0, 5}, {shared, shared})->GetComponent<MeshRenderer>();
  auto* r2 = Cube({1, 0, 5}, {shared})->GetComponent<MeshRenderer>();
  MaterialPtr own = r1->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(r1->material(), own);  // the same copy every time
  EXPECT_EQ(r1->sharedMaterials[1], shared);
  own->SetFloat("_EmissionStrength", 1.f);
  EXPECT_EQ(shared->GetFloat("_EmissionStrength"), 0.f);
  EXPECT_EQ(r2->sharedMaterial(), shared);
  EXPECT_EQ(r1->material(5), nullptr);
  // Replacing the shared material drops the copy: the next material() copies the new one.
  auto other = Material::Create(ShaderKind::Unlit);
  r1->SetSharedMaterial(other);
  EXPECT_EQ(r1->material()->shader, ShaderKind::Unlit);
}

TEST_F(RenderSystemTest, SettingsLightsAndEffectsReachTheFrame) {
  auto& rs = RenderSettings::Get();
  rs.ambientIntensity = 0.25f;
  rs.fog = true;
  rs.fogEndDistance = 42.f;
  GameObject* sunObj = CreateGameObject("Sun");
  sunObj->transform().SetRotation(Euler(50, 170, 0));
  Light* sun = sunObj->AddComponent<Light>(LightType::Directional);
  sun->intensity = 0.6f;
  GameObject* lampObj = CreateGameObject("Lamp");
  lampObj->transform().SetPosition({0, 0, 3});
  Light* lamp = lampObj->AddComponent<Light>(LightType::Point);
  lampObj->AddComponent<PixelationEffect>()->strength = 0.5f;
  lampObj->AddComponent<SpriteRenderer>()->color.a = 0.5f;

  const RenderFrame& f = Frame();
  EXPECT_FLOAT_EQ(f.ambientIntensity, 0.25f);
  EXPECT_TRUE(f.fog);
  EXPECT_FLOAT_EQ(f.fogEnd, 42.f);
  EXPECT_TRUE(f.sun.enabled);
  EXPECT_FLOAT_EQ(f.sun.intensity, 0.6f);
  EXPECT_LT(Forward(f.sun.rotation).y, 0.f);
  EXPECT_EQ(f.pointLights.size(), 1u);
  EXPECT_FLOAT_EQ(f.pixelation, 0.5f);
  EXPECT_EQ(f.sprites.size(), 1u);

  lamp->SetEnabled(false);
  sun->SetEnabled(false);
  const RenderFrame& g = Frame();
  EXPECT_TRUE(g.pointLights.empty());
  EXPECT_FALSE(g.sun.enabled);

  // A scene change resets the settings for the next scene's builder.
  render->OnSceneUnloading("x");
  EXPECT_FALSE(RenderSettings::Get().fog);
}

TEST_F(RenderSystemTest, OutlineCoversTheMeshesOfTheObjectAndChildren) {
  GameObject* parent = Cube({0, 0, 5}, {Material::Create(ShaderKind::Lit)});
  GameObject* child = Cube({0, 1, 5}, {Material::Create(ShaderKind::Lit)});
  child->transform().SetParent(&parent->transform());
  Outline* o = parent->AddComponent<Outline>();
  EXPECT_EQ(Frame().outlines.size(), 2u);
  o->SetEnabled(false);
  EXPECT_TRUE(Frame().outlines.empty());
}

TEST_F(RenderSystemTest, WithoutACameraOnlyTheUIIsDrawn) {
  Camera::main()->gameObject()->SetActive(false);
  Cube({0, 0, 5}, {Material::Create(ShaderKind::Lit)});
  render->AddOverlay([](UIDrawList& ui, Vec2i vp) {
    ui.vertices.push_back({{0, 0}, {0, 0}, {}});
    EXPECT_EQ(vp, Vec2i(640, 360));
  });
  const RenderFrame& f = Frame();
  EXPECT_FALSE(f.hasCamera);
  EXPECT_FALSE(f.items.empty());  // not culled: there is no view to cull against
  EXPECT_EQ(f.ui.vertices.size(), 1u);
  render->RequestScreenshot(std::string(BK_BINARY_DIR) + "/null.png");
  Frame();
  EXPECT_FALSE(render->lastScreenshotOk());  // the null backend has no picture, and says so
}

class ParticleTest : public RenderSystemTest {
 protected:
  // Built like a template, so the settings are in place when it wakes and plays.
  ParticleSystem* Burst(int count, float lifetime, ParticleStopAction action) {
    engine.BeginBuild();
    GameObject* g = CreateGameObject("Burst");
    g->transform().SetPosition({0, 0, 5});
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->burstCount = count;
    ps->startLifetime = lifetime;
    ps->duration = 0.5f;
    ps->stopAction = action;
    engine.EndBuild();
    return ps;
  }
};

TEST_F(ParticleTest, BurstLivesItsLifetimeThenRemovesItsObject) {
  ParticleSystem* ps = Burst(12, 1.f, ParticleStopAction::Destroy);
  Ref<GameObject> obj(ps->gameObject());
  EXPECT_EQ(ps->particleCount(), 12);  // played when it woke
  const RenderFrame& f = Frame(0.1f);
  ASSERT_EQ(f.particles.size(), 1u);
  EXPECT_EQ(f.particles[0].particles.size(), 12u);
  EXPECT_LT(f.particles[0].particles[0].color.a, 1.f);  // fading
  for (int i = 0; i < 8; ++i) Frame(0.1f);
  ASSERT_TRUE(obj);
  EXPECT_EQ(ps->particleCount(), 12);
  Frame(0.1f);
  Frame(0.1f);  // past 1 s: gone, and the object with it at the end of the frame
  EXPECT_FALSE(obj);
}

TEST_F(ParticleTest, StopPlayAndTimeScale) {
  ParticleSystem* ps = Burst(5, 10.f, ParticleStopAction::None);
  ps->loop = true;
  Frame(0.3f);
  Frame(0.3f);  // a second cycle began: a second burst
  EXPECT_EQ(ps->particleCount(), 10);
  ps->Stop();
  Frame(0.3f);
  Frame(0.3f);
  EXPECT_EQ(ps->particleCount(), 10);  // stopped: no new cycle, old particles live on
  EXPECT_TRUE(ps->IsAlive());
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 15);
  ps->Play();  // already playing: no extra burst
  EXPECT_EQ(ps->particleCount(), 15);

  Vec3 before = ps->particles()[0].position;
  engine.SetTimeScale(0.f);
  Frame(0.1f);
  EXPECT_EQ(ps->particles()[0].position, before);
  engine.SetTimeScale(1.f);
  Frame(0.1f);
  EXPECT_NE(ps->particles()[0].position, before);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

}  // namespace
}  // namespace eng
