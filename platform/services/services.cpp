// Service registry.
#include "platform/services/services.h"

namespace eng::Services {
namespace {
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
Slots& S() {
  static Slots s;
  return s;
}
}  // namespace

IDevice& Device() { return *S().device; }
IAnalytics& Analytics() { return *S().analytics; }
IRemoteConfig& RemoteConfig() { return *S().remote; }
INativeUI& NativeUI() { return *S().native; }
IPushMessages& Push() { return *S().push; }
IAdMediation& AdMediation() { return *S().ads; }
IAdSurfaces& AdSurfaces() { return *S().surfaces; }
ICrashReports& CrashReports() { return *S().crashes; }
void SetCrashReports(std::unique_ptr<ICrashReports> c) {
  if (c) S().crashes = std::move(c);
}
void SetPush(std::unique_ptr<IPushMessages> p) {
  if (p) S().push = std::move(p);
}
void SetAdMediation(std::unique_ptr<IAdMediation> a) {
  if (a) S().ads = std::move(a);
}
void SetAdSurfaces(std::unique_ptr<IAdSurfaces> a) {
  if (a) S().surfaces = std::move(a);
}
void SetDevice(std::unique_ptr<IDevice> d) {
  if (d) S().device = std::move(d);
}
void SetAnalytics(std::unique_ptr<IAnalytics> a) {
  if (a) S().analytics = std::move(a);
}
void SetRemoteConfig(std::unique_ptr<IRemoteConfig> r) {
  if (r) S().remote = std::move(r);
}
void SetNativeUI(std::unique_ptr<INativeUI> n) {
  if (n) S().native = std::move(n);
}
void Reset() { S() = Slots{}; }

}  // namespace eng::Services
