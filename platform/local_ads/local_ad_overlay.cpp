// LocalAdOverlay: building and refreshing the ad canvas.
#include "platform/local_ads/local_ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/local_ads/local_ad_network.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_factory.h"

namespace eng {
namespace {

// Creative colours, one per invented product (LocalAdNetwork::CreativeName).
constexpr Color kCreativeColors[LocalAdNetwork::kCreativeCount] = {
    {0.93f, 0.36f, 0.18f, 1}, {0.55f, 0.38f, 0.75f, 1}, {0.95f, 0.72f, 0.2f, 1},
    {0.2f, 0.6f, 0.85f, 1},   {0.25f, 0.7f, 0.45f, 1},  {0.15f, 0.5f, 0.45f, 1},
};

// Wraps the index so that a negative one stays in the table: c = -1 gives ((-1 % 6) + 6) % 6 = 5,
// and c = 7 gives 1. CreativeName and CreativeTagline wrap the same way, so colour and text keep
// to one product.
Color CreativeColor(int c) { return kCreativeColors[((c % 6) + 6) % 6]; }

// Dark text on a light creative, white on a dark one.
Color TextOn(Color bg) {
  // Weighted by how bright the eye finds each channel. The yellow creative (0.95, 0.72, 0.2) comes
  // to about 0.73 and takes dark text; the orange one (0.93, 0.36, 0.18) to about 0.51 and takes
  // white.
  float luminance = 0.299f * bg.r + 0.587f * bg.g + 0.114f * bg.b;
  return luminance > 0.6f ? Color{0.1f, 0.1f, 0.14f, 1} : Color::White();
}

// Sync calls this for each panel after every network step, so the object is touched only when its
// state really changes. A null reference is skipped.
void SetActive(const Ref<GameObject>& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

// Creates the whole canvas once, on the first Sync that has something to show. The texts start
// empty, and the banner and rectangle sizes are only starting values for a density of 1.5 (50 dp =
// 75 px); Sync sets the real ones while each is visible.
void LocalAdOverlay::Build() {
  GameObject* root = ui::CreateCanvas("LocalAdOverlay", kSortingOrder);
  // An ad's state lives in the network, not in a scene, so its canvas has to survive a scene
  // change too.
  DontDestroyOnLoad(root);
  root_ = root;
  Transform* t = &root->transform();

  // Banner strip: 50 dp tall, its width and edge from the banner's settings.
  Image* bannerBg = ui::CreateImage(t, "AdBanner", ui::Fixed({0.5f, 1.f}, {0, 0}, {640, 75}), {0.1f, 0.1f, 0.12f, 1});
  banner_ = bannerBg->gameObject();
  bannerBg_ = bannerBg;
  bannerText_ = ui::CreateText(&bannerBg->transform(), "AdBannerText", ui::Stretch(12, 4, 12, 4), "", 24.f);
  // Name and tagline share the strip: a tagline that wraps on a narrow banner shrinks the text
  // so that every line shows.
  bannerText_->bestFit = true;
  bannerText_->minFontSize = 14.f;

  // Medium rectangle: 300 x 250 dp.
  Image* mrecBg = ui::CreateImage(t, "AdMrec", ui::Fixed({0.5f, 0.5f}, {0, 0}, {450, 375}), {1, 1, 1, 1});
  mrec_ = mrecBg->gameObject();
  mrecBg_ = mrecBg;
  mrecText_ = ui::CreateText(&mrecBg->transform(), "AdMrecTitle", ui::Stretch(16, 40, 16, 160), "", 40.f);
  mrecTagline_ = ui::CreateText(&mrecBg->transform(), "AdMrecTagline", ui::Stretch(16, 220, 16, 40), "", 26.f);
  ui::CreateText(&mrecBg->transform(), "AdMrecMark", ui::Fixed({0.f, 0.f}, {6, 4}, {60, 30}), "Ad", 22.f,
                 {0, 0, 0, 0.7f}, TextAnchor::UpperLeft);

  // Full-screen ad: a backdrop that takes every touch, the creative, the countdown and close.
  Image* backdrop = ui::CreateImage(t, "AdFullScreen", ui::Stretch(), {0.02f, 0.02f, 0.04f, 0.96f});
  full_ = backdrop->gameObject();
  Transform* ft = &backdrop->transform();
  Image* creative = ui::CreatePanel(ft, "AdCreative", ui::Stretch(260, 140, 260, 140), {1, 1, 1, 1});
  fullCreative_ = creative;
  fullTitle_ = ui::CreateText(&creative->transform(), "AdTitle", ui::Stretch(40, 120, 40, 380), "", 96.f);
  fullTagline_ = ui::CreateText(&creative->transform(), "AdTagline", ui::Stretch(40, 420, 40, 160), "", 48.f);
  kind_ = ui::CreateText(ft, "AdKind", ui::Fixed({0.f, 0.f}, {40, 30}, {600, 70}), "", 40.f, {1, 1, 1, 0.8f},
                         TextAnchor::UpperLeft);
  countdown_ = ui::CreateText(ft, "AdCountdown", ui::Fixed({0.5f, 0.f}, {0, 30}, {800, 80}), "", 52.f);
  Button* close = ui::CreateButton(ft, "AdCloseButton", ui::Fixed({1.f, 0.f}, {-30, 30}, {220, 90}), "Close", 40.f,
                                   {0.3f, 0.3f, 0.34f, 1});
  close_ = close;
  // The caption is looked up as the button's child "Text"; without it closeLabel_ stays null and
  // Sync leaves the caption alone.
  Transform* label = close->transform().Find("Text");
  closeLabel_ = label ? label->gameObject()->GetComponent<Text>() : nullptr;
  // The click handlers capture the network, not this overlay. They change or queue state there,
  // and the screen follows at the next Sync.
  LocalAdNetwork* net = &network_;
  close->onClick.AddListener([net] { net->CloseFullScreen(); });
  if (auto* b = creative->gameObject()->AddComponent<Button>()) b->onClick.AddListener([net] { net->ClickAd(); });

  // Debugger: every format's state, with a close control.
  Image* dbg = ui::CreatePanel(t, "AdDebugger", ui::Fixed({0.5f, 0.5f}, {0, 0}, {1100, 620}), {0.12f, 0.13f, 0.16f, 0.97f});
  debugger_ = dbg->gameObject();
  debuggerText_ = ui::CreateText(&dbg->transform(), "AdDebuggerText", ui::Stretch(40, 40, 40, 140), "", 34.f,
                                 Color::White(), TextAnchor::UpperLeft);
  Button* dclose = ui::CreateButton(&dbg->transform(), "AdDebuggerClose", ui::Fixed({0.5f, 1.f}, {0, -30}, {260, 80}),
                                    "Close", 36.f);
  dclose->onClick.AddListener([net] { net->CloseDebugger(); });
}

// Runs at the end of LocalAdNetwork::Update, after the listener has been told of the queued
// events, so whatever a listener shows or hides in response is drawn in the same step. State is
// only read here, never written back.
void LocalAdOverlay::Sync() {
  const auto& bannerSlot = network_.slot(AdFormat::Banner);
  const auto& mrecSlot = network_.slot(AdFormat::MediumRectangle);
  const LocalAdNetwork::FullScreen* fs = network_.fullScreen();
  bool any = bannerSlot.visible || mrecSlot.visible || fs || network_.debuggerOpen();
  if (!root_) {
    if (!any || !Engine::Current()) return;
    Build();
  }
  const float d = network_.ScreenDensity();

  SetActive(banner_, bannerSlot.visible);
  if (bannerSlot.visible && bannerBg_) {
    auto* rt = banner_->GetComponent<RectTransform>();
    // The same height BannerLayout reports to the game, so the two must change together. An anchor
    // y of 0 is the top edge and 1 the bottom.
    float h = 50.f * d;
    bool top = bannerSlot.position == AdPosition::TopCenter;
    if (rt) rt->SetFixed({0.5f, top ? 0.f : 1.f}, {0, 0}, {bannerSlot.widthPx, h});
    // The banner's own background colour shows where the creative leaves room.
    const float* bg = bannerSlot.background;
    // Alpha 0, the slot's default, means no background was set, and the strip takes the creative's
    // colour. The text colour below is picked from the result, so it must come after this.
    bannerBg_->color = bg[3] > 0 ? Color{bg[0], bg[1], bg[2], bg[3]} : CreativeColor(bannerSlot.creative);
    bannerText_->text = std::string(LocalAdNetwork::CreativeName(bannerSlot.creative)) + "\n" +
                        LocalAdNetwork::CreativeTagline(bannerSlot.creative);
    bannerText_->color = TextOn(bannerBg_->color);
  }

  SetActive(mrec_, mrecSlot.visible);
  if (mrecSlot.visible && mrecBg_) {
    auto* rt = mrec_->GetComponent<RectTransform>();
    Vec2 size{300.f * d, 250.f * d};
    if (rt) {
      // A point wins over the position until SetPosition clears it. Points are in dp from the top
      // left: (100, 50) at density 1.5 lands at (150, 75) px.
      if (mrecSlot.atPoint) rt->SetFixed({0.f, 0.f}, {mrecSlot.pointX * d, mrecSlot.pointY * d}, size);
      else if (mrecSlot.position == AdPosition::TopCenter) rt->SetFixed({0.5f, 0.f}, {0, 0}, size);
      else if (mrecSlot.position == AdPosition::BottomCenter) rt->SetFixed({0.5f, 1.f}, {0, 0}, size);
      else rt->SetFixed({0.5f, 0.5f}, {0, 0}, size);
    }
    mrecBg_->color = CreativeColor(mrecSlot.creative);
    mrecText_->text = LocalAdNetwork::CreativeName(mrecSlot.creative);
    mrecTagline_->text = LocalAdNetwork::CreativeTagline(mrecSlot.creative);
    mrecText_->color = mrecTagline_->color = TextOn(mrecBg_->color);
  }

  SetActive(full_, fs != nullptr);
  if (fs && fullCreative_) {
    double elapsed = network_.now() - fs->openedAt;
    // Rounded up, so a 3 s ad reads 3 at 0.2 s elapsed and reaches 0 only at its end. The small
    // subtraction keeps floating-point noise just above a whole second from showing one second too
    // many.
    int left = std::max(0, int(std::ceil(fs->length - elapsed - 1e-6)));
    // The same condition CloseFullScreen checks, so the button comes alive just when a press would
    // be accepted.
    bool closable = elapsed >= fs->closableAfter;
    fullCreative_->color = CreativeColor(fs->creative);
    fullTitle_->text = LocalAdNetwork::CreativeName(fs->creative);
    fullTagline_->text = LocalAdNetwork::CreativeTagline(fs->creative);
    fullTitle_->color = fullTagline_->color = TextOn(fullCreative_->color);
    switch (fs->format) {
      case AdFormat::Rewarded:
        kind_->text = "Rewarded video";
        countdown_->text = "Reward in " + std::to_string(left) + " s";
        break;
      case AdFormat::AppOpen:
        kind_->text = "Ad";
        countdown_->text = "Closes in " + std::to_string(left) + " s";
        break;
      default:
        kind_->text = "Ad";
        // With the default interstitial (3 s, closable after 2 s), 0.5 s elapsed reads "Skip in 2
        // s" and 2.5 s reads "Closes in 1 s".
        countdown_->text = closable ? "Closes in " + std::to_string(left) + " s"
                                    : "Skip in " + std::to_string(std::max(1, int(std::ceil(fs->closableAfter - elapsed)))) + " s";
        break;
    }
    if (close_) close_->interactable = closable;
    // "Skip" warns that closing a rewarded ad now forfeits the reward, which is paid only once the
    // full length has run.
    if (closeLabel_) closeLabel_->text = fs->format == AdFormat::Rewarded && left > 0 ? "Skip" : "Close";
  }

  SetActive(debugger_, network_.debuggerOpen());
  // The lines are fetched anew at each Sync while the panel is open, so load states change in
  // view.
  if (network_.debuggerOpen() && debuggerText_) {
    std::string text;
    for (const std::string& line : network_.DebuggerLines()) text += line + "\n";
    debuggerText_->text = text;
  }
}

}  // namespace eng
