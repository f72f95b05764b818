// The desktop machine as a device: real memory and screen, a per-install id, links via xdg-open.
#include <spawn.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/services/child_processes.h"
#include "platform/services/device.h"
#include "platform/storage/settings.h"

namespace eng {
namespace {
class DesktopDevice final : public IDevice {
 public:
  explicit DesktopDevice(std::string opener) : opener_(std::move(opener)) {}
  std::string UniqueId() override {
    // Generated once and kept in the settings store under an engine-private key.
    const char* key = "__engine_install_id";
    std::string id = Settings::GetString(key, "");
    if (id.empty()) {
      std::random_device rd;
      std::ostringstream ss;
      ss << std::hex;
      for (int i = 0; i < 4; ++i) ss << rd();
      id = ss.str();
      Settings::SetString(key, id);
      Settings::Save();
    }
    return id;
  }
  std::string OperatingSystem() override {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
  }
  int ApiLevel() override { return 0; }
  std::string Model() override {
    utsname u{};
    return uname(&u) == 0 ? std::string(u.machine) : "desktop";
  }
  int SystemMemoryMB() override {
    std::ifstream in("/proc/meminfo");
    std::string k;
    long kb = 0;
    std::string unit;
    while (in >> k >> kb >> unit)
      if (k == "MemTotal:") return int(kb / 1024);
    return 0;
  }
  int GraphicsMemoryMB() override {
    // GLES has no memory query; the kernel tells the dedicated memory of some cards (amdgpu).
    // Without it, a modest 1024 MB: a desktop's graphics are never the weak point.
    std::error_code ec;
    for (const auto& card : std::filesystem::directory_iterator("/sys/class/drm", ec)) {
      std::ifstream in(card.path() / "device" / "mem_info_vram_total");
      long long bytes = 0;
      if (in >> bytes && bytes > 0) return int(bytes >> 20);
    }
    return 1024;
  }
  float BatteryLevel() override {
    // The first power supply of type "Battery" (BAT0, BAT1, CMB0, ...); -1 on a machine with none.
    std::error_code ec;
    for (const auto& supply : std::filesystem::directory_iterator("/sys/class/power_supply", ec)) {
      std::ifstream type(supply.path() / "type");
      std::string t;
      if (!(type >> t) || t != "Battery") continue;
      std::ifstream in(supply.path() / "capacity");
      int pct = -1;
      if (in >> pct && pct >= 0 && pct <= 100) return pct / 100.f;
    }
    return -1.f;
  }
  bool InternetReachable() override { return true; }
  Vec2 ScreenSize() override { return Input::screenSize(); }
  float ScreenDpi() override { return 96; }
  SafeArea SafeAreaRect() override {
    Vec2 s = Input::screenSize();
    return {0, 0, s.x, s.y};
  }
  bool HasNotificationPermission() override { return true; }
  void RequestNotificationPermission() override {}
  bool IsPackageInstalled(const std::string&) override { return false; }
  void OpenURL(const std::string& url, std::function<void(bool)> done = {}) override {
    auto tell = [&done](bool opened) {
      if (done) done(opened);
    };
    // Only web links, and never through a shell: the URL is one argv entry.
    if (url.rfind("market://", 0) == 0) {
      // A store page: a desktop has no store to hand it to.
      Log::Info("OpenURL: no app store on this desktop for " + url);
      return tell(false);
    }
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
      Log::Warning("OpenURL: refusing a non-web link");
      return tell(false);
    }
    std::string program = opener_, link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp reports a program that cannot be run as its result, with no child left.
    const int err = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
      Log::Warning("OpenURL: could not start " + opener_ + " (" + std::strerror(err) + ")");
      return tell(false);
    }
    const std::string name = opener_;
    ChildProcesses::Watch(pid, [name, done = std::move(done)](bool ok) {
      if (!ok) Log::Warning("OpenURL: " + name + " could not open the link");
      if (done) done(ok);
    });
  }
  void KeepScreenAwake(bool) override {}
  void Quit() override {
    if (Engine* e = Engine::Current()) e->RequestQuit();
  }

 private:
  std::string opener_;
};
}  // namespace

std::unique_ptr<IDevice> CreateDesktopDevice(const std::string& opener) {
  return std::make_unique<DesktopDevice>(opener);
}

}  // namespace eng
