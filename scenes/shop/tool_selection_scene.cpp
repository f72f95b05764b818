// Objects of the tool shop: a camera on the turning tools with their effects, and the shop's
// controls and panels, wired to ToolSelection.
#include <string>
#include <vector>

#include "assets/models/voxel_models.h"
#include "meta/menus/tool_selection.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui_factory.h"
#include "scenes/mainmenu/loading_panel.h"
#include "scenes/mainmenu/long_lived_objects.h"
#include "scenes/menus/menu_widgets.h"
#include "scenes/shop/shop_scenes.h"

namespace scenes {
namespace {

using namespace eng;
using namespace scenes::menu;

// Prices of the five tools, in tool-index order.
const std::vector<int32_t> kToolPrices{0, 200, 500, 1000, 2000};
// Sparkle colours of the tools' effects: wood, stone, iron, gold, diamond.
const Color kToolGlow[models::kToolCount] = {
    {0.75f, 0.55f, 0.3f, 1.f}, {0.7f, 0.7f, 0.72f, 1.f}, {0.92f, 0.92f, 0.98f, 1.f}, {1.f, 0.82f, 0.2f, 1.f}, {0.4f, 0.95f, 1.f, 1.f}};

// Turns the stand slowly (degrees per second of game time).
class Turntable : public Component {
 public:
  float speed = 40.f;
  void Update() override {
    // Only the y angle moves; x and z are written back as read. Scaling by the frame time keeps
    // the pace independent of the frame rate: at 40 degrees per second a full turn takes 9
    // seconds.
    Vec3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles({e.x, e.y + speed * Time::deltaTime(), e.z});
  }
};

// Shows the name of the tool on view; the shop itself only knows indexes.
class ToolNameLabel : public Component {
 public:
  Ref<ToolSelection> shop;
  Ref<Text> text;
  // The index is read every frame, so the name follows any change of tool without the shop having
  // to notify this label.
  void Update() override {
    if (shop && text) text->SetText(models::ToolName(shop->currentToolIndex));
  }
};

// Makes a burst effect that stays silent until something plays it, because playOnAwake is off.
// Speed and lifetime set its reach: 0.5 for 0.9 s carries a sparkle about 0.45 units, gravity
// aside.
ParticleSystem* Sparkles(Transform* parent, const std::string& name, Color color, int burst, float speed) {
  GameObject* g = CreateGameObject(name, parent);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->duration = 0.6f;
  ps->burstCount = burst;
  ps->startLifetime = 0.9f;
  ps->startSpeed = speed;
  ps->startSize = 0.035f;
  ps->startColor = color;
  ps->gravityModifier = 0.05f;
  ps->material = Material::Create(ShaderKind::Particle, nullptr, color);
  return ps;
}

void BuildStage(ToolSelection* shop) {
  // Held by reference, because the changes below must land in the shared settings and not in a
  // copy.
  auto& rs = RenderSettings::Get();
  rs.skyColor = Color(0.3f, 0.5f, 0.75f);
  rs.ambientIntensity = 1.f;
  rs.ambientLight = Color(0.5f, 0.52f, 0.58f);
  GameObject* sunObj = CreateGameObject("Sun");
  sunObj->transform().SetRotation(Euler(40.f, -30.f, 0.f));
  Light* sun = sunObj->AddComponent<Light>(LightType::Directional);
  sun->intensity = 0.8f;
  rs.sun = sun;

  GameObject* cam = CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  // Far enough back that the turning tool stays below its name (the title and name sit lower to
  // leave the top banner its strip).
  cam->transform().SetPosition({0.f, 0.31f, -2.5f});
  Camera* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 40.f;
  camera->nearClipPlane = 0.05f;
  camera->farClipPlane = 20.f;

  // Only the stand turns, and the tools follow as its children. They all share one angle, so
  // switching tools does not restart the turn.
  GameObject* stand = CreateGameObject("toolsParent");
  stand->transform().SetPosition({0.f, 0.05f, 0.f});
  stand->AddComponent<Turntable>();
  shop->toolsParent = stand;
  // Tools are created in index order, so the stand's child i is tool i, matching the prices and
  // toolParticles. The shop is given only the parent, so keep other objects out from among these
  // children.
  for (int i = 0; i < models::kToolCount; ++i) {
    GameObject* t = CreateGameObject(models::ToolName(i), &stand->transform());
    // The lean is local to the tool while the stand turns about the upright axis, so the tilted
    // head sweeps round in a circle.
    t->transform().SetLocalEulerAngles({0.f, 0.f, 20.f});
    t->AddComponent<MeshFilter>(models::BuildVoxelMesh(models::ToolModel(i)));
    t->AddComponent<MeshRenderer>(std::vector<MaterialPtr>{models::VoxelMaterial()});
    t->SetActive(i == 0);
  }
  // The effects stay upright beside the stand, at the height of a tool's head.
  GameObject* fx = CreateGameObject("Effects");
  fx->transform().SetPosition({0.f, 0.55f, 0.f});
  // One effect per tool, pushed in index order. kToolGlow and kToolPrices are written out by hand,
  // so a larger kToolCount needs a new entry in both.
  for (int i = 0; i < models::kToolCount; ++i)
    shop->toolParticles.push_back(Sparkles(&fx->transform(), std::string("toolParticles(") + std::to_string(i) + ")",
                                           kToolGlow[i], 24, 0.5f));
  // Shared by all tools, with more and faster sparkles than a tool's own effect: 60 against 24, at
  // 1.2 against 0.5.
  shop->actionParticle = Sparkles(&fx->transform(), "actionParticle", kGold, 60, 1.2f);
}

// Builds the canvas and hands the shop the texts, buttons and panels it works with. Nothing here
// decides whether the lock, price or buttons suit the current tool; they are only built and
// stored.
void BuildShopUi(ToolSelection* shop) {
  GameObject* canvasObj = MenuCanvas("ShopCanvas");
  Transform* c = &canvasObj->transform();
  // Every handler below captures this Ref and checks it, so a click does nothing once the shop is
  // gone.
  Ref<ToolSelection> s(shop);
  shop->coinsText = CoinCounter(c, "CoinPanel", ui::Fixed({0, 0}, {30, 30}, {300, 96}));
  Control(c, "BackButton", ui::Fixed({1, 0}, {-30, 30}, {230, 96}), "Back", 46.f, kGrey, [s] { if (s) s->BackButton(); });
  // Below the top banner's strip (50 device pixels, up to ~110 units of this canvas on a small
  // window), which the menu leaves showing over the shop.
  Text* title = Label(c, "Title", ui::Fixed({0.5f, 0}, {0, 115}, {900, 100}), "Tool Shop", 80.f);
  title->fontStyle = FontStyle::Bold;
  title->shadow = true;
  Text* name = Label(c, "ToolName", ui::Fixed({0.5f, 0}, {0, 215}, {900, 70}), "", 54.f, kGold);
  name->shadow = true;
  auto* label = canvasObj->AddComponent<ToolNameLabel>();
  label->shop = shop;
  label->text = name;

  // Offsets count from the anchored edge, so the right-hand arrow mirrors the left one with a
  // negative x.
  Control(c, "PrevTool", ui::Fixed({0, 0.5f}, {60, -40}, {150, 200}), "<", 100.f, kPanel, [s] { if (s) s->PrevTool(); });
  Control(c, "NextTool", ui::Fixed({1, 0.5f}, {-60, -40}, {150, 200}), ">", 100.f, kPanel, [s] { if (s) s->NextTool(); });

  // The bottom controls stack upwards from the canvas edge: buttons from 50 to 170, price from 200
  // to 296, lock from 330 to 410. Changing one height or offset means checking its neighbours.
  Image* lock = ui::CreatePanel(c, "lockObject", ui::Fixed({0.5f, 1}, {0, -330}, {300, 80}), {0.f, 0.f, 0.f, 0.65f});
  lock->raycastTarget = false;
  Label(&lock->transform(), "Text", ui::Stretch(), "Locked", 46.f, {1.f, 0.55f, 0.5f, 1.f})->fontStyle = FontStyle::Bold;
  shop->lockObject = lock->gameObject();

  Image* pricePill = ui::CreatePanel(c, "PricePanel", ui::Fixed({0.5f, 1}, {0, -200}, {300, 96}), kPanel);
  ui::CreateImage(&pricePill->transform(), "CoinIcon", ui::Fixed({0, 0.5f}, {18, 0}, {60, 60}), kGold, ui::DefaultSprites().circle)
      ->raycastTarget = false;
  // The left inset of 96 clears the coin, which ends at 18 + 60 = 78.
  shop->priceText = Label(&pricePill->transform(), "priceText", ui::Stretch(96, 0, 16, 0), "0", 52.f, Color::White(),
                          TextAnchor::MiddleLeft);
  shop->priceText->fontStyle = FontStyle::Bold;

  shop->buyButton = Control(c, "BuyTool", ui::Fixed({0.5f, 1}, {-230, -50}, {420, 120}), "Buy", 56.f, kGreen,
                            [s] { if (s) s->BuyTool(); })->gameObject();
  // Kept as a Button first because LabelOf needs it to darken the text against the gold; the shop
  // then stores the whole object, as it does for the other two buttons.
  Button* video = Control(c, "WatchAd", ui::Fixed({0.5f, 1}, {230, -50}, {420, 120}), "Free with video", 44.f, kGold,
                          [s] { if (s) s->WatchAd(); });
  LabelOf(video)->color = kDarkText;
  shop->watchAdButton = video->gameObject();
  // Select covers x from -240 to 240 at the same height as Buy (-440 to -20) and the video button
  // (20 to 440). It overlaps both, so it should not be visible together with either.
  shop->selectButton = Control(c, "SelectTool", ui::Fixed({0.5f, 1}, {0, -50}, {480, 120}), "Select", 60.f, kBlue,
                               [s] { if (s) s->SelectTool(); })->gameObject();

  GameObject* congrats = nullptr;
  // Modal gives back two things: the transform to put content under, and through the last argument
  // the panel object, which the shop stores. The panel below works the same way.
  Transform* cp = Modal(c, "congratulationsPanel", {1000, 480}, "Unlocked!", &congrats);
  Label(cp, "Text", ui::Fixed({0.5f, 0}, {0, 150}, {900, 80}), "The tool is yours. Select it to play.", 44.f);
  Control(cp, "CloseCongratulationsPanel", ui::Fixed({0.5f, 1}, {0, -40}, {360, 110}), "Great", 52.f, kGreen,
          [s] { if (s) s->CloseCongratulationsPanel(); });
  shop->congratulationsPanel = congrats;

  GameObject* poor = nullptr;
  Transform* pp = Modal(c, "notEnoughCoinsPanel", {1000, 480}, "Not enough coins", &poor);
  Label(pp, "Text", ui::Fixed({0.5f, 0}, {0, 150}, {900, 80}), "Claim daily rewards or play to earn more.", 44.f);
  Control(pp, "CloseNotEnoughCoinsPanel", ui::Fixed({0.5f, 1}, {0, -40}, {360, 110}), "OK", 52.f, kGrey,
          [s] { if (s) s->CloseNotEnoughCoinsPanel(); });
  shop->notEnoughCoinsPanel = poor;

  // Set to lead on to the selection screen, not straight into the game.
  shop->loading = BuildLoadingPanel(c, kCharacterSelectionScene);
}

}  // namespace

void BuildToolSelectionScene() {
  EnsureLongLivedObjects();
  GameObject* root = CreateGameObject("ToolSelection");
  // The shop component has to exist before the two builders run, since both write into its fields
  // and the UI handlers refer to it.
  auto* shop = root->AddComponent<ToolSelection>();
  shop->toolPrices = kToolPrices;
  BuildStage(shop);
  BuildShopUi(shop);
}

}  // namespace scenes
