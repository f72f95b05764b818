// The assembled HUD's layout at the window shapes of desktops, phones and tablets: the desktop
// key caps beside the HUD buttons stay whole while the objective panel is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/managers/ui_manager.h"

namespace {
using namespace game_test;

// Works on the "Game" scene with the UI system added, and compares screen rectangles once some
// frames have run.
class HudLayoutTest : public GameSceneFixture {
 protected:
  void SetUp() override {
    GameSceneFixture::SetUp();
    engine.AddSystem(std::make_unique<eng::UISystem>());
  }
  // A null object or one without a RectTransform gives a default rect, not a crash, so the test
  // asserts that its objects exist before it measures them.
  static eng::UIRect ScreenRect(eng::GameObject* g) {
    auto* rt = g ? g->GetComponent<eng::RectTransform>() : nullptr;
    return rt ? rt->screenRect() : eng::UIRect{};
  }
  // The strict comparisons let rects share an edge: one from x 0 to 10 and one starting at x 10 do
  // not overlap, since 10 < 10 is false.
  static bool Overlap(const eng::UIRect& a, const eng::UIRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
};

TEST_F(HudLayoutTest, NoKeyCapIsCutByTheObjectivePanel) {
  for (eng::Vec2 size : {eng::Vec2{1280, 720}, eng::Vec2{854, 480}, eng::Vec2{1024, 768}, eng::Vec2{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
    // Set before the load, so the scene is built and laid out at this size from its first frame.
    eng::Input::SetScreenSize(size);
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Game"));
    // The objective panel opens a moment after the scene starts, so the checks have to wait for
    // it.
    RunFor(0.3f);
    ASSERT_NE(UIManager::Instance, nullptr);
    eng::GameObject* objective = UIManager::Instance->objectivePanel.get();
    ASSERT_TRUE(objective && objective->activeInHierarchy());
    eng::Transform* box = objective->transform().Find("Panel");
    ASSERT_NE(box, nullptr);
    const eng::UIRect panel = ScreenRect(box->gameObject());
    int caps = 0;
    for (const char* button : {"PauseButton", "WatchCoinsButton", "ToolButton", "BlackHoleButton"}) {
      eng::GameObject* b = eng::Find(button);
      eng::Transform* cap = b ? b->transform().Find("KeyHint") : nullptr;
      ASSERT_NE(cap, nullptr) << button;
      // A hidden cap is skipped without failing here; the count after the loop catches it.
      if (!cap->gameObject()->activeInHierarchy()) continue;
      ++caps;
      const eng::UIRect r = ScreenRect(cap->gameObject());
      EXPECT_FALSE(Overlap(r, panel)) << button << "'s key cap at x " << r.x << ", y " << r.y << " meets the panel from x "
                                      << panel.x << " to " << panel.x + panel.w << ", y " << panel.y;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= size.x && r.y + r.h <= size.y) << button << " off screen";
    }
    EXPECT_EQ(caps, 4) << "a desktop shows every key cap";
  }
}

}  // namespace
