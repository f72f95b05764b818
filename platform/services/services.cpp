// Service registry.
#include "platform/services/services.h"

namespace eng::Services {
namespace {
struct Slots {
  std::unique_ptr<IDevice> device = std::make_unique<NullDevice>();
  std::unique_ptr<IAnalytics> analytics = std::make_unique<NullAnalytics>();
  std::unique_ptr<IRemoteConfig> remote = std::make_unique<NullRemoteConfig>();
  std::unique_ptr<INativeUI> native = std::make_unique<NullNativeUI>();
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
