// Objects of the showcase scene.
#include "scenes/showcase/showcase.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/showcase/showcase_textures.h"

namespace showcase {
namespace {

using namespace eng;

// Builds a small demonstration scene in code: global sky, fog and ambient light first, then a sun,
// a camera, one merged terrain mesh and a display of cubes that share a single cube mesh.
// BuildShowcaseScene does all of this in one pass when the scene manager calls it; afterwards two
// small components move the camera and one cube from the game clock. One height function serves
// both the terrain columns and the test for hidden faces between them. The display relies on that
// function staying flat near the middle, because its blocks are placed by hand at y = 1 and up.
constexpr int kLand = 48;  // landscape edge, in cells

// Turns its object at a constant rate (degrees per second of game time, about local axes).
class Spinner : public Component {
 public:
  Vec3 degreesPerSecond{0.f, 45.f, 0.f};
  // Scaling by the frame time keeps the speed independent of the frame rate: 40 degrees per second
  // over a 0.02 s frame is a 0.8 degree step.
  void Update() override { transform().Rotate(degreesPerSecond * Time::deltaTime()); }
};

// Circles the camera around a point at a fixed height, always looking at it.
class Orbit : public Component {
 public:
  Vec3 centre{0.f, 1.5f, 0.f};
  float radius = 13.f, height = 5.5f, degreesPerSecond = 6.f, startDegrees = -20.f;
  // Place works from absolute time, not from the previous position, so running it here and again
  // in LateUpdate adds no extra movement.
  void Start() override { Place(); }
  void LateUpdate() override { Place(); }

 private:
  void Place() {
    float a = (startDegrees + degreesPerSecond * Time::time()) * kDeg2Rad;
    // radius is the horizontal distance only. At time 0 the angle is -20 degrees, which puts the
    // camera at about (4.4, 7, -12.2), some 14.1 units from the centre.
    Vec3 pos = centre + Vec3(std::sin(a) * -radius, height, std::cos(a) * -radius);
    transform().SetPosition(pos);
    transform().SetRotation(LookRotation(centre - pos));
  }
};

// Column height of the landscape: flat (1) around the display, rolling hills further out.
int GroundHeight(int x, int z) {
  // The half cell measures from cell centres, so the two middle columns, 23 and 24, give -0.5 and
  // 0.5 and the flat disc is symmetric.
  float cx = x - kLand / 2 + 0.5f, cz = z - kLand / 2 + 0.5f;
  float d = std::sqrt(cx * cx + cz * cz);
  if (d < 9.f) return 1;
  // The waves can sink to -0.8, which is why the result is held at 0 or more before the base
  // height of 1 is added. The factor (d - 9) / 6 ramps the hills in: at d = 12 it is 0.5, so a
  // hill value of 3 becomes 1.5, floors to 1 and gives height 2.
  float hills = 1.6f + 1.6f * std::sin(x * 0.31f) * std::cos(z * 0.23f) + 0.8f * std::sin((x + z) * 0.17f);
  return 1 + std::max(0, int(std::floor(hills * std::min(1.f, (d - 9.f) / 6.f))));
}

// One mesh for the whole landscape: grass tops (sub-mesh 0), grass sides on the top cell of a
// column (1), stone below (2); faces follow the world's clockwise-front table.
MeshPtr BuildLandscape() {
  auto m = std::make_shared<Mesh>();
  m->submeshes.resize(3);
  // Cells outside the map count as height 0, so the border columns get side faces all the way down
  // and the rim is closed.
  auto heightAt = [](int x, int z) { return (x < 0 || z < 0 || x >= kLand || z >= kLand) ? 0 : GroundHeight(x, z); };
  for (int x = 0; x < kLand; ++x) {
    for (int z = 0; z < kLand; ++z) {
      const int h = GroundHeight(x, z);
      AppendFace(*m, {x, h, z}, {1, 0, 0}, {0, 0, -1}, 0);  // top of the column
      for (int y = 0; y < h; ++y) {
        // With h = 3, cells 0 and 1 are stone and cell 2 has grass sides.
        const int sub = y == h - 1 ? 1 : 2;
        const float fx = float(x), fy = float(y), fz = float(z);
        // A side is built only where the neighbour does not cover this cell. A column of 3 next to
        // one of 1 gets faces at y = 1 and y = 2, but none at y = 0.
        if (heightAt(x + 1, z) <= y) AppendFace(*m, {fx + 1, fy, fz}, {0, 0, -1}, {0, 1, 0}, sub);
        if (heightAt(x - 1, z) <= y) AppendFace(*m, {fx, fy, fz - 1}, {0, 0, 1}, {0, 1, 0}, sub);
        if (heightAt(x, z + 1) <= y) AppendFace(*m, {fx, fy, fz}, {1, 0, 0}, {0, 1, 0}, sub);
        if (heightAt(x, z - 1) <= y) AppendFace(*m, {fx + 1, fy, fz - 1}, {-1, 0, 0}, {0, 1, 0}, sub);
      }
    }
  }
  // Both are derived from the vertices, so they must follow the last AppendFace.
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// cell is the block's lowest corner; the added half cell turns it into a centre, so {-4, 1, 1}
// lands at (-3.5, 1.5, 1.5). The object is returned so that callers can attach more to it.
GameObject* Block(const char* name, const MeshPtr& cube, const MaterialPtr& mat, Vec3 cell) {
  GameObject* g = CreateGameObject(name);
  g->transform().SetPosition(cell + Vec3(0.5f));
  g->AddComponent<MeshFilter>(cube);
  g->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{mat});
  return g;
}

}  // namespace

void BuildShowcaseScene() {
  auto& rs = RenderSettings::Get();
  rs.skyColor = Color(0.62f, 0.77f, 0.93f);
  rs.fog = true;
  // With fog in the sky colour, distant terrain melts into the background. The orbit's centre,
  // 14.1 units away, lies before the fog starts, while the landscape's edge straight ahead is
  // beyond 34.
  rs.fogColor = rs.skyColor;
  rs.fogStartDistance = 16.f;
  rs.fogEndDistance = 34.f;
  rs.ambientIntensity = 1.f;
  rs.ambientLight = Color(0.42f, 0.45f, 0.52f);

  GameObject* sunObj = CreateGameObject("Sun");
  sunObj->transform().SetRotation(Euler(52.f, -35.f, 0.f));
  Light* sun = sunObj->AddComponent<Light>(LightType::Directional);
  sun->color = Color(1.f, 0.96f, 0.88f);
  sun->intensity = 0.72f;
  rs.sun = sun;

  GameObject* cam = CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  Camera* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 55.f;
  camera->farClipPlane = 120.f;
  cam->AddComponent<Orbit>();

  // Each call makes a new material and texture, so the landscape's stone and the blocks' stone are
  // separate materials.
  auto lit = [](Tile t) { return Material::Create(ShaderKind::Lit, MakeTile(t)); };
  GameObject* land = CreateGameObject("Landscape");
  // Moves the mesh by half its edge, so that x runs from -24 to 24 around the origin.
  land->transform().SetPosition({-kLand / 2.f, 0.f, -kLand / 2.f});
  land->AddComponent<MeshFilter>(BuildLandscape());
  // The order must match the sub-mesh numbers used in BuildLandscape: top 0, side 1, stone 2.
  land->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{lit(Tile::GrassTop), lit(Tile::GrassSide), lit(Tile::Stone)});

  // The display stands on the flat ground (surface at y = 1).
  MeshPtr cube = CreateCubeMesh();
  auto bricks = lit(Tile::Bricks), planks = lit(Tile::Planks), stone = lit(Tile::Stone);
  auto leaves = Material::Create(ShaderKind::LitCutout, MakeTile(Tile::Leaves));
  auto glass = Material::Create(ShaderKind::LitTranslucent, MakeTile(Tile::Glass));
  auto lamp = lit(Tile::Lamp);
  lamp->SetColor("_EmissionColor", Color(1.f, 0.62f, 0.25f));
  lamp->SetFloat("_EmissionStrength", 0.55f);

  for (int i = 0; i < 3; ++i) Block("Bricks", cube, bricks, {-4.f, 1.f + i, 1.f});
  Block("Bricks", cube, bricks, {-3.f, 1.f, 1.f});
  Block("Stone", cube, stone, {-4.f, 1.f, 2.f});
  Block("Crate", cube, planks, {3.f, 1.f, -2.f});
  Block("Crate", cube, planks, {3.f, 2.f, -2.f});
  for (int i = 0; i < 2; ++i) Block("Glass", cube, glass, {1.f + i, 1.f, -3.f});
  // A little tree: a planks trunk under an alpha-tested crown.
  for (int y = 1; y <= 3; ++y) Block("Trunk", cube, planks, {4.f, float(y), 3.f});
  // The crown is a full 3 x 3 layer at y = 4 and a cross of five at y = 5, where the four corners
  // are left out.
  for (int x = 3; x <= 5; ++x)
    for (int z = 2; z <= 4; ++z)
      for (int y = 4; y <= 5; ++y)
        if (!(y == 5 && (x != 4 && z != 3))) Block("Leaves", cube, leaves, {float(x), float(y), float(z)});

  GameObject* lampObj = Block("Lamp", cube, lamp, {-2.f, 1.f, -3.f});
  GameObject* glow = CreateGameObject("Lamp Light", &lampObj->transform());
  // Relative to the lamp's centre at y = 1.5, this puts the light at y = 2.7, outside the cube
  // itself.
  glow->transform().SetLocalPosition({0.f, 1.2f, 0.f});
  Light* point = glow->AddComponent<Light>(LightType::Point);
  point->color = Color(1.f, 0.6f, 0.3f);
  point->intensity = 1.4f;
  point->range = 5.f;

  // The centre ends up at (0, 2.7, 1). Scaled to 1.2, the cube reaches at most about 1.04 from its
  // centre, so its corners clear the ground at y = 1 at any angle.
  GameObject* spin = Block("Spinning Cube", cube, stone, {-0.5f, 2.2f, 0.5f});
  spin->GetComponent<MeshRenderer>()->material()->color = Color(0.9f, 0.95f, 1.f);
  spin->transform().SetLocalScale(Vec3(1.2f));
  spin->transform().SetRotation(Euler(20.f, 30.f, 10.f));
  spin->AddComponent<Spinner>()->degreesPerSecond = {0.f, 40.f, 0.f};
  spin->AddComponent<Outline>()->width = 0.05f;

  GameObject* fountain = CreateGameObject("Fountain");
  fountain->transform().SetPosition({1.5f, 1.1f, 1.5f});
  auto* ps = fountain->AddComponent<ParticleSystem>();
  ps->loop = true;
  ps->duration = 0.6f;
  ps->burstCount = 24;
  ps->rateOverTime = 40.f;
  ps->startLifetime = 1.6f;
  ps->startSpeed = 4.2f;
  ps->startSize = 0.32f;
  ps->spreadAngle = 22.f;
  ps->gravityModifier = 0.55f;
  ps->startColor = Color(1.f, 0.82f, 0.35f, 1.f);
  ps->material = Material::Create(ShaderKind::Particle, MakeParticleDot());
}

void RegisterShowcaseScene() { SceneManager::Register(kSceneName, BuildShowcaseScene); }

}  // namespace showcase
