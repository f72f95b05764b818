// The desktop dialogs: an alert closes with its button, and the review prompt's two buttons end
// the launch with success or Canceled; each dialog lies above every other canvas and takes the
// click there.
#include <gtest/gtest.h>

#include <optional>

#include "platform/dialogs/ui_dialogs.h"
#include "tests/ui/ui_fixture.h"

namespace eng::testing_ui {
namespace {

using DialogsTest = UITest;

// The centre of the visible button named `name`, in pixels.
std::optional<Vec2> Centre(UISystem* ui, const std::string& name) {
  for (const auto& b : ui->VisibleButtons())
    if (b.name == name) return Vec2{b.rect.x + b.rect.w * 0.5f, b.rect.y + b.rect.h * 0.5f};
  return std::nullopt;
}

TEST_F(DialogsTest, AnAlertClosesWithItsButtonAndTheScreenBelowStaysUntouched) {
  std::unique_ptr<INativeUI> dialogs = CreateUiDialogs();
  int below = 0, closed = 0;
  GameObject* canvas = ui::CreateCanvas("Scene", 10);
  Button* under = ui::CreateButton(&canvas->transform(), "Under", ui::Stretch(), "under");
  under->onClick.AddListener([&] { ++below; });
  dialogs->ShowAlert("No Internet Connection", "Check Your Internet Connection And Try Again.", "OK", [&] { ++closed; });
  Frame();
  auto ok = Centre(ui, "DialogButton(OK)");
  ASSERT_TRUE(ok);
  Click(*ok);
  Frame();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(below, 0) << "the dialog takes the press";
  EXPECT_FALSE(Centre(ui, "DialogButton(OK)")) << "gone once closed";
}

TEST_F(DialogsTest, TheReviewPromptSucceedsOnRateAndFailsOnNotNow) {
  std::unique_ptr<INativeUI> dialogs = CreateUiDialogs();
  for (const char* button : {"DialogButton(Rate)", "DialogButton(Not now)"}) {
    SCOPED_TRACE(button);
    std::optional<ReviewError> requested, launched;
    ReviewInfo info;
    dialogs->RequestReviewFlow([&](ReviewError e, ReviewInfo i) {
      requested = e;
      info = i;
    });
    ASSERT_EQ(requested, ReviewError::NoError);
    dialogs->LaunchReviewFlow(info, [&](ReviewError e) { launched = e; });
    Frame();
    EXPECT_FALSE(launched) << "open until the player answers";
    auto b = Centre(ui, button);
    ASSERT_TRUE(b);
    Click(*b);
    Frame();
    EXPECT_EQ(launched, std::string(button) == "DialogButton(Rate)" ? ReviewError::NoError : ReviewError::Canceled);
  }
  std::optional<ReviewError> bad;
  dialogs->LaunchReviewFlow(ReviewInfo{}, [&](ReviewError e) { bad = e; });
  EXPECT_EQ(bad, ReviewError::InvalidRequest) << "a launch without a requested flow";
}

}  // namespace
}  // namespace eng::testing_ui
