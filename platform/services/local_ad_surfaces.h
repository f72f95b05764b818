// The in-game ad-surface service of desktop runs: a rotation of house-ad creatives handed out to
// the surfaces that ask, and a tap on a surface opens its creative's link through the device's
// link opener. Nothing shows and no tap opens anything until Initialize.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ad_mediation.h"

namespace eng {

class LocalAdSurfaces final : public IAdSurfaces {
 public:
  explicit LocalAdSurfaces(std::vector<AdSurfaceCreative> creatives);

  void Initialize(const std::string& gameKey) override;
  void SetCamera(void* cameraComponent) override { camera_ = cameraComponent; }
  void Tap(const std::string& surfaceId) override;
  void SetOption(const std::string& name, bool on) override { options_[name] = on; }
  bool initialized() const override { return initialized_; }
  // Each new surface takes the next creative of the rotation and keeps it.
  const AdSurfaceCreative* Creative(const std::string& surfaceId) override;

  // --- For tests and the run report ---
  void* camera() const { return camera_; }
  int opened() const { return opened_; }  // links handed to the device
  bool option(const std::string& name, bool fallback) const;

 private:
  std::vector<AdSurfaceCreative> creatives_;
  std::map<std::string, size_t> assigned_;  // surface id → creative index
  std::map<std::string, bool> options_;
  void* camera_ = nullptr;
  bool initialized_ = false;
  int opened_ = 0;
};

// Whether `url` may be opened: http(s), no blanks or control characters.
bool IsWebLink(const std::string& url);

}  // namespace eng
