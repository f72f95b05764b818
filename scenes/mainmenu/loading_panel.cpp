// The loading panel's objects.
#include "scenes/mainmenu/loading_panel.h"

#include "meta/loading/loading.h"
#include "platform/ui/ui_factory.h"

namespace scenes {

using namespace eng;

// Hangs the title, bar and percentage under one oversized cover image, so switching that single
// object shows or hides them together. The Loading component on it receives the fill image, the
// text, both timings and the scene name, and the panel is switched off as the last step before it
// is returned.
GameObject* BuildLoadingPanel(Transform* canvas, const std::string& sceneName) {
  Image* cover = ui::CreateImage(canvas, "LoadingPanel", ui::Fixed({0.5f, 0.5f}, {0, 0}, {6000, 4000}), {0.08f, 0.1f, 0.14f, 1.f});
  GameObject* panel = cover->gameObject();
  Transform* p = &panel->transform();
  ui::CreateText(p, "LoadingTitle", ui::Fixed({0.5f, 0.5f}, {0, -110}, {1000, 100}), "Loading...", 64.f);
  ui::CreateImage(p, "BarBack", ui::Fixed({0.5f, 0.5f}, {0, 20}, {900, 48}), {1, 1, 1, 0.15f});
  // Same rectangle as BarBack and created after it. fillAmount is the share of the width drawn, so
  // 0.5 would show 450 of the 900 units.
  Image* fill = ui::CreateImage(p, "BarFill", ui::Fixed({0.5f, 0.5f}, {0, 20}, {900, 48}), {0.35f, 0.8f, 0.35f, 1.f});
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0.f;
  Text* percent = ui::CreateText(p, "Percentage", ui::Fixed({0.5f, 0.5f}, {0, 100}, {400, 70}), "0%", 44.f);

  auto* loading = panel->AddComponent<Loading>();
  loading->fillImage = fill;
  loading->percentageText = percent;
  loading->startPause = kLoadingPauseSeconds;
  loading->fillTime = kLoadingFillSeconds;
  loading->sceneName = sceneName;
  panel->SetActive(false);
  return panel;
}

}  // namespace scenes
