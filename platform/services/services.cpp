// Service registry.
#include "platform/services/services.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng::Services {
namespace {
// One engine run's set of services, each owned by its slot. Every slot starts with a null
// implementation and the setters refuse null pointers, so the getters can dereference without a
// check.
struct Slots {
  std::unique_ptr<IDevice> device = std::make_unique<NullDevice>();
  std::unique_ptr<IAnalytics> analytics = std::make_unique<NullAnalytics>();
  std::unique_ptr<IRemoteConfig> remote = std::make_unique<NullRemoteConfig>();
  std::unique_ptr<INativeUI> native = std::make_unique<NullNativeUI>();
  std::unique_ptr<IPushMessages> push = std::make_unique<NullPushMessages>();
  std::unique_ptr<IAdMediation> ads = std::make_unique<NullAdMediation>();
  std::unique_ptr<IAdSurfaces> surfaces = std::make_unique<NullAdSurfaces>();
  std::unique_ptr<ICrashReports> crashes = std::make_unique<NullCrashReports>();
};
// The running engine's services.
Slots& S() {
  // Looked up on each call and not cached, so the getters follow whichever engine is running now.
  if (Slots* s = Engine::CurrentRunState<Slots>()) return *s;
  // No engine runs (a command-line tool): the null services, which keep nothing that matters.
  static Slots detached;
  return detached;
}
// Where a Set* call installs a service: the running engine's slots only.
Slots* Live(const char* what) {
  // Unlike S(), this does not fall back to the detached slots: a service installed there would
  // outlive any run and be shared by all code that runs without an engine. The null result tells
  // the setter to install nothing.
  Slots* s = Engine::CurrentRunState<Slots>();
  if (!s) Log::Error(std::string("Services: no engine runs; the ") + what + " service is not installed");
  return s;
}
}  // namespace

// The reference is valid only until its slot is replaced by a setter or Reset, or the run's state
// goes away, so fetch it anew and don't store it. The same holds for the getters below.
IDevice& Device() { return *S().device; }
IAnalytics& Analytics() { return *S().analytics; }
IRemoteConfig& RemoteConfig() { return *S().remote; }
INativeUI& NativeUI() { return *S().native; }
IPushMessages& Push() { return *S().push; }
IAdMediation& AdMediation() { return *S().ads; }
IAdSurfaces& AdSurfaces() { return *S().surfaces; }
ICrashReports& CrashReports() { return *S().crashes; }
// The setters share this pattern: a null pointer is ignored and the present service stays.
// Otherwise the move destroys the previous service. When no engine runs, the refused one is
// destroyed as the parameter goes out of scope.
void SetCrashReports(std::unique_ptr<ICrashReports> c) {
  if (!c) return;
  if (Slots* s = Live("CrashReports")) s->crashes = std::move(c);
}
void SetPush(std::unique_ptr<IPushMessages> p) {
  if (!p) return;
  if (Slots* s = Live("Push")) s->push = std::move(p);
}
void SetAdMediation(std::unique_ptr<IAdMediation> a) {
  if (!a) return;
  if (Slots* s = Live("AdMediation")) s->ads = std::move(a);
}
void SetAdSurfaces(std::unique_ptr<IAdSurfaces> a) {
  if (!a) return;
  if (Slots* s = Live("AdSurfaces")) s->surfaces = std::move(a);
}
void SetDevice(std::unique_ptr<IDevice> d) {
  if (!d) return;
  if (Slots* s = Live("Device")) s->device = std::move(d);
}
void SetAnalytics(std::unique_ptr<IAnalytics> a) {
  if (!a) return;
  if (Slots* s = Live("Analytics")) s->analytics = std::move(a);
}
void SetRemoteConfig(std::unique_ptr<IRemoteConfig> r) {
  if (!r) return;
  if (Slots* s = Live("RemoteConfig")) s->remote = std::move(r);
}
void SetNativeUI(std::unique_ptr<INativeUI> n) {
  if (!n) return;
  if (Slots* s = Live("NativeUI")) s->native = std::move(n);
}
// Assigning a fresh Slots destroys the installed services and puts null ones in their place.
// Without an engine it does nothing, so the detached slots keep their state.
void Reset() {
  if (Slots* s = Engine::CurrentRunState<Slots>()) *s = Slots{};
}

}  // namespace eng::Services

namespace eng {
// The switch has no default, so compilers that check enum switches can warn when a new code lacks
// a name.
const char* ReviewErrorName(ReviewError e) {
  switch (e) {
    case ReviewError::NoError: return "NoError";
    case ReviewError::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewError::InvalidRequest: return "InvalidRequest";
    case ReviewError::InternalError: return "InternalError";
    case ReviewError::Canceled: return "Canceled";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer like 9.
  return "Unknown";
}
}  // namespace eng
