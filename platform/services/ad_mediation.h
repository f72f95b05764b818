// The ad mediation service and the in-game ad-surface service, as the game's ad layer sees them.
// The null implementations never have an ad ready, so a game without a real service simply shows
// none; a local stand-in that draws ads of our own plugs in through the same interfaces.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen };
inline constexpr int kAdFormatCount = 5;
// The service's format name, as it labels impressions ("BANNER", "MREC", "INTER", "REWARDED", "APPOPEN").
const char* AdFormatName(AdFormat f);

// Where the service puts a banner or a medium rectangle on the screen.
enum class AdPosition { TopCenter, BottomCenter, Centered };

// A rectangle in screen pixels, y down.
struct AdRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// What the service reports about a format; revenue in the service's currency units.
struct AdEvent {
  enum Kind { Loaded, LoadFailed, Shown, ShowFailed, Clicked, Closed, Rewarded, Revenue } kind = Loaded;
  AdFormat format = AdFormat::Banner;
  std::string adUnit;
  std::string network;
  std::string placement;
  double revenue = 0;
  std::string error;  // LoadFailed / ShowFailed: the error code's name, e.g. "NO_FILL"
};

// What the service tells about one paid impression; revenue in US dollars.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string networkName;
  std::string adFormat;  // the service's format name, e.g. "INTER", "BANNER"
  std::string placement;
  double revenue = 0;
};

class IAdMediation {
 public:
  virtual ~IAdMediation() = default;
  // Starts the service with the account key (a build setting); `done(ok)` on the main thread.
  virtual void Initialize(const std::string& accountKey, std::function<void(bool ok)> done) = 0;
  virtual void SetConsent(bool hasUserConsent, bool isAgeRestricted, bool doNotSell) = 0;
  virtual void Create(AdFormat format, const std::string& adUnit) = 0;
  virtual void Load(AdFormat format, const std::string& adUnit) = 0;
  virtual bool IsReady(AdFormat format, const std::string& adUnit) = 0;
  virtual void Show(AdFormat format, const std::string& adUnit, const std::string& placement) = 0;
  virtual void Hide(AdFormat format, const std::string& adUnit) = 0;
  // One listener for every format's events, called on the main thread.
  virtual void SetListener(std::function<void(const AdEvent&)> listener) = 0;

  // Optional parts of the service; a service without them ignores the calls.
  virtual void SetExtraParameter(const std::string& key, const std::string& value) {}
  virtual void SetAdUnitExtraParameter(AdFormat, const std::string& adUnit, const std::string& key,
                                       const std::string& value) {}
  virtual void SetPlacement(AdFormat, const std::string& adUnit, const std::string& placement) {}
  // Banner and medium rectangle: where they are created (call before Create).
  virtual void SetPosition(AdFormat, const std::string& adUnit, AdPosition position) {}
  // Medium rectangle at a point, top-left corner in density-independent units (call before Create).
  virtual void SetPoint(AdFormat, const std::string& adUnit, float xDp, float yDp) {}
  virtual void SetBannerWidth(const std::string& adUnit, float widthPx) {}
  virtual void SetBannerBackground(const std::string& adUnit, float r, float g, float b, float a) {}
  virtual AdRect BannerLayout(const std::string& adUnit) { return {}; }
  virtual void ShowDebugger() {}
  // Screen pixels per density-independent unit.
  virtual float ScreenDensity() { return 1.f; }
};

inline const char* AdFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "BANNER";
    case AdFormat::MediumRectangle: return "MREC";
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::AppOpen: return "APPOPEN";
  }
  return "";
}

// What an ad surface shows: RGBA8 pixels (row 0 at the bottom) and where a tap on it leads.
struct AdSurfaceCreative {
  std::string name;
  std::string link;  // an http(s) address
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Ad surfaces placed in the 3D scene: the game hands them a camera and forwards taps.
class IAdSurfaces {
 public:
  virtual ~IAdSurfaces() = default;
  virtual void Initialize(const std::string& gameKey) = 0;
  virtual void SetCamera(void* cameraComponent) = 0;
  virtual void Tap(const std::string& surfaceId) = 0;
  // A named switch of the service (unknown names are ignored).
  virtual void SetOption(const std::string& name, bool on) {}
  virtual bool initialized() const { return false; }
  // What the surface shows now; null before the service is up or when it has nothing.
  virtual const AdSurfaceCreative* Creative(const std::string& surfaceId) { return nullptr; }
};

class NullAdMediation final : public IAdMediation {
 public:
  void Initialize(const std::string&, std::function<void(bool)> done) override {
    if (done) done(true);
  }
  void SetConsent(bool, bool, bool) override {}
  void Create(AdFormat, const std::string&) override {}
  void Load(AdFormat f, const std::string& unit) override {
    // Nothing to load: report the failure so retry logic runs as it would offline.
    if (listener_) listener_({AdEvent::LoadFailed, f, unit, "", "", 0, "no ad service"});
  }
  bool IsReady(AdFormat, const std::string&) override { return false; }
  void Show(AdFormat f, const std::string& unit, const std::string& placement) override {
    if (listener_) listener_({AdEvent::ShowFailed, f, unit, "", placement, 0, "no ad service"});
  }
  void Hide(AdFormat, const std::string&) override {}
  void SetListener(std::function<void(const AdEvent&)> l) override { listener_ = std::move(l); }

 private:
  std::function<void(const AdEvent&)> listener_;
};

class NullAdSurfaces final : public IAdSurfaces {
 public:
  void Initialize(const std::string&) override {}
  void SetCamera(void*) override {}
  void Tap(const std::string&) override {}
};

}  // namespace eng
