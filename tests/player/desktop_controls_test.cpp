// Keyboard and mouse reach the same components as touch: the left button holds the dig button,
// a right click taps the place button, E presses the action button, digits and the wheel choose
// materials, Escape pauses and frees the cursor.
#include <gtest/gtest.h>

#include "ads/controller/ad_constants.h"
#include "platform/core/time.h"
#include "player/controller/desktop_controls.h"
#include "player/controller/input_cover.h"
#include "tests/player/interaction_fixture.h"

namespace player_test {
namespace {

class DesktopControlsTest : public InteractionTest {
 protected:
  DesktopControls* desk = nullptr;
  int actions = 0;

  void SetUp() override {
    InteractionTest::SetUp();
    for (int i = 0; i < int(slots.size()); ++i) {
      Ref<WorldInteractor> w(wi);
      slots[i]->GetComponent<Button>()->onClick.AddListener([w, i] {
        if (w) w->SelectBlockMaterial(i);
      });
    }
    auto* action = CreateGameObject("ActionButton")->AddComponent<Button>();
    action->onClick.AddListener([this] { ++actions; });
    GameManager::instance->ActionButton = action;
    desk = CreateGameObject("Desktop")->AddComponent<DesktopControls>();
    desk->digButton = dig;
    desk->placeButton = place;
    Frames(1);
  }
  // Runs one frame with `edit` applied to the input at its start, as a backend would.
  void FrameWith(std::function<void()> edit) {
    input->feed = std::move(edit);
    Frames(1);
    input->feed = nullptr;
  }
  void TapKey(eng::Key k) {
    FrameWith([k] { Input::SetKey(k, true); });
    FrameWith([k] { Input::SetKey(k, false); });
  }
};

TEST_F(DesktopControlsTest, MouseButtonsDigAndPlace) {
  EXPECT_TRUE(Input::cursorLocked());
  LookDownAt(3, 5, 3.6f);
  FrameWith([] { Input::SetMouseButton(0, true); });
  Frames(60);
  EXPECT_TRUE(dig->isPointerDown);
  EXPECT_EQ(Cell(3, kSurface - 1, 5), stone) << "1 s is not enough";
  Frames(60);
  EXPECT_EQ(Cell(3, kSurface - 1, 5), 0);
  FrameWith([] { Input::SetMouseButton(0, false); });
  EXPECT_FALSE(dig->isPointerDown);

  LookDownAt(6, 5, 3.6f);
  FrameWith([] { Input::SetMouseButton(1, true); });
  Frames(40);  // however long the button stays down, a click is a tap
  FrameWith([] { Input::SetMouseButton(1, false); });
  EXPECT_EQ(Cell(6, kSurface, 5), wi->placeBlock);
}

TEST_F(DesktopControlsTest, KeysPressTheActionAndSelectionButtons) {
  TapKey(Key::E);
  EXPECT_EQ(actions, 1);
  TapKey(Key::Num2);
  EXPECT_EQ(wi->newBlockMatIndex, 1);
  // A locked material's key keeps the choice, and the mark with it.
  auto marked = [&](int i) { return slots[i]->transform().GetChild(0)->gameObject()->activeSelf(); };
  TapKey(Key::Num3);
  EXPECT_EQ(wi->newBlockMatIndex, 1);
  EXPECT_TRUE(marked(1));
  EXPECT_FALSE(marked(2));
  // The wheel steps among unlocked materials only: 0 and 1 by default, then 5 once unlocked.
  auto wheelDown = [&] { FrameWith([] { Input::AddScroll(-1.f); }); };
  wheelDown();
  EXPECT_EQ(wi->newBlockMatIndex, 0) << "wraps past the locked ones";
  data->SetArrayValue(data->LevelsArray, 5, 1);
  wheelDown();
  wheelDown();
  EXPECT_EQ(wi->newBlockMatIndex, 5);
  FrameWith([] { Input::AddScroll(1.f); });
  EXPECT_EQ(wi->newBlockMatIndex, 1);
}

TEST_F(DesktopControlsTest, EscapePausesAndFreesTheCursorThenResumes) {
  TapKey(Key::Escape);
  EXPECT_TRUE(GameManager::instance->isPause);
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_FALSE(Input::cursorLocked()) << "the pause panel must be clickable";

  LookDownAt(3, 5, 3.f);
  FrameWith([] { Input::SetMouseButton(0, true); });
  EXPECT_FALSE(dig->isPointerDown) << "the mouse belongs to the panel now";
  FrameWith([] { Input::SetMouseButton(0, false); });

  TapKey(Key::Escape);
  EXPECT_FALSE(GameManager::instance->isPause);
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(Input::cursorLocked());
}

TEST_F(DesktopControlsTest, ALoadingScreenOverTheGameTakesTheKeysAndThePointer) {
  GameObject* loading = CreateGameObject("LoadingPanel");
  loading->SetActive(false);
  auto* cover = CreateGameObject("Cover")->AddComponent<InputCover>();
  cover->loadingPanel = loading;
  desk->cover = cover;
  TapKey(Key::E);
  EXPECT_EQ(actions, 1) << "an inactive loading panel changes nothing";
  LookDownAt(3, 5, 3.f);
  FrameWith([] { Input::SetMouseButton(0, true); });
  ASSERT_TRUE(dig->isPointerDown);
  loading->SetActive(true);  // a respawn's loading run
  Frames(1);
  EXPECT_FALSE(dig->isPointerDown) << "the dig lets go under the loading screen";
  FrameWith([] { Input::SetMouseButton(0, false); });
  EXPECT_FALSE(Input::cursorLocked());
  for (Key k : {Key::E, Key::Num2, Key::Escape}) TapKey(k);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(wi->newBlockMatIndex, 0);
  EXPECT_FALSE(GameManager::instance->isPause);
  loading->SetActive(false);
  TapKey(Key::E);
  EXPECT_EQ(actions, 2);
  EXPECT_TRUE(Input::cursorLocked());
}

TEST_F(DesktopControlsTest, AnAdInFrontTakesThePointerAndEscapeLeavesThePauseAlone) {
  struct AdUp {
    AdUp() { AdConstants::resumeFromAds = true; }
    ~AdUp() { AdConstants::resumeFromAds = false; }
  };
  {
    AdUp ad;
    TapKey(Key::Escape);
    EXPECT_FALSE(GameManager::instance->isPause) << "no pause behind the ad";
    EXPECT_FALSE(Input::cursorLocked()) << "the ad's close control must be clickable";
    TapKey(Key::E);
    EXPECT_EQ(actions, 0);
  }
  TapKey(Key::Escape);
  EXPECT_TRUE(GameManager::instance->isPause);
  // An ad that opens over the pause (pausing shows an interstitial): Escape does not resume unseen.
  {
    AdUp ad;
    TapKey(Key::Escape);
    EXPECT_TRUE(GameManager::instance->isPause);
    EXPECT_EQ(Time::timeScale(), 0.f);
  }
  TapKey(Key::Escape);
  EXPECT_FALSE(GameManager::instance->isPause);
  EXPECT_TRUE(Input::cursorLocked());
}

}  // namespace
}  // namespace player_test
