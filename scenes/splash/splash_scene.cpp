// Objects of the splash: the title over a little wall of blocks, and the timed loader.
#include "scenes/splash/splash_scene.h"

#include "meta/loading/load_scene_manager.h"
#include "platform/ui/ui_factory.h"
#include "scenes/mainmenu/long_lived_objects.h"
#include "scenes/menus/menu_widgets.h"

namespace scenes {

using namespace eng;

void BuildSplashScene() {
  EnsureLongLivedObjects();

  GameObject* canvasObj = menu::MenuCanvas("SplashCanvas");
  Transform* c = &canvasObj->transform();
  menu::SkyBackground(c);
  // A few blocks stacked in the middle of the grass: grass, dirt, stone and a gold one on top.
  const Color kBlocks[4] = {{0.35f, 0.68f, 0.25f, 1.f}, {0.55f, 0.4f, 0.25f, 1.f}, {0.5f, 0.5f, 0.52f, 1.f}, menu::kGold};
  const Vec2 kCells[6] = {{-1, 0}, {0, 0}, {1, 0}, {-0.5f, 1}, {0.5f, 1}, {0, 2}};
  const int kColour[6] = {1, 2, 1, 0, 0, 3};
  for (int i = 0; i < 6; ++i) {
    Image* b = ui::CreateImage(c, "Block", ui::Fixed({0.5f, 0}, {kCells[i].x * 130.f, 740.f - kCells[i].y * 130.f}, {124, 124}),
                               kBlocks[kColour[i]]);
    b->raycastTarget = false;
  }
  Text* title = ui::CreateText(c, "Title", ui::Fixed({0.5f, 0}, {0, 170}, {1400, 220}), "<b>Brikora</b>", 170.f);
  title->shadow = true;
  title->shadowOffset = {7, 7};
  menu::Label(c, "Tagline", ui::Fixed({0.5f, 0}, {0, 390}, {1400, 70}), "Dig, build and explore", 52.f, {1, 1, 1, 0.9f});

  GameObject* loader = CreateGameObject("LoadSceneManager");
  loader->AddComponent<LoadSceneManager>();  // "MainMenu" after 3 s of game time
}

}  // namespace scenes
