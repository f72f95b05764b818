// Device and operating-system queries, plus the few device actions the game takes. A desktop
// implementation reads the real machine; the null one answers fixed values for tests.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/math.h"

namespace eng {

struct SafeArea {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, top-left origin
};

class IDevice {
 public:
  virtual ~IDevice() = default;
  // Identifier unique per install, stable across runs.
  virtual std::string UniqueId() = 0;
  virtual std::string OperatingSystem() = 0;   // e.g. "Linux 6.1" / "Android OS 13 / API-33"
  virtual int ApiLevel() = 0;                  // 0 when not Android
  virtual std::string Model() = 0;
  virtual int SystemMemoryMB() = 0;
  virtual int GraphicsMemoryMB() = 0;
  virtual float BatteryLevel() = 0;            // 0..1, or -1 when unknown
  virtual bool InternetReachable() = 0;
  virtual Vec2 ScreenSize() = 0;               // pixels
  virtual float ScreenDpi() = 0;
  virtual SafeArea SafeAreaRect() = 0;
  // The permission to post notifications ("android.permission.POST_NOTIFICATIONS" on Android).
  virtual bool HasNotificationPermission() = 0;
  virtual void RequestNotificationPermission() = 0;
  // Whether an app with this package name is installed (never on desktop).
  virtual bool IsPackageInstalled(const std::string& packageName) = 0;
  // Hands a web link to the system's browser. `done`, when given, runs once on the main thread
  // (at once or some frames later) with whether the link opened: false when the link was
  // refused, when nothing could open it or when the opener reported a failure.
  virtual void OpenURL(const std::string& url, std::function<void(bool opened)> done = {}) = 0;
  virtual void KeepScreenAwake(bool on) = 0;
  virtual void Quit() = 0;
};

// Fixed answers that a test may change, nothing done; records the last URL opened, whether quit
// was asked and how often the notification permission was requested. A link "opens" (at once)
// while `linksOpen` is set.
class NullDevice final : public IDevice {
 public:
  std::string lastUrl;
  bool linksOpen = true;
  bool quitAsked = false;
  bool screenAwake = false;
  bool online = true;
  int reachabilityChecks = 0;  // InternetReachable calls (tests count the checks a frame)
  std::string uniqueId = "null-device";
  int apiLevel = 0;
  bool notificationPermission = true;
  int permissionRequests = 0;
  std::string operatingSystem = "Null OS";
  std::string model = "Null";
  int systemMemoryMB = 4096;    // a mid-range phone: above every low-memory threshold of the game
  int graphicsMemoryMB = 1024;
  float batteryLevel = 1.f;     // full; -1 stands for a machine without a battery
  std::string UniqueId() override { return uniqueId; }
  std::string OperatingSystem() override { return operatingSystem; }
  int ApiLevel() override { return apiLevel; }
  std::string Model() override { return model; }
  int SystemMemoryMB() override { return systemMemoryMB; }
  int GraphicsMemoryMB() override { return graphicsMemoryMB; }
  float BatteryLevel() override { return batteryLevel; }
  bool InternetReachable() override {
    ++reachabilityChecks;
    return online;
  }
  Vec2 screenSize{1280, 720};
  SafeArea safeArea{0, 0, 1280, 720};
  Vec2 ScreenSize() override { return screenSize; }
  float ScreenDpi() override { return 96; }
  SafeArea SafeAreaRect() override { return safeArea; }
  bool HasNotificationPermission() override { return notificationPermission; }
  void RequestNotificationPermission() override { ++permissionRequests; }
  bool IsPackageInstalled(const std::string&) override { return false; }
  void OpenURL(const std::string& url, std::function<void(bool)> done = {}) override {
    lastUrl = url;
    if (done) done(linksOpen);
  }
  void KeepScreenAwake(bool on) override { screenAwake = on; }
  void Quit() override { quitAsked = true; }
};

// The desktop machine: /proc for memory, a per-install id kept in the settings store, the
// engine's quit request, and `opener` (a program looked up on PATH) for web links: the URL is
// passed as its one argument, never through a shell, and the opener is waited for
// (ChildProcesses), its exit status telling whether the link opened.
std::unique_ptr<IDevice> CreateDesktopDevice(const std::string& opener = "xdg-open");

}  // namespace eng
