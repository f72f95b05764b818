// AdController: the one component that talks to the ad mediation service. For now only its
// format enumerations, its registration and the operations the facade forwards to; every
// operation of this base does nothing (no mediation service is wired yet). A controller that
// shows real ads derives from it and registers itself in `instance` the same way.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/component.h"

class AdController : public eng::Component {
 public:
  enum AdType : int32_t {
    STATIC = 0,
    INTERSTITIAL = 1,
    REWARDED = 2,
    REWARDED_INTERSTITIAL = 3,
    NO_AD = 4,
    OPEN_AD = 5,
    OPEN_AD_MAX = 6,
    INTERSTITIAL_LIMITED = 7,
  };
  enum BannerAdTypes : int32_t {
    BANNER = 0,
    ADAPTIVE = 1,
    NATIVE = 2,  // the medium rectangle (MREC)
    IDLE_NATIVE = 3,
  };

  // The registered controller, or null. The facade reads this quietly; Instance() logs.
  static inline AdController* instance = nullptr;
  static AdController* Instance();

  void Awake() override;
  void OnDestroy() override;
  ~AdController() override;

  virtual void ShowBannerAd(BannerAdTypes type, const std::string& placement) {}
  virtual void HideBannerAd(BannerAdTypes type) {}
  // rewardAction runs at most once, and only after a rewarded video paid its reward.
  virtual void ShowAd(AdType type, const std::string& placement, std::function<void()> rewardAction) {}
  virtual void ShowRewardedAd(std::function<void()> rewardAction, const std::string& placement) {}
  virtual bool IsRewardedAdAvailable() { return false; }
  virtual bool IsInterstitialAdAvailable() { return false; }
};
