// LocalAdNetwork: an ad mediation service of our own. It fills, fails and shows ads as its
// behaviour file says (ads.json: fill rate, load latency, load-failure codes, display failures,
// revenue and length per format), draws what a player sees through LocalAdOverlay (banner strip,
// medium-rectangle box, full-screen ads with a countdown and a close control) and delivers every
// notification on the main thread from Update, which an engine system calls once per frame.
// All its waits run on the engine's unscaled clock: an ad plays on while the game is paused.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/ad_mediation.h"

namespace eng {

// How one format behaves; times in seconds of real time, revenue in US dollars per impression.
struct LocalAdFormatBehaviour {
  double fill = 1.0;                  // share of loads that fill, 0..1 (spread evenly, no dice)
  double latency = 1.0;               // from a load request to its result
  std::vector<std::string> failures;  // error codes the next loads fail with, in order, before fill applies
  int displayFailures = 0;            // the next this many shows fail to display
  double revenue = 0.002;
  double length = 0;                  // full-screen: how long the ad runs until it closes itself
  double closableAfter = 0;           // full-screen: when the close control starts to work
  double refresh = 30;                // banner and medium rectangle: a shown one reloads this often
};

struct LocalAdBehaviour {
  double initSeconds = 0.25;  // from Initialize to its completion
  float density = 1.5f;       // screen pixels per density-independent unit
  std::array<LocalAdFormatBehaviour, kAdFormatCount> formats;
  LocalAdFormatBehaviour& operator[](AdFormat f) { return formats[size_t(f)]; }
  const LocalAdFormatBehaviour& operator[](AdFormat f) const { return formats[size_t(f)]; }
  // Every format fills after about a second; a rewarded video runs 5 s, an interstitial 3 s
  // (closable after 2 s), an app-open ad 3 s (closable at once).
  static LocalAdBehaviour Defaults();
};

// ads.json: {"initSeconds": s, "density": d, "banner"|"mrec"|"interstitial"|"rewarded"|"app_open":
//   {"fill", "latency", "failures": [code...], "displayFailures", "revenue", "length", "closableAfter", "refresh"}}
// Keys left out keep their defaults. A malformed document is refused whole (false, *error says why).
bool ParseLocalAdBehaviour(const std::string& text, LocalAdBehaviour& out, std::string* error);
// Reads `path`: a missing file gives the defaults quietly; an unreadable or malformed one is
// logged and gives the defaults.
LocalAdBehaviour LoadLocalAdBehaviour(const std::string& path);

class LocalAdOverlay;

class LocalAdNetwork final : public IAdMediation {
 public:
  explicit LocalAdNetwork(LocalAdBehaviour behaviour = LocalAdBehaviour::Defaults(), bool drawOverlay = true);
  ~LocalAdNetwork() override;

  // --- IAdMediation ---
  void Initialize(const std::string& accountKey, std::function<void(bool ok)> done) override;
  void SetConsent(bool hasUserConsent, bool isAgeRestricted, bool doNotSell) override;
  void Create(AdFormat format, const std::string& adUnit) override;
  void Load(AdFormat format, const std::string& adUnit) override;
  bool IsReady(AdFormat format, const std::string& adUnit) override;
  void Show(AdFormat format, const std::string& adUnit, const std::string& placement) override;
  void Hide(AdFormat format, const std::string& adUnit) override;
  void SetListener(std::function<void(const AdEvent&)> listener) override;
  void SetExtraParameter(const std::string& key, const std::string& value) override;
  void SetAdUnitExtraParameter(AdFormat, const std::string&, const std::string& key, const std::string& value) override;
  void SetPlacement(AdFormat format, const std::string& adUnit, const std::string& placement) override;
  void SetPosition(AdFormat format, const std::string& adUnit, AdPosition position) override;
  void SetPoint(AdFormat format, const std::string& adUnit, float xDp, float yDp) override;
  void SetBannerWidth(const std::string& adUnit, float widthPx) override;
  void SetBannerBackground(const std::string& adUnit, float r, float g, float b, float a) override;
  AdRect BannerLayout(const std::string& adUnit) override;
  void ShowDebugger() override;
  float ScreenDensity() override { return behaviour_.density; }

  // --- Frame step ---
  // Advances to `now` (seconds on the engine's unscaled clock): finishes start-up and loads,
  // runs the full-screen countdown, then delivers the queued notifications in order.
  void Update(double now);

  // --- What the player does on the overlay (its controls call these) ---
  void CloseFullScreen();  // the close control; before the end of a rewarded video it pays nothing
  void ClickAd();          // a tap on the creative of the ad in front
  void CloseDebugger();

  // --- State, for the overlay and tests ---
  struct Slot {
    std::string adUnit;
    bool created = false;
    bool loading = false;
    double loadDoneAt = 0;
    bool ready = false;       // loaded and not yet shown (full-screen) / has a creative (banner, MREC)
    bool visible = false;     // banner / MREC on screen
    bool wantVisible = false; // banner / MREC asked to show, waiting for a creative
    double refreshAt = 0;
    int loads = 0;            // load requests finished (fill spreading)
    size_t nextFailure = 0;
    int displayFailuresUsed = 0;
    int creative = 0;         // which invented product the current creative shows
    std::string placement;
    AdPosition position = AdPosition::BottomCenter;
    bool atPoint = false;
    float pointX = 0, pointY = 0;  // density-independent units
    float widthPx = 320;
    float background[4] = {0, 0, 0, 0};
  };
  struct FullScreen {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnit, placement;
    double openedAt = 0, length = 0, closableAfter = 0;
    int creative = 0;
    bool rewardGiven = false;
  };
  const Slot& slot(AdFormat f) const { return slots_[size_t(f)]; }
  const FullScreen* fullScreen() const { return fullScreen_ ? &*fullScreen_ : nullptr; }
  bool initialized() const { return initialized_; }
  bool debuggerOpen() const { return debuggerOpen_; }
  double now() const { return now_; }
  const LocalAdBehaviour& behaviour() const { return behaviour_; }
  // One line per format: its unit, whether it loads, is ready, is shown.
  std::vector<std::string> DebuggerLines() const;
  // The invented product a creative advertises.
  static const char* CreativeName(int creative);
  static const char* CreativeTagline(int creative);
  static constexpr int kCreativeCount = 6;

 private:
  Slot& S(AdFormat f) { return slots_[size_t(f)]; }
  void Emit(AdEvent::Kind kind, AdFormat f, const std::string& error = {});
  void FinishLoad(AdFormat f);
  void Reveal(AdFormat f);  // a banner or MREC with a creative goes on screen
  void CloseFullScreenNow(bool watchedToEnd);
  // Takes or releases the application pause of a full-screen ad on the running engine.
  void HoldPause(bool held);

  LocalAdBehaviour behaviour_;
  std::array<Slot, kAdFormatCount> slots_{};
  std::optional<FullScreen> fullScreen_;
  std::function<void(const AdEvent&)> listener_;
  std::vector<AdEvent> queue_;
  std::function<void(bool)> initDone_;
  double initAt_ = -1;
  bool initialized_ = false;
  bool debuggerOpen_ = false;
  double now_ = 0;
  int nextCreative_ = 0;
  bool holdsPause_ = false;
  std::unique_ptr<LocalAdOverlay> overlay_;
};

// Steps the local network installed in the services registry, if that is the one in place, on
// the network's clock: the engine's run clock, less the time the window spends in the background.
class LocalAdNetworkSystem final : public EngineSystem {
 public:
  void PreUpdate() override;

 private:
  double clock_ = 0;
};

}  // namespace eng
