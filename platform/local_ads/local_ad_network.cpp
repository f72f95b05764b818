// LocalAdNetwork: behaviour file, loads, shows and the notification queue.
#include "platform/local_ads/local_ad_network.h"

#include <cmath>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/local_ads/local_ad_overlay.h"
#include "platform/services/services.h"
#include "platform/storage/atomic_file.h"

namespace eng {
namespace {

// A behaviour file is a few hundred bytes; anything near this is not one.
constexpr std::size_t kMaxBehaviourBytes = std::size_t(1) << 20;

// Behaviour file key of each format, in AdFormat order.
constexpr const char* kFormatKeys[kAdFormatCount] = {"banner", "mrec", "interstitial", "rewarded", "app_open"};

bool FullScreenFormat(AdFormat f) {
  return f == AdFormat::Interstitial || f == AdFormat::Rewarded || f == AdFormat::AppOpen;
}

// Reads a number in [lo, hi] into *out; a key left out keeps *out.
bool ReadNumber(const Json& obj, const char* key, double lo, double hi, double* out, std::string* error) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi)) {
    *error = std::string("\"") + key + "\" must be a number in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]";
    return false;
  }
  *out = it->get<double>();
  return true;
}

// Invented products of the house creatives: name, tagline.
constexpr const char* kCreatives[LocalAdNetwork::kCreativeCount][2] = {
    {"Fizzbolt Soda", "Tastes like thunder. Zero regrets."},
    {"Snugpaw Slippers", "Your feet deserve a nap too."},
    {"Orbit Oats", "Breakfast at escape velocity."},
    {"Puddle Boots Co.", "Jump in. Stay dry."},
    {"Kitebird Airlines", "Fly further for less."},
    {"Glowmoss Lamps", "Light that grows on you."},
};

}  // namespace

LocalAdBehaviour LocalAdBehaviour::Defaults() {
  LocalAdBehaviour b;
  b[AdFormat::Interstitial].length = 3;
  b[AdFormat::Interstitial].closableAfter = 2;
  b[AdFormat::Rewarded].length = 5;
  b[AdFormat::AppOpen].length = 3;
  return b;
}

bool ParseLocalAdBehaviour(const std::string& text, LocalAdBehaviour& out, std::string* error) {
  std::string e;
  std::optional<Json> doc = ParseJson(text, &e);
  if (!doc) {
    *error = e;
    return false;
  }
  if (!doc->is_object()) {
    *error = "the document is not an object";
    return false;
  }
  LocalAdBehaviour b = out;
  if (!ReadNumber(*doc, "initSeconds", 0, 600, &b.initSeconds, error)) return false;
  double density = b.density;
  if (!ReadNumber(*doc, "density", 0.5, 8, &density, error)) return false;
  b.density = float(density);
  for (int i = 0; i < kAdFormatCount; ++i) {
    auto it = doc->find(kFormatKeys[i]);
    if (it == doc->end()) continue;
    if (!it->is_object()) {
      *error = std::string("\"") + kFormatKeys[i] + "\" is not an object";
      return false;
    }
    LocalAdFormatBehaviour& f = b.formats[i];
    std::string where = std::string(kFormatKeys[i]) + ": ";
    double displayFailures = f.displayFailures;
    if (!ReadNumber(*it, "fill", 0, 1, &f.fill, error) || !ReadNumber(*it, "latency", 0, 600, &f.latency, error) ||
        !ReadNumber(*it, "revenue", 0, 1000, &f.revenue, error) || !ReadNumber(*it, "length", 0, 600, &f.length, error) ||
        !ReadNumber(*it, "closableAfter", 0, 600, &f.closableAfter, error) ||
        !ReadNumber(*it, "refresh", 1, 3600, &f.refresh, error) ||
        !ReadNumber(*it, "displayFailures", 0, 1e6, &displayFailures, error)) {
      *error = where + *error;
      return false;
    }
    f.displayFailures = int(displayFailures);
    if (auto fl = it->find("failures"); fl != it->end()) {
      if (!fl->is_array()) {
        *error = where + "\"failures\" is not a list of error codes";
        return false;
      }
      f.failures.clear();
      for (const Json& code : *fl) {
        if (!code.is_string() || code.get<std::string>().empty()) {
          *error = where + "\"failures\" holds something other than an error code";
          return false;
        }
        f.failures.push_back(code.get<std::string>());
      }
    }
  }
  out = std::move(b);
  return true;
}

LocalAdBehaviour LoadLocalAdBehaviour(const std::string& path) {
  LocalAdBehaviour b = LocalAdBehaviour::Defaults();
  // Opened as the save is: never blocks on a FIFO, regular files only, a few kB expected.
  const FileRead file = ReadWholeFile(path, kMaxBehaviourBytes);
  if (file.outcome == ReadOutcome::Missing) return b;
  if (file.outcome != ReadOutcome::Ok) {
    Log::Error("Local ads: " + path + " could not be read (" + file.why + "); the default behaviour stands");
    return b;
  }
  std::string error;
  if (!ParseLocalAdBehaviour(std::string(file.bytes.begin(), file.bytes.end()), b, &error))
    Log::Error("Local ads: " + path + " is malformed (" + error + "); the default behaviour stands");
  return b;
}

LocalAdNetwork::LocalAdNetwork(LocalAdBehaviour behaviour, bool drawOverlay) : behaviour_(std::move(behaviour)) {
  if (drawOverlay) overlay_ = std::make_unique<LocalAdOverlay>(*this);
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::Initialize(const std::string&, std::function<void(bool)> done) {
  if (initialized_) {
    if (done) done(true);
    return;
  }
  initDone_ = std::move(done);
  initAt_ = now_ + behaviour_.initSeconds;
}

void LocalAdNetwork::SetConsent(bool, bool, bool) {}
void LocalAdNetwork::SetExtraParameter(const std::string&, const std::string&) {}
void LocalAdNetwork::SetAdUnitExtraParameter(AdFormat, const std::string&, const std::string&, const std::string&) {}

void LocalAdNetwork::SetPlacement(AdFormat f, const std::string& unit, const std::string& placement) {
  S(f).adUnit = unit;
  S(f).placement = placement;
}

void LocalAdNetwork::SetPosition(AdFormat f, const std::string& unit, AdPosition position) {
  S(f).adUnit = unit;
  S(f).position = position;
  S(f).atPoint = false;
}

void LocalAdNetwork::SetPoint(AdFormat f, const std::string& unit, float xDp, float yDp) {
  S(f).adUnit = unit;
  S(f).atPoint = true;
  S(f).pointX = xDp;
  S(f).pointY = yDp;
}

void LocalAdNetwork::SetBannerWidth(const std::string& unit, float widthPx) {
  S(AdFormat::Banner).adUnit = unit;
  S(AdFormat::Banner).widthPx = widthPx;
}

void LocalAdNetwork::SetBannerBackground(const std::string& unit, float r, float g, float b, float a) {
  Slot& s = S(AdFormat::Banner);
  s.adUnit = unit;
  s.background[0] = r, s.background[1] = g, s.background[2] = b, s.background[3] = a;
}

AdRect LocalAdNetwork::BannerLayout(const std::string&) {
  const Slot& s = slot(AdFormat::Banner);
  if (!s.created) return {};
  // A standard banner is 50 dp tall; it sits at the top or bottom edge of a 1920 x 1080 screen.
  float h = 50.f * behaviour_.density;
  float y = s.position == AdPosition::TopCenter ? 0.f : 1080.f - h;
  return {(1920.f - s.widthPx) * 0.5f, y, s.widthPx, h};
}

void LocalAdNetwork::Create(AdFormat f, const std::string& unit) {
  Slot& s = S(f);
  s.adUnit = unit;
  s.created = true;
  // The medium rectangle loads itself once created and stays hidden until shown.
  if (f == AdFormat::MediumRectangle) Load(f, unit);
}

void LocalAdNetwork::Load(AdFormat f, const std::string& unit) {
  Slot& s = S(f);
  s.adUnit = unit;
  if (s.loading) return;
  if (s.ready && FullScreenFormat(f)) {
    Emit(AdEvent::Loaded, f);
    return;
  }
  s.loading = true;
  s.loadDoneAt = now_ + behaviour_[f].latency;
}

bool LocalAdNetwork::IsReady(AdFormat f, const std::string&) { return slot(f).ready; }

void LocalAdNetwork::Show(AdFormat f, const std::string& unit, const std::string& placement) {
  Slot& s = S(f);
  s.adUnit = unit;
  if (!placement.empty()) s.placement = placement;
  if (!FullScreenFormat(f)) {
    s.wantVisible = true;
    if (s.ready && !s.visible) Reveal(f);
    // Nothing loaded yet: a banner starts a load and goes on screen when it fills.
    if (!s.ready && !s.loading) Load(f, unit);
    return;
  }
  if (fullScreen_) {
    Emit(AdEvent::ShowFailed, f, "AD_ALREADY_SHOWING");
    return;
  }
  if (!s.ready) {
    Emit(AdEvent::ShowFailed, f, "AD_NOT_READY");
    return;
  }
  s.ready = false;  // a full-screen ad is used up by its show
  if (s.displayFailuresUsed < behaviour_[f].displayFailures) {
    ++s.displayFailuresUsed;
    Emit(AdEvent::ShowFailed, f, "DISPLAY_FAILED");
    return;
  }
  const LocalAdFormatBehaviour& b = behaviour_[f];
  fullScreen_ = FullScreen{f, unit, s.placement, now_, b.length, b.closableAfter, s.creative, false};
  Emit(AdEvent::Shown, f);
  Emit(AdEvent::Revenue, f);
  // At once, not at the next step: the rest of this frame is the last the game runs.
  HoldPause(true);
}

void LocalAdNetwork::HoldPause(bool held) {
  if (held == holdsPause_) return;
  holdsPause_ = held;
  Engine* e = Engine::Current();
  if (!e) return;
  if (held) Log::Info("Application paused: a full-screen ad is in front");
  e->HoldApplicationPause(PauseHold::FullScreenAd, held);
  if (!held && !e->applicationPaused()) Log::Info("Application resumed: the full-screen ad has closed");
}

void LocalAdNetwork::Hide(AdFormat f, const std::string&) {
  Slot& s = S(f);
  s.wantVisible = false;
  s.visible = false;
}

void LocalAdNetwork::SetListener(std::function<void(const AdEvent&)> listener) { listener_ = std::move(listener); }

void LocalAdNetwork::ShowDebugger() { debuggerOpen_ = true; }
void LocalAdNetwork::CloseDebugger() { debuggerOpen_ = false; }

void LocalAdNetwork::Emit(AdEvent::Kind kind, AdFormat f, const std::string& error) {
  const Slot& s = slot(f);
  AdEvent e;
  e.kind = kind;
  e.format = f;
  e.adUnit = s.adUnit;
  e.network = "Local";
  e.placement = s.placement;
  e.revenue = kind == AdEvent::Revenue ? behaviour_[f].revenue : 0.0;
  e.error = error;
  queue_.push_back(std::move(e));
}

void LocalAdNetwork::FinishLoad(AdFormat f) {
  Slot& s = S(f);
  const LocalAdFormatBehaviour& b = behaviour_[f];
  s.loading = false;
  if (s.nextFailure < b.failures.size()) {
    Emit(AdEvent::LoadFailed, f, b.failures[s.nextFailure++]);
    return;
  }
  // Fill spread evenly: the n-th load fills when floor(n * fill) rises.
  ++s.loads;
  bool fills = std::floor(s.loads * b.fill + 1e-9) > std::floor((s.loads - 1) * b.fill + 1e-9);
  if (!fills) {
    Emit(AdEvent::LoadFailed, f, "NO_FILL");
    return;
  }
  s.ready = true;
  s.creative = nextCreative_++ % kCreativeCount;
  Emit(AdEvent::Loaded, f);
  if (!FullScreenFormat(f)) {
    s.refreshAt = now_ + b.refresh;
    if (s.wantVisible && !s.visible) Reveal(f);
  }
}

void LocalAdNetwork::Reveal(AdFormat f) {
  Slot& s = S(f);
  s.visible = true;
  Emit(AdEvent::Shown, f);
  Emit(AdEvent::Revenue, f);
}

void LocalAdNetwork::CloseFullScreen() {
  if (!fullScreen_) return;
  if (now_ < fullScreen_->openedAt + fullScreen_->closableAfter) return;  // the control is not live yet
  CloseFullScreenNow(now_ >= fullScreen_->openedAt + fullScreen_->length);
}

void LocalAdNetwork::CloseFullScreenNow(bool watchedToEnd) {
  AdFormat f = fullScreen_->format;
  if (f == AdFormat::Rewarded && watchedToEnd && !fullScreen_->rewardGiven) Emit(AdEvent::Rewarded, f);
  fullScreen_.reset();
  Emit(AdEvent::Closed, f);
}

void LocalAdNetwork::ClickAd() {
  if (fullScreen_) {
    Emit(AdEvent::Clicked, fullScreen_->format);
    return;
  }
  for (AdFormat f : {AdFormat::MediumRectangle, AdFormat::Banner})
    if (slot(f).visible) return Emit(AdEvent::Clicked, f);
}

void LocalAdNetwork::Update(double now) {
  now_ = now;
  if (initAt_ >= 0 && now_ >= initAt_) {
    initAt_ = -1;
    initialized_ = true;
    if (auto done = std::move(initDone_)) done(true);
  }
  for (int i = 0; i < kAdFormatCount; ++i) {
    AdFormat f = AdFormat(i);
    Slot& s = S(f);
    if (s.loading && now_ >= s.loadDoneAt) FinishLoad(f);
    // A banner or MREC on screen refreshes its creative on its own, with a new "loaded" each time.
    if (!FullScreenFormat(f) && s.visible && now_ >= s.refreshAt) {
      s.creative = nextCreative_++ % kCreativeCount;
      s.refreshAt = now_ + behaviour_[f].refresh;
      Emit(AdEvent::Loaded, f);
      Emit(AdEvent::Revenue, f);
    }
  }
  // A full-screen ad nobody closes closes itself when its length has run, watched to the end.
  if (fullScreen_ && now_ >= fullScreen_->openedAt + fullScreen_->length) CloseFullScreenNow(true);
  // Notifications go out after the state is settled, so a listener may call back in safely.
  std::vector<AdEvent> events;
  events.swap(queue_);
  for (const AdEvent& e : events)
    if (listener_) listener_(e);
  // The game resumes once it has heard the close (and paid a reward): its resume then finds the
  // ad's mark and shows no app-open ad, as on the return from any full-screen ad.
  if (holdsPause_ && !fullScreen_) HoldPause(false);
  if (overlay_) overlay_->Sync();
}

std::vector<std::string> LocalAdNetwork::DebuggerLines() const {
  std::vector<std::string> lines;
  lines.push_back(std::string("Local ad network: ") + (initialized_ ? "initialised" : "starting"));
  for (int i = 0; i < kAdFormatCount; ++i) {
    const Slot& s = slots_[i];
    std::string state = s.adUnit.empty() ? "no unit" : s.loading ? "loading" : s.ready ? "ready" : "idle";
    if (s.visible) state += ", shown";
    lines.push_back(std::string(kFormatKeys[i]) + "  " + (s.adUnit.empty() ? "-" : s.adUnit) + "  " + state);
  }
  return lines;
}

const char* LocalAdNetwork::CreativeName(int c) { return kCreatives[((c % kCreativeCount) + kCreativeCount) % kCreativeCount][0]; }
const char* LocalAdNetwork::CreativeTagline(int c) {
  return kCreatives[((c % kCreativeCount) + kCreativeCount) % kCreativeCount][1];
}

void LocalAdNetworkSystem::PreUpdate() {
  Engine* e = Engine::Current();
  if (!e) return;
  if (!e->pauseHeld(PauseHold::Window)) clock_ += e->runDeltaTime();
  if (auto* net = dynamic_cast<LocalAdNetwork*>(&Services::AdMediation())) net->Update(clock_);
}

}  // namespace eng
