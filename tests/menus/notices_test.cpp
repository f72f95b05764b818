// The menus' short notices, reached with real SDL clicks: a link that does not open says so
// (More Games, Privacy, Rate Us), and the locked-item notice of the selection screen shows clear
// of the panel's title and of the medium-rectangle ad below it, at the window sizes of phones and desktops.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "meta/menus/main_menu.h"
#include "platform/host/sdl_input.h"
#include "platform/local_ads/local_ad_network.h"
#include "platform/services/services.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "tests/menus/menus_fixture.h"

namespace menus_test {
namespace {

// Pushes mouse events into SDL's queue, aimed where the UI system has laid the buttons out, then
// reads the resulting notice back from the scene by object name. The fixture adds SDL input, UI
// and local-ad systems to the engine and marks the first run as done before a scene loads. Frames
// must run between a load or a resize and the next click, because the click position comes from
// the current layout. What is not showing reads as empty text or a zero rectangle.
class NoticesTest : public MenuTest {
 protected:
  eng::UISystem* ui = nullptr;
  eng::Vec2 screen{1280, 720};

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Events still queued from before this test would otherwise arrive as input in its first
    // frames.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    MenuTest::SetUp();
    engine.AddSystem(std::make_unique<eng::SdlInputSystem>());
    ui = engine.AddSystem(std::make_unique<eng::UISystem>());
    engine.AddSystem(std::make_unique<eng::LocalAdNetworkSystem>());
    eng::Input::SetScreenSize(screen);
    // Written after the base SetUp has pointed storage at the temporary folder, so the key lands
    // there.
    eng::Settings::SetInt(MainMenu::kFirstRunKey, 1);
  }
  // The base goes down first, while SDL events are still up; the quit then balances the one init
  // in SetUp.
  void TearDown() override {
    MenuTest::TearDown();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  void Screen(eng::Vec2 size) {
    screen = size;
    eng::Input::SetScreenSize(size);
  }
  // A left click on the centre of a visible button, press and release between two frames.
  void ClickOn(const std::string& name) {
    std::optional<eng::Vec2> at;
    for (const auto& b : ui->VisibleButtons())
      if (b.name == name) at = eng::Vec2{b.rect.x + b.rect.w * 0.5f, b.rect.y + b.rect.h * 0.5f};
    // A failed ASSERT returns from this helper only; the calling test carries on, with the failure
    // recorded.
    ASSERT_TRUE(at) << name << " is not a visible button";
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = int(at->x);
      e.button.y = int(at->y);
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    Frame();
  }
  // Reads the Text on the bar's first child. A null bar gives "", so a missing notice fails the
  // comparison instead of crashing.
  static std::string TextOf(eng::GameObject* bar) {
    eng::Transform* first = bar ? bar->transform().GetChild(0) : nullptr;
    auto* t = first ? first->gameObject()->GetComponent<eng::Text>() : nullptr;
    return t ? t->text : "";
  }
  static eng::UIRect ScreenRect(const std::string& name) {
    eng::GameObject* g = Shown(name);
    auto* rt = g ? g->GetComponent<eng::RectTransform>() : nullptr;
    return rt ? rt->screenRect() : eng::UIRect{};
  }
};

TEST_F(NoticesTest, ALinkThatDoesNotOpenSaysSoAndOneThatOpensSaysNothing) {
  auto device = std::make_unique<eng::NullDevice>();
  // Ownership moves to Services; d only borrows, and is not used once the desktop device is set
  // below.
  eng::NullDevice* d = device.get();
  eng::Services::SetDevice(std::move(device));
  Load("MainMenu");
  Frame();
  for (const char* link : {"OnMoreGamesButtonClick", "OnPrivacyButtonClick", "OnRateUsButtonClick"}) {
    d->linksOpen = true;
    ClickOn(link);
    EXPECT_EQ(Shown("noticeBar"), nullptr) << link << " opened: nothing to say";
    d->linksOpen = false;
    ClickOn(link);
    EXPECT_EQ(TextOf(Shown("noticeBar")), MainMenu::kLinkFailedText) << link;
    // The wait also clears the bar for the next link, whose first check expects no notice.
    RunFor(MainMenu::kNoticeSeconds + 0.1f);
    EXPECT_EQ(Shown("noticeBar"), nullptr) << "the notice goes after a few seconds";
  }
  // The desktop's own opener, where none is installed: the same notice.
  eng::Services::SetDevice(eng::CreateDesktopDevice("brikora-test-no-such-opener"));
  ClickOn("OnPrivacyButtonClick");
  EXPECT_EQ(TextOf(Shown("noticeBar")), MainMenu::kLinkFailedText);
}

TEST_F(NoticesTest, TheLockedNoticeShowsClearOfTheTitleAndTheMediumRectangle) {
  auto net = std::make_unique<eng::LocalAdNetwork>(eng::LocalAdBehaviour::Defaults(), /*overlay=*/true);
  eng::LocalAdNetwork* n = net.get();
  eng::Services::SetAdMediation(std::move(net));
  bool ready = false;
  n->Initialize("key", [&ready](bool) { ready = true; });
  // The callback writes to the local ready by reference, so the test waits for it here.
  ASSERT_GT(RunUntil([&] { return ready; }, 3.f), 0.f);
  n->SetPosition(eng::AdFormat::MediumRectangle, "mrec", eng::AdPosition::BottomCenter);
  n->Create(eng::AdFormat::MediumRectangle, "mrec");
  n->Load(eng::AdFormat::MediumRectangle, "mrec");
  ASSERT_GT(RunUntil([&] { return n->IsReady(eng::AdFormat::MediumRectangle, "mrec"); }, 5.f), 0.f);
  n->Show(eng::AdFormat::MediumRectangle, "mrec", "MRec");
  Load("CharacterSelection");
  for (eng::Vec2 size : {eng::Vec2{1280, 720}, eng::Vec2{854, 480}, eng::Vec2{2400, 1080}, eng::Vec2{1024, 768}}) {
    Screen(size);
    // Lets the layout follow the new size; otherwise ClickOn would aim at the button's old place.
    RunFor(0.1f);
    ClickOn("OnCharacterButtonClick(3)");  // a face still locked on a fresh install
    // One more frame, so that the notice the click has just brought up is laid out before it is
    // measured.
    Frame();
    ASSERT_EQ(TextOf(Shown("notification")), "Selected Item is locked");
    const eng::UIRect note = ScreenRect("notification"), ad = ScreenRect("AdMrec");
    // A missing ad would give a zero rectangle, and the overlap check could then pass without
    // testing anything.
    ASSERT_GT(ad.w, 0.f) << "the medium rectangle shows";
    eng::GameObject* panel = Shown("selectionPanels(0)");
    eng::Transform* titleT = panel ? panel->transform().Find("Title") : nullptr;
    ASSERT_NE(titleT, nullptr);
    const eng::UIRect title = titleT->gameObject()->GetComponent<eng::RectTransform>()->screenRect();
    // Strict comparisons: rectangles that only touch do not overlap. A notice at y 100 to 140 is
    // clear of an ad starting at y 140, but not of one starting at 139.
    const auto overlap = [](const eng::UIRect& a, const eng::UIRect& b) {
      return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    EXPECT_FALSE(overlap(note, ad)) << size.x << "x" << size.y << ": notice at y " << note.y << ".." << note.y + note.h
                                    << ", ad from y " << ad.y;
    EXPECT_FALSE(overlap(note, title)) << size.x << "x" << size.y << ": notice at y " << note.y << ".."
                                       << note.y + note.h << ", title to y " << title.y + title.h;
    EXPECT_GE(note.y, 0.f);
    EXPECT_LE(note.y + note.h, size.y);
  }
}

}  // namespace
}  // namespace menus_test
