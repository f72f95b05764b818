// LocalAdSurfaces: creatives by rotation, taps to the link opener.
#include "platform/services/local_ad_surfaces.h"

#include "platform/core/log.h"
#include "platform/services/services.h"

namespace eng {

bool IsWebLink(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  // Unsigned bytes matter here: where char is signed, the bytes of UTF-8 letters (0x80 and up)
  // would be negative and count as blanks.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

LocalAdSurfaces::LocalAdSurfaces(std::vector<AdSurfaceCreative> creatives) : creatives_(std::move(creatives)) {}

void LocalAdSurfaces::Initialize(const std::string& gameKey) {
  if (initialized_) return;
  initialized_ = true;
  Log::Info("Ad surfaces: started with " + std::to_string(creatives_.size()) + " house creatives" +
            (gameKey.empty() ? "" : " for " + gameKey));
}

const AdSurfaceCreative* LocalAdSurfaces::Creative(const std::string& surfaceId) {
  if (!initialized_ || creatives_.empty() || surfaceId.empty()) return nullptr;
  auto it = assigned_.find(surfaceId);
  // The index is worked out before the new entry goes in: with 3 creatives the first surface gets
  // 0 % 3 = 0 and the fourth 3 % 3 = 0 again.
  if (it == assigned_.end()) it = assigned_.emplace(surfaceId, assigned_.size() % creatives_.size()).first;
  return &creatives_[it->second];
}

void LocalAdSurfaces::Tap(const std::string& surfaceId) {
  // Creative also assigns, so tapping a surface that never asked before gives it its creative now.
  const AdSurfaceCreative* c = Creative(surfaceId);
  if (!c) {
    Log::Warning("Ad surfaces: nothing shows on '" + surfaceId + "' yet");
    return;
  }
  if (!IsWebLink(c->link)) {
    Log::Warning("Ad surfaces: the creative '" + c->name + "' has no web link");
    return;
  }
  ++opened_;
  Log::Info("Ad surfaces: '" + surfaceId + "' opens " + c->link);
  Services::Device().OpenURL(c->link);
}

bool LocalAdSurfaces::option(const std::string& name, bool fallback) const {
  auto it = options_.find(name);
  return it == options_.end() ? fallback : it->second;
}

}  // namespace eng
