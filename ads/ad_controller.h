// AdController: the one component that talks to the ad mediation service. For now only its
// format enumerations (AdType, BannerAdTypes, declared by AdControllerLink), its registration,
// the analytics manager's start-up and remote-value calls, and the operations the facade
// forwards to; every operation of this base does nothing (no mediation service is wired yet).
// A controller that shows real ads derives from it and registers itself in `instance` the same way.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/static_instance.h"
#include "telemetry/ad_controller_link.h"

class AdController : public eng::Component, public AdControllerLink {
 public:
  // The registered controller, or null. The facade reads this quietly; Instance() logs.
  static inline AdController* instance = nullptr;
  eng::StaticInstance<&AdController::instance> instanceSlot_{this};  // claims and clears it
  static AdController* Instance();

  void Awake() override;
  void OnDestroy() override;

  // The base starts no service and takes no remote values.
  void StartAdController() override {}
  void OnFirebaseCompleteFetching(const eng::RemoteValues&) override {}

  virtual void ShowBannerAd(BannerAdTypes type, const std::string& placement) {}
  virtual void HideBannerAd(BannerAdTypes type) {}
  // rewardAction runs at most once, and only after a rewarded video paid its reward.
  virtual void ShowAd(AdType type, const std::string& placement, std::function<void()> rewardAction) {}
  virtual void ShowRewardedAd(std::function<void()> rewardAction, const std::string& placement) {}
  virtual bool IsRewardedAdAvailable() { return false; }
  virtual bool IsInterstitialAdAvailable() { return false; }
};
