// UiDialogs: one modal panel at a time, built from the UI factory's pieces.
#include "platform/dialogs/ui_dialogs.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"

namespace eng {
namespace {

// Shows a title, a message and a row of buttons on a canvas of its own, and reports the player's
// choice through a callback. The alert and the review prompt differ only in the choices they hand
// to Show, which builds the panel and returns at once; the answer arrives later, from a button's
// click. A review takes two calls: the request hands out a nonzero id, and the launch refuses an
// id of 0 without drawing anything.
constexpr int kDialogSortingOrder = 1000;  // above every scene canvas

class UiDialogs final : public INativeUI {
 public:
  void ShowAlert(const std::string& title, const std::string& message, const std::string& button,
                 std::function<void()> onClose) override {
    Show(title, message, {{button, std::move(onClose)}});
  }
  void RequestReviewFlow(std::function<void(ReviewError, ReviewInfo)> done) override {
    if (done) done(ReviewError::NoError, ReviewInfo{++nextId_});
  }
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewError)> done) override {
    if (info.id == 0) {
      if (done) done(ReviewError::InvalidRequest);
      return;
    }
    // Makes one callback per outcome, each holding its own copy of done, because the click comes
    // after this method has returned.
    auto answer = [done](ReviewError e) {
      return [done, e] {
        if (done) done(e);
      };
    };
    Show("Enjoying the game?", "Tell other players what you think.",
         {{"Not now", answer(ReviewError::Canceled)}, {"Rate", answer(ReviewError::NoError)}});
  }

 private:
  struct Choice {
    std::string label;
    std::function<void()> then;
  };

  // Builds the panel; the chosen button destroys it first, then runs its action.
  void Show(const std::string& title, const std::string& message, std::vector<Choice> choices) {
    GameObject* root = ui::CreateCanvas("NativeDialog", kDialogSortingOrder);
    if (Canvas* c = root->GetComponent<Canvas>()) c->expand = true;
    DontDestroyOnLoad(root);
    Transform* r = &root->transform();
    ui::CreateImage(r, "Dim", ui::Fixed({0.5f, 0.5f}, {0, 0}, {6000, 4000}), {0.f, 0.f, 0.f, 0.55f});
    Image* panel = ui::CreatePanel(r, "DialogPanel", ui::Fixed({0.5f, 0.5f}, {0, 0}, {1000, 440}), {0.95f, 0.95f, 0.97f, 1.f});
    Transform* p = &panel->transform();
    const Color ink{0.1f, 0.1f, 0.12f, 1.f};
    Text* t = ui::CreateText(p, "DialogTitle", ui::Fixed({0.5f, 0}, {0, 30}, {920, 80}), title, 56.f, ink);
    t->fontStyle = FontStyle::Bold;
    ui::CreateText(p, "DialogMessage", ui::Fixed({0.5f, 0}, {0, 130}, {920, 140}), message, 42.f, ink);
    const float width = 360.f, gap = 40.f;
    // Needs at least one choice, since the unsigned count minus one would wrap. Two choices span 2
    // * 360 + 40 = 760, which centres the buttons at x = -200 and 200.
    const float span = choices.size() * width + (choices.size() - 1) * gap;
    Ref<GameObject> self(root);
    for (size_t i = 0; i < choices.size(); ++i) {
      const float x = -span / 2.f + width / 2.f + i * (width + gap);
      Button* b = ui::CreateButton(p, "DialogButton(" + choices[i].label + ")", ui::Fixed({0.5f, 1}, {x, -36}, {width, 110}),
                                   choices[i].label, 48.f, {0.22f, 0.55f, 0.95f, 1.f});
      std::function<void()> then = choices[i].then;
      // Captures copies, as Show's locals are gone by the time of a click.
      b->onClick.AddListener([self, then] {
        if (!self) return;
        Destroy(self.get());
        if (then) then();
      });
    }
  }
  int64_t nextId_ = 0;
};

}  // namespace

std::unique_ptr<INativeUI> CreateUiDialogs() { return std::make_unique<UiDialogs>(); }

}  // namespace eng
